#pragma once

#include <QKeyCombination>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
        TakenBySystem,    // the system acts on it before any program: on X11, Ctrl+Alt+F1 ...
                          // F12 switch to a text console
        Unavailable,      // the platform offers no global keys at all
        NoKeyFromDesktop, // the desktop binds the keys itself (its portal, on Wayland) and gave
                          // this one none
        RefusedByDesktop, // the desktop turned the keys down (the user cancelled its dialog)
    };
    using KeyHandler = std::function<void(int id)>;
    // What each combination asked for came to, by its id, in the order they were asked for.
    using Grabs = std::vector<std::pair<int, Grab>>;
    using RetakenHandler = std::function<void(const Grabs& grabs)>;

    GlobalHotkeys() = default;
    GlobalHotkeys(const GlobalHotkeys&) = delete;
    GlobalHotkeys& operator=(const GlobalHotkeys&) = delete;
    // Gives back every key still held.
    virtual ~GlobalHotkeys() = default;

    // Takes one combination; its presses and releases are reported with id. One that cannot
    // be taken now is still asked for: a change of the keyboard may bring it (see
    // setRetakenHandler).
    virtual Grab grab(int id, QKeyCombination key) = 0;
    // Names the key of id before it is grabbed, for a desktop that shows its keys to the user
    // and lets the user choose them (the portal): name stays the same from run to run
    // ("Item.RA"), description says what the key does. Where the program takes the keys
    // itself it has no use.
    virtual void describe(int /*id*/, const QString& /*name*/, const QString& /*description*/) {}
    // The key as the desktop shows it, where the desktop chose it (the portal, which may bind
    // another key than the one asked for): empty while it has given none. nullopt where the
    // key is the combination grabbed.
    virtual std::optional<QString> desktopKey(int /*id*/) const { return std::nullopt; }
    // Gives back every combination taken so far, and forgets those asked for.
    virtual void releaseAll() = 0;

    // pressed runs when a taken key goes down, released when it comes up again. A key
    // held down is one press: the keyboard's repeat is not reported. Where the platform
    // reports only presses, released follows each press at once.
    void setHandlers(KeyHandler pressed, KeyHandler released)
    {
        pressed_ = std::move(pressed);
        released_ = std::move(released);
    }

    // Where the keyboard can change under the program (X11: another layout, a keyboard plugged
    // in, a new key map), every combination asked for is taken again with the new keyboard,
    // and retaken runs with the outcome of each. A key that is down through the change reports
    // its release when it comes up, as any other.
    void setRetakenHandler(RetakenHandler retaken) { retaken_ = std::move(retaken); }

    // Runs when the desktop's choice of keys (desktopKey) becomes known or changes.
    void setDesktopKeysHandler(std::function<void()> changed) { desktopKeys_ = std::move(changed); }

protected:
    void notifyDesktopKeys() const
    {
        if (desktopKeys_)
            desktopKeys_();
    }
    void notifyRetaken(const Grabs& grabs) const
    {
        if (retaken_)
            retaken_(grabs);
    }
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
    RetakenHandler retaken_;
    std::function<void()> desktopKeys_;
};

// The running platform's keys: in a Wayland session whose desktop portal offers global
// shortcuts, the portal's (an X11 grab there reaches only the keys typed into X11 programs);
// otherwise X11 through an X connection of their own when an X display can be reached,
// RegisterHotKey on Windows, the portal where there is no X display, and last a set that
// takes no key and says it is unavailable.
std::unique_ptr<GlobalHotkeys> createGlobalHotkeys();

// What makes the keys of the main window: createGlobalHotkeys in the program, keys of their own
// in tests.
using GlobalHotkeysFactory = std::function<std::unique_ptr<GlobalHotkeys>()>;

} // namespace platform
