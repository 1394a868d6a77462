// Global keys on Windows: RegisterHotKey on a message-only window of the program's own,
// whose messages Qt's event loop dispatches like those of every other window of the thread.
// Windows reports a hotkey when it goes down only, so its release is reported right after.
#ifdef _WIN32

#include "platform/PlatformHotkeys.h"
#include "platform/QtKeyTables.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// Windows 7 and later; older headers lack the name.
#ifndef MOD_NOREPEAT
#define MOD_NOREPEAT 0x4000
#endif

#include <array>
#include <utility>
#include <vector>

namespace platform
{

namespace
{

// Used both to register the window class and to create the window, so the two calls cannot drift
// apart.
constexpr wchar_t WindowClassName[] = L"TavikGlobalHotkeys";

// A code of 0 means that the key has no usable place on this keyboard; grab() turns it into
// NotOnKeyboard.
struct VirtualKey {
    UINT code = 0;
    bool shifted = false; // the character needs Shift on this keyboard layout
};

// Several Qt keys share one virtual key here, such as Return and Enter, or the three play and
// pause keys. With equal modifiers, the second of such a pair gets SameKeyAsAnother from grab().
constexpr std::array<std::pair<int, UINT>, 33> SpecialKeys{{
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_End, VK_END},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_VolumeDown, VK_VOLUME_DOWN},
    {Qt::Key_VolumeMute, VK_VOLUME_MUTE},
    {Qt::Key_VolumeUp, VK_VOLUME_UP},
    {Qt::Key_MediaPlay, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_MediaTogglePlayPause, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_MediaPause, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_MediaStop, VK_MEDIA_STOP},
    {Qt::Key_MediaPrevious, VK_MEDIA_PREV_TRACK},
    {Qt::Key_MediaNext, VK_MEDIA_NEXT_TRACK},
    {Qt::Key_Sleep, VK_SLEEP},
    {Qt::Key_Launch0, VK_LAUNCH_APP1},
}};

// Consulted only for keys that carry the keypad modifier; without it, a plus sign is looked up
// through the keyboard layout instead.
constexpr std::array<std::pair<int, UINT>, 6> KeypadKeys{{
    {Qt::Key_Asterisk, VK_MULTIPLY},
    {Qt::Key_Plus, VK_ADD},
    {Qt::Key_Comma, VK_SEPARATOR},
    {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},
    {Qt::Key_Slash, VK_DIVIDE},
}};

// Tries the fixed ranges and tables first and asks the keyboard layout last. A keypad key missing
// from the keypad table falls through to the general rules, so keypad Enter still becomes
// VK_RETURN.
VirtualKey virtualKeyOf(Qt::Key key, bool keypad)
{
    const int k = int(key);
    if (keypad) {
        // Keypad 5 gives 0x60 + 5 = 0x65, a different virtual key from the 5 of the main row
        // (0x35).
        if (k >= Qt::Key_0 && k <= Qt::Key_9)
            return {UINT(VK_NUMPAD0 + (k - Qt::Key_0))};
        if (const UINT vk = lookUpKey(KeypadKeys, k))
            return {vk};
    }
    // Letters and digits are their own virtual keys on every layout.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return {UINT(k)};
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return {UINT(VK_F1 + (k - Qt::Key_F1))};
    if (const UINT vk = lookUpKey(SpecialKeys, k))
        return {vk};
    if ((k > 0x20 && k <= 0x7e) || (k >= 0xa0 && k <= 0xff)) {
        // Other characters sit where the keyboard layout puts them; Qt names letters by
        // their capital, the layout by the small one.
        const wchar_t ch = wchar_t(smallLatin1Letter(k));
        // On a US layout "!" yields 0x0131: low byte 0x31 is the key of the digit 1, high byte 1
        // is Shift, so the result is {0x31, true}.
        const SHORT scan = VkKeyScanW(ch);
        if (scan == -1)
            return {};
        // High byte: 1 Shift, 2 Ctrl, 4 Alt. Ctrl or Alt (AltGr) characters cannot be hotkeys.
        const int state = (scan >> 8) & 0xff;
        // Masks out Shift, the one state that can be passed on: 1 leaves 0 and goes through, while
        // AltGr (2 + 4 = 6) stays 6 and is rejected.
        if (state & ~1)
            return {};
        return {UINT(scan & 0xff), (state & 1) != 0};
    }
    return {};
}

