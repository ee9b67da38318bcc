// A dialog described as data, in dialog units, the way the program's
// resources describe its two dialogs.
#ifndef DLGKIT_DIALOG_TEMPLATE_H
#define DLGKIT_DIALOG_TEMPLATE_H

#include <vector>

namespace dlgkit {

inline constexpr int kStaticId = -1; // a control nobody refers to

enum class ControlKind { Static, GroupBox, Icon, IpAddress, Edit, Radio, PushButton };

// The styles this layer honours.
enum Style : unsigned {
    kTabStop = 1u << 0,
    kGroup = 1u << 1,   // starts a group (ends the one before)
    kDefault = 1u << 2, // default push button
    kCenterVertically = 1u << 3,
    kNoWrap = 1u << 4,
    kNoPrefix = 1u << 5, // '&' is shown, not a mnemonic
    kNumber = 1u << 6,   // digits only
    kAutoHScroll = 1u << 7,
    kMultiLine = 1u << 8,
    kAutoVScroll = 1u << 9,
    kUpperCase = 1u << 10, // letters forced to upper case as typed
    kReadOnly = 1u << 11,
    kVScroll = 1u << 12, // vertical scroll bar
};

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text; // UTF-8; for an icon, "#" and the icon's resource number
    int x, y, cx, cy; // dialog units
    unsigned style;
};

struct DialogTemplate {
    int id;
    const char* caption;
    int cx, cy; // client size, dialog units
    int pointSize;
    const char* face;
    std::vector<ControlTemplate> controls;
};

} // namespace dlgkit

#endif
