#include "core/TextConversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace platform
{

namespace
{

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

int digitValue(QChar c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c.unicode() - u'A' + 10;
    return v < base ? v : -1;
}

// Reads a number at pos; returns the value and moves pos past what was read.
// skipInnerBlanks mirrors the leading-number rule, where blanks never end a number.
std::optional<double> scanNumber(QStringView s, qsizetype& pos, bool skipInnerBlanks)
{
    auto skip = [&] {
        while (skipInnerBlanks && pos < s.size() && isBlank(s[pos]))
            ++pos;
    };
    skip();
    if (pos + 1 < s.size() && s[pos] == u'&') {
        const QChar kind = s[pos + 1].toUpper();
        const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (base != 0) {
            qsizetype p = pos + 2;
            double v = 0;
            bool any = false;
            while (p < s.size()) {
                const int d = digitValue(s[p], base);
                if (d < 0)
                    break;
                v = v * base + d;
                any = true;
                ++p;
            }
            if (!any || !std::isfinite(v))
                return std::nullopt;
            pos = p;
            return v;
        }
    }
    // Plain ASCII, so it is collected without allocating for any ordinary number.
    std::string digits;
    if (pos < s.size() && (s[pos] == u'+' || s[pos] == u'-')) {
        if (s[pos] == u'-')
            digits += '-';
        ++pos;
        skip();
    }
    bool any = false;
    auto readDigits = [&] {
        while (pos < s.size()) {
            if (s[pos] >= u'0' && s[pos] <= u'9') {
                digits += char(s[pos].unicode());
                any = true;
                ++pos;
            } else if (skipInnerBlanks && isBlank(s[pos])) {
                ++pos;
            } else {
                break;
            }
        }
    };
    readDigits();
    if (pos < s.size() && s[pos] == u'.') {
        digits += '.';
        ++pos;
        readDigits();
    }
    if (!any)
        return std::nullopt;
    // An exponent belongs to the number only when digits follow it.
    if (pos < s.size() && (s[pos] == u'e' || s[pos] == u'E' || s[pos] == u'd' || s[pos] == u'D')) {
        qsizetype p = pos + 1;
        std::string exp = "e";
        if (p < s.size() && (s[p] == u'+' || s[p] == u'-'))
            exp += char(s[p++].unicode());
        qsizetype firstDigit = p;
        while (p < s.size() && s[p] >= u'0' && s[p] <= u'9')
            exp += char(s[p++].unicode());
        if (p > firstDigit) {
            digits += exp;
            pos = p;
        }
    }
    double v = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

QString toCapitals(const QString& text)
{
    // Qt widens a text for each letter that turns into several ("\u00df" into "SS") by
    // moving all that follows it: a long line of such letters took minutes. Short pieces
    // keep that cost small; letters go to capitals one by one, so the pieces join up.
    constexpr qsizetype Piece = 64;
    if (text.size() <= Piece)
        return text.toUpper();
    QString capitals;
    capitals.reserve(text.size());
    for (qsizetype from = 0; from < text.size();) {
        qsizetype length = std::min(Piece, text.size() - from);
        if (from + length < text.size() && text.at(from + length - 1).isHighSurrogate())
            ++length; // never half a character
        capitals += text.sliced(from, length).toUpper();
        from += length;
    }
    return capitals;
}

double leadingNumber(QStringView text)
{
    qsizetype pos = 0;
    return scanNumber(text, pos, true).value_or(0.0);
}

std::optional<double> toNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype pos = 0;
    auto v = scanNumber(t, pos, false);
    if (!v || pos != t.size())
        return std::nullopt;
    return v;
}

namespace
{
template <class Int> std::optional<Int> roundTo(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value);
    if (r < double(std::numeric_limits<Int>::min()) || r > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(r);
}
} // namespace

std::optional<std::int16_t> roundToInt16(double value)
{
    return roundTo<std::int16_t>(value);
}

std::optional<std::int32_t> roundToInt32(double value)
{
    return roundTo<std::int32_t>(value);
}

std::int16_t roundToInt16Clamped(double value)
{
    if (std::isnan(value))
        return 0;
    // Clamped first, so the rounded number is always in range (infinities included).
    return roundToInt16(std::clamp(value, -32768.0, 32767.0)).value_or(0);
}

std::optional<bool> toBoolean(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    if (auto n = toNumber(t))
        return *n != 0.0;
    return std::nullopt;
}

QString plainNumberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

QString numberText(double value)
{
    const QString plain = plainNumberText(value);
    return value < 0 ? plain : QStringLiteral(" ") + plain;
}

} // namespace platform
