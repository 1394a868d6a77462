#pragma once

#include "core/TextConversions.h"

#include <QColor>
#include <cstdint>

namespace platform
{

// A window colour number holds red + 256 * green + 65536 * blue. This is the one place where
// it meets QColor's byte order.
// A number that is not one, or lies beyond 32 bits, is black.
inline std::int32_t windowColorValue(double value)
{
    return roundToInt32(value).value_or(0);
}

inline QColor toQColor(double windowColor)
{
    const auto v = static_cast<std::uint32_t>(windowColorValue(windowColor));
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

inline double fromQColor(const QColor& color)
{
    return color.red() + 256.0 * color.green() + 65536.0 * color.blue();
}

inline constexpr double rgbColor(int red, int green, int blue)
{
    return red + 256.0 * green + 65536.0 * blue;
}

} // namespace platform
