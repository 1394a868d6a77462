#include "support/FakeGlobalHotkeys.h"

#include <QKeySequence>

namespace
{
QKeyCombination parse(const QString& key)
{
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
        if (keyboard_->heldElsewhere.contains(key))
            return Grab::HeldElsewhere;
        if (keyboard_->missing.contains(key))
            return Grab::NotOnKeyboard;
        keyboard_->taken_.emplace_back(id, key);
        return Grab::Taken;
    }
    void releaseAll() override { keyboard_->taken_.clear(); }

    void press(int id) const { notifyPressed(id); }
    void release(int id) const { notifyReleased(id); }

private:
    std::shared_ptr<FakeKeyboard> keyboard_;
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
