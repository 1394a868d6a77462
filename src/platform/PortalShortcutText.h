#pragma once

#include <QKeyCombination>
#include <QString>

namespace platform
{

// A key combination in the text the desktop portal takes for a shortcut's preferred trigger
// (the XDG shortcuts format): the modifiers CTRL, ALT, SHIFT and LOGO, then the key's X
// keysym name, joined with "+" ("CTRL+ALT+1", "LOGO+F9", "SHIFT+KP_Add"). Empty for a key
// without a keysym name here: the desktop then asks the user for a key.
QString portalShortcutText(QKeyCombination key);

} // namespace platform
