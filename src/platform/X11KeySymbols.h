#pragma once

#include <Qt>
#include <cstdint>

namespace platform
{

// The X11 key symbol of a Qt key: lower-case letters for letter keys, as the first column
// of a keyboard map holds them; the keypad's own symbols when keypad is true (Qt's "Num+").
// 0 for keys that have none here, among them the modifiers on their own.
std::uint32_t x11KeySym(Qt::Key key, bool keypad);

// Whether a key symbol is one of the keypad's, which sit in the column of their Num Lock
// state rather than in a shifted column.
bool isKeypadKeySym(std::uint32_t keysym);

} // namespace platform