// Owns the window and the hotkeys registered on it. grab() records each registration in taken_,
// windowProc() finds the object through the window's user data, and hotkey() translates the
// Windows id back to the caller's. Windows ties hotkeys and windows to a thread, so grabbing,
// releasing and destruction belong on the thread that created the window.
class WinGlobalHotkeys final : public GlobalHotkeys
{
public:
    explicit WinGlobalHotkeys(HWND window) : window_(window)
    {
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    ~WinGlobalHotkeys() override
    {
        // The hotkeys go while their window still exists. The pointer is cleared before
        // DestroyWindow, which itself sends messages to windowProc().
        releaseAll();
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }

    Grab grab(int id, QKeyCombination key) override
    {
        const Qt::KeyboardModifiers qtModifiers = key.keyboardModifiers();
        const VirtualKey vk = virtualKeyOf(key.key(), qtModifiers.testFlag(Qt::KeypadModifier));
        if (vk.code == 0)
            return Grab::NotOnKeyboard;
        UINT modifiers = MOD_NOREPEAT;
        // Shift may come from the caller or from the layout, so on a US layout Ctrl+"!" and
        // Ctrl+Shift+1 end up as the same registration.
        if (qtModifiers.testFlag(Qt::ShiftModifier) || vk.shifted)
            modifiers |= MOD_SHIFT;
        if (qtModifiers.testFlag(Qt::ControlModifier))
            modifiers |= MOD_CONTROL;
        if (qtModifiers.testFlag(Qt::AltModifier))
            modifiers |= MOD_ALT;
        if (qtModifiers.testFlag(Qt::MetaModifier))
            modifiers |= MOD_WIN;
        // Compared after translation and before registering; otherwise Windows would refuse a key
        // this object already holds, and it would be reported as HeldElsewhere.
        for (const Taken& t : taken_)
            if (t.vk == vk.code && t.modifiers == modifiers)
                return Grab::SameKeyAsAnother;
        // Application hotkey ids lie in 0x0000 ... 0xBFFF; they are never reused in a run.
        const int hotkeyId = nextHotkeyId_;
        if (!RegisterHotKey(window_, hotkeyId, modifiers, vk.code))
            return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED ? Grab::HeldElsewhere
                                                                     : Grab::NotOnKeyboard;
        // Advances only after a success, so a refused key uses up no id.
        nextHotkeyId_ = nextHotkeyId_ < 0xBFFF ? nextHotkeyId_ + 1 : 1;
        taken_.push_back({hotkeyId, id, vk.code, modifiers});
        return Grab::Taken;
    }

    void releaseAll() override
    {
        for (const Taken& t : taken_)
            UnregisterHotKey(window_, t.hotkeyId);
        taken_.clear();
    }

    // Static because Windows calls it through a plain function pointer without an object.
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_HOTKEY) {
            auto* self =
                reinterpret_cast<WinGlobalHotkeys*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            // Null until the constructor has stored the pointer, and again once the destructor has
            // cleared it.
            if (self)
                self->hotkey(int(wParam));
            return 0;
        }
        // Creation messages also arrive here, and the default handling lets CreateWindowExW
        // succeed.
        return DefWindowProcW(window, message, wParam, lParam);
    }

private:
    // Links the id Windows sends in WM_HOTKEY to the caller's id, and keeps the translated key for
    // the duplicate check in grab().
    struct Taken {
        int hotkeyId;
        int id;
        UINT vk;
        UINT modifiers;
    };

    void hotkey(int hotkeyId)
    {
        for (const Taken& t : taken_) {
            if (t.hotkeyId == hotkeyId) {
                // Copied first, and the loop is left right after the calls: a listener that grabs
                // or releases keys would change taken_ and leave t dangling.
                const int id = t.id;
                notifyPressed(id);
                notifyReleased(id);
                return;
            }
        }
    }

    HWND window_;
    std::vector<Taken> taken_;
    int nextHotkeyId_ = 1;
};

} // namespace

std::unique_ptr<GlobalHotkeys> createPlatformHotkeys()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Runs once per process, since a window class needs registering only once; a failure is
    // remembered too, and later calls then return null. A class that already exists counts as
    // success.
    static const bool registered = [instance] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &WinGlobalHotkeys::windowProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = WindowClassName;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered)
        return nullptr;
    // HWND_MESSAGE makes a window that is never shown and gets no broadcasts, but can still
    // receive WM_HOTKEY.
    HWND window = CreateWindowExW(0, WindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  instance, nullptr);
    if (!window)
        return nullptr;
    // The new object takes over the window and destroys it in its destructor.
    return std::make_unique<WinGlobalHotkeys>(window);
}

} // namespace platform

#endif // _WIN32
