/*
 * Keeps the window menu as a list of entries, which populate() turns into the actions of a QMenu,
 * each carrying its command number as data.
 */
#include "system_menu.h"

#include <QMenu>

namespace dlgkit {

SystemMenu::SystemMenu()
{
    // A dialog's window menu offers closing it.
    AppendMenu(MF_STRING, SC_CLOSE, QString::fromUtf8("关闭(&C)\tAlt+F4"));
}

void SystemMenu::AppendMenu(unsigned flags, unsigned command, const QString& text)
{
    entries_.push_back({(flags & MF_SEPARATOR) != 0, command, text});
}

void SystemMenu::populate(QMenu& menu) const
{
    // Qt would otherwise hide separators that are doubled or stand at either end.
    menu.setSeparatorsCollapsible(false);
    for (const Entry& entry : entries_) {
        if (entry.separator) {
            menu.addSeparator();
        } else {
            menu.addAction(entry.text)->setData(entry.command);
        }
    }
}

} // namespace dlgkit
