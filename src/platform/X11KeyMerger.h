#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace platform
{

// The two ways an X server reports the keys taken for the program, merged into one press and
// one release for each time the coach presses a key.
//
// The passive grabs bring core key events, with the modifier state; another program's
// keyboard grab (a full-screen game's) keeps them all from the program. XInput 2 raw key
// events come whatever grab is active, but say nothing of the modifiers, so the modifier keys
// are followed here from the presses and releases the server reports.
//
// For one press the server writes the raw event and, when the passive grab fires, the core
// one, both with the same server time, before it reads the program's next request. So a raw
// press of a taken key is not acted on at once: the caller sends a request (the fence) right
// after it, and when the stream reaches the fence's reply, the core press of that key and time
// has come or never will. The raw press acts only if it has not. Nothing waits: the reply comes
// in with the events. A press already acted on (same key, same time) is never acted on again,
// nor is a press of a key that is down already (the keyboard's repeat). A key comes up by the
// way its press came; the caller drops core releases that are the keyboard's repeat.
class X11KeyMerger
{
public:
    using Keycode = std::uint8_t;
    using Time = std::uint32_t;
    struct Hooks {
        // The id of the key taken for a keycode with a modifier state; -1 for none.
        std::function<int(Keycode, std::uint16_t modifiers)> idOf;
        // Sends the fence request and returns its sequence number.
        std::function<std::uint32_t()> sendFence;
        std::function<void(int id)> pressed;
        std::function<void(int id)> released;
    };

    explicit X11KeyMerger(Hooks hooks) : hooks_(std::move(hooks)) {}

    // The modifier bits each keycode gives (the server's modifier mapping), and the keys that
    // were down before the first event.
    void setModifierMap(const std::array<std::uint16_t, 256>& bits) { modifierBits_ = bits; }
    void setKeysDown(const std::bitset<256>& keys) { keysDown_ = keys; }

    void corePress(Keycode key, Time time, std::uint16_t state);
    void coreRelease(Keycode key);
    void rawPress(Keycode key, Time time, bool repeat);
    void rawRelease(Keycode key);

    // The sequence number of the earliest fence that the stream has not reached yet.
    std::optional<std::uint32_t> nextFence() const;
    // The stream has reached that fence: every event written before its reply was handled.
    void fenceReached();

    // Forgets the keys down and the raw presses waiting, as when the keys are given back;
    // returns the fences that were still waiting, whose replies no one wants now.
    std::vector<std::uint32_t> forgetPresses();

    // The modifier bits of the modifier keys down now.
    std::uint16_t modifiersDown() const;

private:
    enum class Via { Core, Raw };
    struct Down {
        Keycode key;
        int id;
        Via via;
    };
    struct Waiting {
        Keycode key;
        Time time;
        int id;
        std::uint32_t fence;
        bool answered = false; // a core press of the same key and time came
        bool released = false; // the raw release came too
    };

    void act(Keycode key, Time time, int id, Via via);
    void comeUp(Keycode key, Via via);
    bool isDown(Keycode key) const;
    bool actedOn(Keycode key, Time time) const;

    Hooks hooks_;
    std::array<std::uint16_t, 256> modifierBits_{};
    std::bitset<256> keysDown_; // every key down, as the events tell
    std::vector<Down> down_;    // the taken keys whose press was acted on
    std::deque<Waiting> waiting_;
    // The last presses acted on: a late second report of one is dropped.
    std::array<std::pair<Keycode, Time>, 16> recent_{};
    std::size_t nextRecent_ = 0;
};

} // namespace platform
