/*
 * Finds the X11 symbol of a Qt key by a chain of tests in which the first match wins: keypad
 * digits and keypad table, letters, the rest of Latin-1, function keys, then the table of special
 * keys. Runs of keys that are numbered in step are computed, and the tables hold the others. A
 * result of 0 stands for no symbol throughout.
 */
#include "platform/X11KeySymbols.h"

#include "platform/QtKeyTables.h"

#include <array>
#include <utility>

namespace platform
{

namespace
{

// Key symbols as the X11 protocol numbers them (X11/keysymdef.h, XF86keysym.h).
constexpr std::array<std::pair<int, std::uint32_t>, 36> SpecialKeys{{
    {Qt::Key_Escape, 0xff1b},
    {Qt::Key_Tab, 0xff09},
    {Qt::Key_Backtab, 0xfe20},
    {Qt::Key_Backspace, 0xff08},
    {Qt::Key_Return, 0xff0d},
    {Qt::Key_Enter, 0xff8d},
    {Qt::Key_Insert, 0xff63},
    {Qt::Key_Delete, 0xffff},
    {Qt::Key_Pause, 0xff13},
    {Qt::Key_Print, 0xff61},
    {Qt::Key_SysReq, 0xff15},
    {Qt::Key_Clear, 0xff0b},
    {Qt::Key_Home, 0xff50},
    {Qt::Key_End, 0xff57},
    {Qt::Key_Left, 0xff51},
    {Qt::Key_Up, 0xff52},
    {Qt::Key_Right, 0xff53},
    {Qt::Key_Down, 0xff54},
    {Qt::Key_PageUp, 0xff55},
    {Qt::Key_PageDown, 0xff56},
    {Qt::Key_ScrollLock, 0xff14},
    {Qt::Key_Menu, 0xff67},
    {Qt::Key_Help, 0xff6a},
    {Qt::Key_VolumeDown, 0x1008ff11},
    {Qt::Key_VolumeMute, 0x1008ff12},
    {Qt::Key_VolumeUp, 0x1008ff13},
    {Qt::Key_MediaPlay, 0x1008ff14},
    {Qt::Key_MediaStop, 0x1008ff15},
    {Qt::Key_MediaPrevious, 0x1008ff16},
    {Qt::Key_MediaNext, 0x1008ff17},
    {Qt::Key_MediaPause, 0x1008ff31},
    {Qt::Key_MediaTogglePlayPause, 0x1008ff14},
    {Qt::Key_Launch0, 0x1008ff40},
    {Qt::Key_Launch1, 0x1008ff41},
    {Qt::Key_Calculator, 0x1008ff1d},
    {Qt::Key_Sleep, 0x1008ff2f},
}};

// Return and Enter share 0xff8d here, while in SpecialKeys they differ.
constexpr std::array<std::pair<int, std::uint32_t>, 20> KeypadKeys{{
    {Qt::Key_Asterisk, 0xffaa}, {Qt::Key_Plus, 0xffab},   {Qt::Key_Comma, 0xffac},
    {Qt::Key_Minus, 0xffad},    {Qt::Key_Period, 0xffae}, {Qt::Key_Slash, 0xffaf},
    {Qt::Key_Enter, 0xff8d},    {Qt::Key_Equal, 0xffbd},  {Qt::Key_Home, 0xff95},
    {Qt::Key_Left, 0xff96},     {Qt::Key_Up, 0xff97},     {Qt::Key_Right, 0xff98},
    {Qt::Key_Down, 0xff99},     {Qt::Key_PageUp, 0xff9a}, {Qt::Key_PageDown, 0xff9b},
    {Qt::Key_End, 0xff9c},      {Qt::Key_Clear, 0xff9d},  {Qt::Key_Insert, 0xff9e},
    {Qt::Key_Delete, 0xff9f},   {Qt::Key_Return, 0xff8d},
}};

} // namespace

std::uint32_t x11KeySym(Qt::Key key, bool keypad)
{
    const int k = int(key);
    if (keypad) {
        // Digits run in step in both numberings: Key_7 gives 0xffb0 + 7 = 0xffb7.
        if (k >= Qt::Key_0 && k <= Qt::Key_9)
            return 0xffb0 + std::uint32_t(k - Qt::Key_0);
        // A key the keypad table lacks is no failure: it falls through to the ordinary tests
        // below.
        if (const std::uint32_t keysym = lookUpKey(KeypadKeys, k))
            return keysym;
    }
    // Qt names a letter key by its capital; the keyboard map's first column has the small one.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return std::uint32_t(k - Qt::Key_A + 'a');
    // This has to come before the range test below, which would return such a capital under its
    // own number.
    if (smallLatin1Letter(k) != k)
        return std::uint32_t(smallLatin1Letter(k));
    // The rest of Latin-1 has the same numbers in both.
    if ((k >= 0x20 && k <= 0x7e) || (k >= 0xa0 && k <= 0xff))
        return std::uint32_t(k);
    // F12 gives 0xffbe + 11 = 0xffc9.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F35)
        return 0xffbe + std::uint32_t(k - Qt::Key_F1);
    return lookUpKey(SpecialKeys, k);
}

bool isKeypadKeySym(std::uint32_t keysym)
{
    // The upper bound is the keypad's equals sign; F1 follows at once with 0xffbe and must stay
    // outside.
    return keysym >= 0xff80 && keysym <= 0xffbd;
}

} // namespace platform
