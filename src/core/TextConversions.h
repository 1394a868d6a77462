#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// The text and number conversions the window's rules are written against.
namespace platform
{

QString toCapitals(const QString& text);

// The leading number of a text: blanks are skipped, "&H" hexadecimal and "&O" octal are
// accepted, reading stops at the first character that cannot continue a number. 0 when the
// text does not begin with a number.
double leadingNumber(QStringView text);

// A whole text as a number (blanks around it allowed, a decimal fraction, an exponent,
// "&H" hexadecimal); nothing when the text is not a number.
std::optional<double> toNumber(QStringView text);

// Rounding to the nearest whole number, halves to the even neighbour; nothing on overflow,
// infinities and NaN.
std::optional<std::int16_t> roundToInt16(double value);
std::optional<std::int32_t> roundToInt32(double value);
// The same rounding, kept within -32768..32767: a number beyond it (an infinity too) takes the
// nearer end, NaN takes 0.
std::int16_t roundToInt16Clamped(double value);

// "True"/"False" in any letter case, or a number (0 is false, any other number true).
std::optional<bool> toBoolean(QStringView text);

// A number as text with one leading blank when it is not negative (the place of the sign).
QString numberText(double value);
// A number as plain decimal text, no blanks ("-" before a negative number).
QString plainNumberText(double value);

} // namespace platform
