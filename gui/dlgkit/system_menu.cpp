/*
 * Keeps a dialog's window menu as a plain list of entries that is changed through Windows-style
 * flags and turned into Qt actions when populate() runs. Changes made after that do not reach a
 * QMenu already filled.
 */
#include "system_menu.h"

#include <QAction>
#include <QMenu>

namespace dlgkit {

SystemMenu::SystemMenu()
{
    // A dialog's window menu offers closing it.
    AppendMenu(MF_STRING, SC_CLOSE, QString::fromUtf8("关闭(&C)\tAlt+F4"));
}

void SystemMenu::AppendMenu(unsigned flags, unsigned command, const QString& text)
{
    entries_.push_back(
        {(flags & MF_SEPARATOR) != 0, command, text, (flags & MF_GRAYED) == 0, (flags & MF_CHECKED) != 0});
}

void SystemMenu::EnableMenuItem(unsigned command, unsigned flags)
{
    // Changes each entry with this command. Separators are passed over because their command
    // defaults to 0 and could match.
    for (Entry& entry : entries_) {
        if (!entry.separator && entry.command == command) {
            entry.enabled = (flags & MF_GRAYED) == 0;
        }
    }
}

void SystemMenu::CheckMenuItem(unsigned command, unsigned flags)
{
    for (Entry& entry : entries_) {
        if (!entry.separator && entry.command == command) {
            entry.checked = (flags & MF_CHECKED) != 0;
        }
    }
}

void SystemMenu::populate(QMenu& menu) const
{
    menu.setSeparatorsCollapsible(false);
    for (const Entry& entry : entries_) {
        if (entry.separator) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(entry.text);
            action->setData(entry.command);
            action->setEnabled(entry.enabled);
            // Only checked entries become checkable; the others stay plain actions.
            if (entry.checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
    }
}

} // namespace dlgkit
