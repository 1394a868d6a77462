/*
 * Plays the global hotkey backend for tests, against a keyboard object that the test controls.
 * Grab requests are judged by the keyboard's lists, and granted ones are recorded there with their
 * ids. In the other direction, a key pressed by the test is looked up to its id and handed to the
 * live backend, which notifies through its base class. The backend shares ownership of the
 * keyboard, while the keyboard holds only a plain pointer back, set and cleared by the backend's
 * constructor and destructor.
 */
#include "support/FakeGlobalHotkeys.h"

#include <QKeySequence>

namespace
{
QKeyCombination parse(const QString& key)
{
    // Only the first combination counts: "Ctrl+A, Ctrl+B" gives Ctrl+A.
    return QKeySequence::fromString(key, QKeySequence::PortableText)[0];
}
} // namespace

class FakeGlobalHotkeys : public platform::GlobalHotkeys
{
public:
    explicit FakeGlobalHotkeys(std::shared_ptr<FakeKeyboard> keyboard)
        : keyboard_(std::move(keyboard))
    {
        keyboard_->live_ = this;
        ++keyboard_->backendsMade;
    }
    ~FakeGlobalHotkeys() override
    {
        keyboard_->taken_.clear();
        keyboard_->live_ = nullptr;
    }

    Grab grab(int id, QKeyCombination key) override
    {
        if (!keyboard_->available)
            return Grab::Unavailable;
        // Remembered before the outcome is known, so a refused key is tried again by retakeAll and
        // may then succeed. A request made while unavailable is not remembered.
        asked_.emplace_back(id, key);
        return take(id, key);
    }
    void releaseAll() override
    {
        keyboard_->taken_.clear();
        asked_.clear();
    }

    void retakeAll()
    {
        keyboard_->taken_.clear();
        Grabs grabs;
        for (const auto& [id, key] : asked_)
            grabs.emplace_back(id, take(id, key));
        // Sent once, after all keys are retried, so the keyboard's record is already complete when
        // the results arrive.
        notifyRetaken(grabs);
    }

    void press(int id) const { notifyPressed(id); }
    void release(int id) const { notifyReleased(id); }

private:
    Grab take(int id, QKeyCombination key)
    {
        // The order decides for a key in several lists: held elsewhere comes before missing, and
        // missing before system.
        if (keyboard_->heldElsewhere.contains(key))
            return Grab::HeldElsewhere;
        if (keyboard_->missing.contains(key))
            return Grab::NotOnKeyboard;
        if (keyboard_->system.contains(key))
            return Grab::TakenBySystem;
        keyboard_->taken_.emplace_back(id, key);
        return Grab::Taken;
    }

    std::shared_ptr<FakeKeyboard> keyboard_;
    std::vector<std::pair<int, QKeyCombination>> asked_;
};

QList<QKeyCombination> FakeKeyboard::taken() const
{
    QList<QKeyCombination> keys;
    for (const auto& [id, key] : taken_)
        keys << key;
    return keys;
}

bool FakeKeyboard::holds(const QString& key) const
{
    return idOf(key) >= 0;
}

int FakeKeyboard::idOf(const QString& key) const
{
    const QKeyCombination wanted = parse(key);
    for (const auto& [id, k] : taken_)
        if (k == wanted)
            return id;
    // No match is told by -1, so callers rely on ids being zero or more.
    return -1;
}

bool FakeKeyboard::press(const QString& key)
{
    const int id = idOf(key);
    if (id < 0 || !live_)
        return false;
    live_->press(id);
    return true;
}

bool FakeKeyboard::changeKeyboard()
{
    if (!live_)
        return false;
    live_->retakeAll();
    return true;
}

bool FakeKeyboard::release(const QString& key)
{
    const int id = idOf(key);
    if (id < 0 || !live_)
        return false;
    live_->release(id);
    return true;
}

std::unique_ptr<platform::GlobalHotkeys>
FakeKeyboard::makeFor(std::shared_ptr<FakeKeyboard> keyboard)
{
    return std::make_unique<FakeGlobalHotkeys>(std::move(keyboard));
}
