/*
 * Turns the units of a dialog template into pixels, scaled by the measured letter width and height
 * of the dialog's font, and chooses that font from those installed.
 */
#include "dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace dlgkit {

namespace {

int mulDiv(int value, int numerator, int denominator)
{
    // Rounded to nearest, as the platform's conversion does.
    const long long product = static_cast<long long>(value) * numerator;
    // Half the denominator is added away from zero before the truncating division: 35 / 4 becomes
    // (35 + 2) / 4 = 9, and -35 / 4 becomes -9.
    return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) / denominator);
}

} // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average width of the 52 letters, rounded: a total of 364 gives 364 / 26 = 14, then (14 +
    // 1) / 2 = 7.
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

QRect DialogUnits::toPixels(int x, int y, int cx, int cy) const
{
    return {mulDiv(x, baseX_, 4), mulDiv(y, baseY_, 8), mulDiv(cx, baseX_, 4), mulDiv(cy, baseY_, 8)};
}

QFont dialogFont(const char* face, int pointSize)
{
    const QString wanted = QString::fromUtf8(face);
    const QStringList families = QFontDatabase::families();
    // Stays the wanted face if no fallback is installed either; the serif hint then guides Qt's
    // own substitution.
    QString family = wanted;
    if (!families.contains(wanted)) {
        for (const char* fallback : {"AR PL UMing CN", "AR PL UMing TW", "Noto Serif CJK SC"}) {
            if (families.contains(QString::fromLatin1(fallback))) {
                family = QString::fromLatin1(fallback);
                break;
            }
        }
    }
    QFont font(family, pointSize);
    font.setStyleHint(QFont::Serif);
    return font;
}

} // namespace dlgkit
