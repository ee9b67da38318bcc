// The window menu of a dialog. Window systems here do not let a program add
// to their window menu, so the dialog offers this one as its context menu;
// a chosen entry reaches the dialog's OnSysCommand.
#ifndef DLGKIT_SYSTEM_MENU_H
#define DLGKIT_SYSTEM_MENU_H

#include <QString>
#include <vector>

class QMenu;
class QWidget;

namespace dlgkit {

inline constexpr unsigned MF_STRING = 0x0000;
inline constexpr unsigned MF_GRAYED = 0x0001;
inline constexpr unsigned MF_ENABLED = 0x0000;
inline constexpr unsigned MF_UNCHECKED = 0x0000;
inline constexpr unsigned MF_CHECKED = 0x0008;
inline constexpr unsigned MF_SEPARATOR = 0x0800;
inline constexpr unsigned SC_CLOSE = 0xF060;

class SystemMenu {
public:
    struct Entry {
        bool separator;
        unsigned command;
        QString text;
        bool enabled;
        bool checked;
    };

    SystemMenu();
    void AppendMenu(unsigned flags, unsigned command = 0, const QString& text = {});
    // flags: MF_ENABLED or MF_GRAYED, for the entry with this command.
    void EnableMenuItem(unsigned command, unsigned flags);
    // flags: MF_CHECKED or MF_UNCHECKED, for the entry with this command.
    void CheckMenuItem(unsigned command, unsigned flags);
    const std::vector<Entry>& entries() const { return entries_; }
    // Fills menu with the entries; each action carries its command as data.
    void populate(QMenu& menu) const;

private:
    std::vector<Entry> entries_;
};

} // namespace dlgkit

#endif
