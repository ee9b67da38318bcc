#ifndef DLGKIT_DIALOG_UNITS_H
#define DLGKIT_DIALOG_UNITS_H

#include <QFont>
#include <QRect>

namespace dlgkit {

// Dialog units of a font: a horizontal unit is a quarter of its average
// Latin letter width, a vertical one an eighth of its height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    QRect toPixels(int x, int y, int cx, int cy) const;
    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }

private:
    int baseX_;
    int baseY_;
};

// The dialog font: the face asked for where it exists, else a Song-style
// CJK face this system has.
QFont dialogFont(const char* face, int pointSize);

} // namespace dlgkit

#endif
