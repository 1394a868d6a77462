#pragma once

#include <array>
#include <cstddef>
#include <utility>

// What the global hotkeys of every system need to turn Qt's key numbers into their own.
namespace platform
{

// The value a table gives a Qt key, or 0 when the key is not in it.
template <class Value, std::size_t N>
Value lookUpKey(const std::array<std::pair<int, Value>, N>& table, int qtKey)
{
    for (const auto& [key, value] : table)
        if (key == qtKey)
            return value;
    return Value(0);
}

// Qt names a Latin-1 letter key by its capital, keyboard layouts by its small letter; any
// other key is returned as it is.
constexpr int smallLatin1Letter(int qtKey)
{
    return qtKey >= 0xc0 && qtKey <= 0xde && qtKey != 0xd7 ? qtKey + 0x20 : qtKey;
}

} // namespace platform
