#pragma once

#include <QKeyCombination>
#include <functional>
#include <memory>

namespace platform
{

// Key combinations taken for the program on the whole desktop: their presses reach it
// whichever program has the keyboard focus, and no longer reach the program that has it.
class GlobalHotkeys
{
public:
    enum class Grab {
        Taken,
        HeldElsewhere,    // another program already holds this combination
        NotOnKeyboard,    // the keyboard has no key that gives this key
        SameKeyAsAnother, // another combination taken here comes from the same keys
        Unavailable,      // the platform offers no global keys at all
    };
    using KeyHandler = std::function<void(int id)>;

    GlobalHotkeys() = default;
    GlobalHotkeys(const GlobalHotkeys&) = delete;
    GlobalHotkeys& operator=(const GlobalHotkeys&) = delete;
    // Gives back every key still held.
    virtual ~GlobalHotkeys() = default;

    // Takes one combination; its presses and releases are reported with id.
    virtual Grab grab(int id, QKeyCombination key) = 0;
    // Gives back every combination taken so far.
    virtual void releaseAll() = 0;

    // pressed runs when a taken key goes down, released when it comes up again. A key
    // held down is one press: the keyboard's repeat is not reported. Where the platform
    // reports only presses, released follows each press at once.
    void setHandlers(KeyHandler pressed, KeyHandler released)
    {
        pressed_ = std::move(pressed);
        released_ = std::move(released);
    }

protected:
    void notifyPressed(int id) const
    {
        if (pressed_)
            pressed_(id);
    }
    void notifyReleased(int id) const
    {
        if (released_)
            released_(id);
    }

private:
    KeyHandler pressed_;
    KeyHandler released_;
};

// The running platform's keys: X11 through an X connection of their own when an X display
// can be reached, RegisterHotKey on Windows, otherwise (a Wayland display alone, other
// systems) a set that takes no key and says it is unavailable.
std::unique_ptr<GlobalHotkeys> createGlobalHotkeys();

// Tests hand out keys of their own instead of the platform's; an empty function returns to
// the platform's.
void overrideGlobalHotkeys(std::function<std::unique_ptr<GlobalHotkeys>()> factory);

} // namespace platform
