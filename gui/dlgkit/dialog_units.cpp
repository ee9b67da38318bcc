#include "dialog_units.h"

#include <QFontMetrics>
#include <QStringList>

namespace dlgkit {

namespace {

int mulDiv(int value, int numerator, int denominator)
{
    // Rounded to nearest, halves away from zero.
    const long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) / denominator);
}

} // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

QRect DialogUnits::toPixels(int x, int y, int cx, int cy) const
{
    return {mulDiv(x, baseX_, 4), mulDiv(y, baseY_, 8), mulDiv(cx, baseX_, 4), mulDiv(cy, baseY_, 8)};
}

QFont dialogFont(const char* face, int pointSize)
{
    // The face asked for first, then Song-style CJK faces Debian ships; the
    // font matcher takes the first that exists, without listing every
    // family on the system.
    QFont font;
    font.setFamilies({QString::fromUtf8(face), QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                      QStringLiteral("Noto Serif CJK SC")});
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::Serif);
    return font;
}

} // namespace dlgkit
