#include "dialog_units.h"

#include <algorithm>

#include <QFontDatabase>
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
    // The face asked for where this system has it, else the first of the
    // Song-style CJK faces Debian ships that it has. One face is named, the
    // one the font matcher would take first: for each face it lacks, and
    // for each further face of a list, the matcher asks the system for
    // substitutes, a sort of every font each time, per script.
    const QStringList wanted{QString::fromUtf8(face), QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                             QStringLiteral("Noto Serif CJK SC")};
    const QStringList installed = QFontDatabase::families();
    const auto found = std::find_if(wanted.begin(), wanted.end(), [&installed](const QString& family) {
        return installed.contains(family, Qt::CaseInsensitive);
    });
    QFont font;
    // None of them: the whole list, for the matcher's own substitutes.
    font.setFamilies(found == wanted.end() ? wanted : QStringList{*found});
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::Serif);
    return font;
}

} // namespace dlgkit
