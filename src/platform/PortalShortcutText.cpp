/*
 * Turns a Qt key combination into the text of a portal trigger. portalShortcutText splits off the
 * modifiers and has keyName find the key's name, by arithmetic for digits, letters and function
 * keys and from a table for the others. A key without a name empties the whole result, so
 * modifiers never stand alone.
 */
#include "platform/PortalShortcutText.h"

#include <QStringList>
#include <utility>

namespace platform
{

namespace
{

// Keys whose keysym name is not their own text; on the keypad, where the name is KP_ and the
// keypad's own name.
struct NamedKey {
    Qt::Key key;
    const char* name;
    // Null where the keypad has no name here; keyName then returns an empty text and does not fall
    // back to the main name.
    const char* keypadName;
};

// Enter has its keypad name in both columns, so it reads KP_Enter even without Qt's keypad
// modifier.
constexpr NamedKey NamedKeys[] = {
    {Qt::Key_Space, "space", "KP_Space"},
    {Qt::Key_Return, "Return", nullptr},
    {Qt::Key_Enter, "KP_Enter", "KP_Enter"},
    {Qt::Key_Tab, "Tab", "KP_Tab"},
    {Qt::Key_Escape, "Escape", nullptr},
    {Qt::Key_Backspace, "BackSpace", nullptr},
    {Qt::Key_Insert, "Insert", "KP_Insert"},
    {Qt::Key_Delete, "Delete", "KP_Delete"},
    {Qt::Key_Home, "Home", "KP_Home"},
    {Qt::Key_End, "End", "KP_End"},
    {Qt::Key_PageUp, "Prior", "KP_Prior"},
    {Qt::Key_PageDown, "Next", "KP_Next"},
    {Qt::Key_Left, "Left", "KP_Left"},
    {Qt::Key_Right, "Right", "KP_Right"},
    {Qt::Key_Up, "Up", "KP_Up"},
    {Qt::Key_Down, "Down", "KP_Down"},
    {Qt::Key_Clear, "Clear", "KP_Begin"},
    {Qt::Key_Pause, "Pause", nullptr},
    {Qt::Key_Print, "Print", nullptr},
    {Qt::Key_ScrollLock, "Scroll_Lock", nullptr},
    {Qt::Key_Menu, "Menu", nullptr},
    {Qt::Key_Plus, "plus", "KP_Add"},
    {Qt::Key_Minus, "minus", "KP_Subtract"},
    {Qt::Key_Asterisk, "asterisk", "KP_Multiply"},
    {Qt::Key_Slash, "slash", "KP_Divide"},
    {Qt::Key_Period, "period", "KP_Decimal"},
    {Qt::Key_Comma, "comma", "KP_Separator"},
    {Qt::Key_Equal, "equal", "KP_Equal"},
    {Qt::Key_Semicolon, "semicolon", nullptr},
    {Qt::Key_Apostrophe, "apostrophe", nullptr},
    {Qt::Key_QuoteLeft, "grave", nullptr},
    {Qt::Key_BracketLeft, "bracketleft", nullptr},
    {Qt::Key_BracketRight, "bracketright", nullptr},
    {Qt::Key_Backslash, "backslash", nullptr},
};

QString keyName(Qt::Key key, bool keypad)
{
    // Digits come before the keypad branch because the table has none: Key_7 gives "7", or "KP_7"
    // on the keypad.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const QString digit(QChar(u'0' + (key - Qt::Key_0)));
        return keypad ? QStringLiteral("KP_") + digit : digit;
    }
    // With the keypad flag only the table counts, so a letter or function key carrying it gets no
    // name.
    if (keypad) {
        for (const NamedKey& named : NamedKeys)
            if (named.key == key)
                return named.keypadName ? QString::fromLatin1(named.keypadName) : QString();
        return {};
    }
    // Always the small letter; a held Shift is written as its own part.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    // Key_F9 lies 8 after Key_F1, and adding 1 gives "F9".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    for (const NamedKey& named : NamedKeys)
        if (named.key == key)
            return QString::fromLatin1(named.name);
    return {};
}

} // namespace

QString portalShortcutText(QKeyCombination key)
{
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    // The keypad flag shows only in the key's name, never as a modifier part.
    const QString name = keyName(key.key(), modifiers.testFlag(Qt::KeypadModifier));
    if (name.isEmpty())
        return {};
    QStringList parts;
    // The order of this list is the order of the modifiers in the text.
    for (const auto& [modifier, text] :
         {std::pair{Qt::ControlModifier, "CTRL"}, std::pair{Qt::AltModifier, "ALT"},
          std::pair{Qt::ShiftModifier, "SHIFT"}, std::pair{Qt::MetaModifier, "LOGO"}})
        if (modifiers.testFlag(modifier))
            parts << QString::fromLatin1(text);
    parts << name;
    return parts.join(u'+');
}

} // namespace platform
