/*
 * Splits seconds into minutes and a rest for display, and reads such texts back by their leading
 * numbers.
 */
#include "core/TimeText.h"

#include "core/TextConversions.h"

#include <cmath>

namespace
{
QString twoAtLeast(int value)
{
    QString text = QString::number(value);
    return text.size() < 2 ? QStringLiteral("0") + text : text;
}
} // namespace

QString Minutes(std::int16_t seconds)
{
    const int n = seconds;
    // 104 seconds give 1 and 44, shown as "01:44".
    const int minutes = static_cast<int>(std::floor(n / 60.0));
    const int rest = n % 60;
    return twoAtLeast(minutes) + u':' + twoAtLeast(rest);
}

double Secondes(const QString& text)
{
    const qsizetype p = text.indexOf(u':');
    // "20" means 20 minutes, so 1200 seconds.
    if (p < 0)
        return platform::leadingNumber(text) * 60.0;
    // "01:44" gives 1 * 60 + 44 = 104; an empty part counts as 0.
    const double minutes = platform::leadingNumber(QStringView(text).left(p));
    const double seconds = platform::leadingNumber(QStringView(text).mid(p + 1));
    return minutes * 60.0 + seconds;
}

std::int16_t toTimeValue(double seconds)
{
    return platform::roundToInt16Clamped(seconds);
}
