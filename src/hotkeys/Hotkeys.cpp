#include "hotkeys/Hotkeys.h"

#include "board/MainParts.h"
#include "platform/ControlSurface.h"
#include "platform/Dialogs.h"
#include "platform/GlobalHotkeys.h"

#include <QApplication>

using platform::GlobalHotkeys;

namespace
{

// Why a key could not be taken, naming the entry and its key.
QString grabProblem(GlobalHotkeys::Grab grab, const HotkeyBinding& binding)
{
    const QString key = hotkeyText(binding.key);
    const QString entry = QStringLiteral("\"%1=%2\"").arg(binding.name, key);
    switch (grab) {
    case GlobalHotkeys::Grab::HeldElsewhere:
        return QStringLiteral("%1: another program already holds %2.").arg(entry, key);
    case GlobalHotkeys::Grab::NotOnKeyboard:
        return QStringLiteral("%1: this keyboard has no key for %2.").arg(entry, key);
    case GlobalHotkeys::Grab::SameKeyAsAnother:
        return QStringLiteral("%1: %2 comes from the same keys as another hotkey.").arg(entry, key);
    case GlobalHotkeys::Grab::Unavailable:
    case GlobalHotkeys::Grab::Taken:
        break;
    }
    return QStringLiteral("Hotkeys are not available here: they need an X11 display or Windows, "
                          "and a Wayland display alone has none for other programs to use.");
}

} // namespace

Hotkeys::Hotkeys(MainParts& parts) : p_(parts) {}

Hotkeys::~Hotkeys() = default;

void Hotkeys::readSettings(const platform::ProfileFile& settings)
{
    const HotkeySection section = readHotkeySection(settings);
    // A key held down through a new reading comes up first, so no row stays held.
    releaseKeysDown();
    if (keys_)
        keys_->releaseAll();
    bindings_.clear();
    QStringList problems = section.problems;
    if (section.bindings.empty()) {
        keys_.reset();
    } else {
        if (!keys_) {
            keys_ = platform::createGlobalHotkeys();
            keys_->setHandlers([this](int id) { pressed(id); }, [this](int id) { released(id); });
        }
        for (const HotkeyBinding& binding : section.bindings) {
            const GlobalHotkeys::Grab grab = keys_->grab(int(bindings_.size()), binding.key);
            if (grab == GlobalHotkeys::Grab::Taken) {
                bindings_.push_back(binding);
                continue;
            }
            problems << grabProblem(grab, binding);
            // One line says it for every key.
            if (grab == GlobalHotkeys::Grab::Unavailable)
                break;
        }
        if (bindings_.empty())
            keys_.reset();
    }
    down_.assign(bindings_.size(), false);
    problems_.report(p_.dialogs, &p_.form, problems);
}

platform::Control* Hotkeys::target(const HotkeyBinding& binding) const
{
    if (binding.row == 0)
        return &p_.lblMatchTimer;
    if (binding.row > p_.vars.ItemCount || std::size_t(binding.row) >= p_.board.rows.size())
        return nullptr;
    return p_.board.row(binding.row).lblItem.get();
}

void Hotkeys::pressed(int id)
{
    if (id < 0 || std::size_t(id) >= bindings_.size())
        return;
    // While a modal window is open the mouse cannot reach the main window; nor can a key.
    if (QApplication::activeModalWidget())
        return;
    platform::Control* control = target(bindings_[std::size_t(id)]);
    if (!control)
        return;
    down_[std::size_t(id)] = true;
    control->sendMouse(platform::MouseAction::Press, Qt::LeftButton);
}

void Hotkeys::released(int id)
{
    // Every press that reached the window gets its release, so a row is never left held.
    if (id < 0 || std::size_t(id) >= bindings_.size() || !down_[std::size_t(id)])
        return;
    down_[std::size_t(id)] = false;
    if (platform::Control* control = target(bindings_[std::size_t(id)]))
        control->sendMouse(platform::MouseAction::Release, Qt::LeftButton);
}

void Hotkeys::releaseKeysDown()
{
    for (std::size_t id = 0; id < down_.size(); ++id)
        if (down_[id])
            released(int(id));
}
