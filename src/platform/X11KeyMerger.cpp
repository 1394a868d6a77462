#include "platform/X11KeyMerger.h"

#include <algorithm>

namespace platform
{

void X11KeyMerger::corePress(Keycode key, Time time, std::uint16_t state)
{
    keysDown_.set(key);
    for (Waiting& w : waiting_)
        if (w.key == key && w.time == time)
            w.answered = true;
    if (isDown(key) || actedOn(key, time))
        return;
    if (const int id = hooks_.idOf(key, state); id >= 0)
        act(key, time, id, Via::Core);
}

void X11KeyMerger::coreRelease(Keycode key)
{
    keysDown_.reset(key);
    comeUp(key, Via::Core);
}

void X11KeyMerger::rawPress(Keycode key, Time time, bool repeat)
{
    // The state a press comes with is the one before it, as in a core event.
    const std::uint16_t modifiers = modifiersDown();
    keysDown_.set(key);
    if (repeat || isDown(key) || actedOn(key, time))
        return;
    for (const Waiting& w : waiting_)
        if (w.key == key && !w.released)
            return;
    const int id = hooks_.idOf(key, modifiers);
    if (id < 0)
        return;
    waiting_.push_back({key, time, id, hooks_.sendFence()});
}

void X11KeyMerger::rawRelease(Keycode key)
{
    keysDown_.reset(key);
    for (Waiting& w : waiting_) {
        if (w.key == key && !w.released) {
            w.released = true;
            return;
        }
    }
    comeUp(key, Via::Raw);
}

std::optional<std::uint32_t> X11KeyMerger::nextFence() const
{
    if (waiting_.empty())
        return std::nullopt;
    return waiting_.front().fence;
}

void X11KeyMerger::fenceReached()
{
    if (waiting_.empty())
        return;
    const Waiting w = waiting_.front();
    waiting_.pop_front();
    if (w.answered || isDown(w.key))
        return;
    act(w.key, w.time, w.id, Via::Raw);
    // A press and release that both came before the fence: a whole tap.
    if (w.released)
        comeUp(w.key, Via::Raw);
}

std::vector<std::uint32_t> X11KeyMerger::forgetPresses()
{
    std::vector<std::uint32_t> fences;
    for (const Waiting& w : waiting_)
        fences.push_back(w.fence);
    waiting_.clear();
    down_.clear();
    return fences;
}

std::uint16_t X11KeyMerger::modifiersDown() const
{
    std::uint16_t bits = 0;
    for (std::size_t key = 0; key < modifierBits_.size(); ++key)
        if (modifierBits_[key] != 0 && keysDown_.test(key))
            bits |= modifierBits_[key];
    return bits;
}

void X11KeyMerger::act(Keycode key, Time time, int id, Via via)
{
    down_.push_back({key, id, via});
    recent_[nextRecent_] = {key, time};
    nextRecent_ = (nextRecent_ + 1) % recent_.size();
    // Last: the handler may run a nested event loop that comes back here.
    hooks_.pressed(id);
}

void X11KeyMerger::comeUp(Keycode key, Via via)
{
    // Matched by the key alone: its modifiers may have come up before it.
    const auto it =
        std::find_if(down_.begin(), down_.end(), [key](const Down& d) { return d.key == key; });
    if (it == down_.end() || it->via != via)
        return;
    const int id = it->id;
    down_.erase(it);
    hooks_.released(id);
}

bool X11KeyMerger::isDown(Keycode key) const
{
    return std::any_of(down_.begin(), down_.end(), [key](const Down& d) { return d.key == key; });
}

bool X11KeyMerger::actedOn(Keycode key, Time time) const
{
    // Slots not used yet hold keycode 0, which no key has.
    return std::find(recent_.begin(), recent_.end(), std::pair{key, time}) != recent_.end();
}

} // namespace platform
