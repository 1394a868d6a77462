#include "hotkeys/Hotkeys.h"

#include "controls/ControlSurface.h"
#include "platform/Dialogs.h"
#include "platform/GlobalHotkeys.h"
#include "timing/ItemCountdown.h"
#include "window/MainParts.h"

#include <QTimer>
#include <utility>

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
    case GlobalHotkeys::Grab::TakenBySystem:
        return QStringLiteral("%1: the system keeps %2 for switching to a text console; it "
                              "never reaches Tavik.")
            .arg(entry, key);
    case GlobalHotkeys::Grab::NoKeyFromDesktop:
        return QStringLiteral("%1: the desktop gave it no key; choose one in the desktop's "
                              "shortcut settings.")
            .arg(entry);
    case GlobalHotkeys::Grab::RefusedByDesktop:
        return QStringLiteral("The desktop turned Tavik's hotkeys down; they are asked for again "
                              "when the settings are read again.");
    case GlobalHotkeys::Grab::Unavailable:
    case GlobalHotkeys::Grab::Taken:
        break;
    }
    return QStringLiteral("Hotkeys are not available here: they need an X11 display, Windows, or "
                          "a Wayland desktop whose portal offers global shortcuts.");
}

// What a key does, as the desktop shows it beside the key where it lets the user choose.
QString descriptionOf(const HotkeyBinding& binding)
{
    const QString code = binding.name.section(u'.', 1);
    switch (binding.action) {
    case HotkeyBinding::Action::Row:
        return QStringLiteral("Start or resume row %1 of the board").arg(binding.row);
    case HotkeyBinding::Action::MatchClock:
        return QStringLiteral("Start, pause or resume the match clock");
    case HotkeyBinding::Action::StartItem:
        return QStringLiteral("Start the next %1 row").arg(code);
    case HotkeyBinding::Action::ResetItem:
        return QStringLiteral("Reset the %1 row started last").arg(code);
    case HotkeyBinding::Action::Undo:
        return QStringLiteral("Take back the last start of a row");
    }
    return binding.name;
}

} // namespace

Hotkeys::Hotkeys(MainParts& parts, ItemCountdown& countdown,
                 platform::GlobalHotkeysFactory makeKeys, std::function<void()> refusalCue)
    : p_(parts), countdown_(countdown), makeKeys_(std::move(makeKeys)),
      refusalCue_(std::move(refusalCue))
{
}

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
            keys_ = makeKeys_();
            keys_->setHandlers([this](int id) { pressed(id); }, [this](int id) { released(id); });
            keys_->setRetakenHandler(
                [this](const GlobalHotkeys::Grabs& grabs) { keyboardChanged(grabs); });
            keys_->setDesktopKeysHandler([this] {
                if (desktopKeysChanged_)
                    desktopKeysChanged_();
            });
        }
        // Every key is asked for, the ones that cannot be taken now too: another keyboard may
        // bring them.
        for (const HotkeyBinding& binding : section.bindings) {
            const int id = int(bindings_.size());
            keys_->describe(id, binding.name, descriptionOf(binding));
            const GlobalHotkeys::Grab grab = keys_->grab(id, binding.key);
            bindings_.push_back(binding);
            if (grab == GlobalHotkeys::Grab::Taken)
                continue;
            problems << grabProblem(grab, binding);
            // One line says it for every key.
            if (grab == GlobalHotkeys::Grab::Unavailable) {
                keys_.reset();
                bindings_.clear();
                break;
            }
        }
    }
    down_.assign(bindings_.size(), false);
    heldRow_.assign(bindings_.size(), 0);
    reportLater(problems);
    if (desktopKeysChanged_)
        desktopKeysChanged_();
}

std::vector<Hotkeys::DesktopKey> Hotkeys::desktopKeys() const
{
    std::vector<DesktopKey> keys;
    for (std::size_t id = 0; id < bindings_.size(); ++id) {
        const HotkeyBinding& binding = bindings_[id];
        const std::optional<QString> chosen = keys_ ? keys_->desktopKey(int(id)) : std::nullopt;
        keys.push_back({binding.name, binding.key, chosen.value_or(hotkeyText(binding.key)),
                        chosen.has_value()});
    }
    return keys;
}

void Hotkeys::keyboardChanged(const GlobalHotkeys::Grabs& grabs)
{
    QStringList problems;
    for (const auto& [id, grab] : grabs) {
        if (id < 0 || std::size_t(id) >= bindings_.size() || grab == GlobalHotkeys::Grab::Taken)
            continue;
        // A key that is no longer taken may never tell its release: its row is let go now.
        letGo(std::size_t(id), false);
        const QString problem = grabProblem(grab, bindings_[std::size_t(id)]);
        // The desktop's refusal is one line for every key.
        if (!problems.contains(problem))
            problems << problem;
    }
    reportLater(problems);
}

// At start-up the settings are read before the board is laid out and the match clock set: a
// box opened from inside the reading would let a key start a match that the start-up then
// resets. From the event loop the box opens over the finished window, and the keys pressed
// while it is open act on the board the coach sees.
void Hotkeys::reportLater(const QStringList& problems)
{
    if (problems.isEmpty())
        return;
    unreported_ << problems;
    if (reportDue_)
        return;
    reportDue_ = true;
    QTimer::singleShot(0, &reportContext_, [this] {
        reportDue_ = false;
        problems_.report(p_.dialogs, &p_.form, std::exchange(unreported_, {}));
    });
}

platform::Control* Hotkeys::target(const HotkeyBinding& binding) const
{
    if (binding.action == HotkeyBinding::Action::MatchClock)
        return &p_.lblMatchTimer;
    if (binding.row > p_.vars.ItemCount || std::size_t(binding.row) >= p_.board.rows.size())
        return nullptr;
    return p_.board.row(binding.row).lblItem.get();
}

platform::Control* Hotkeys::heldTarget(std::size_t id) const
{
    const HotkeyBinding& binding = bindings_[id];
    if (binding.action != HotkeyBinding::Action::StartItem)
        return target(binding);
    // A map loaded while the key was down may have put another item in its place.
    const int row = heldRow_[id];
    if (row < 1 || row > p_.vars.ItemCount || std::size_t(row) >= p_.board.rows.size() ||
        p_.board.row(row).IconIndex != binding.icon)
        return nullptr;
    return p_.board.row(row).lblItem.get();
}

bool Hotkeys::mayAct(const HotkeyBinding& binding, bool tell)
{
    if (binding.action == HotkeyBinding::Action::MatchClock ||
        binding.action == HotkeyBinding::Action::ResetItem || canTimeItems(p_))
        return true;
    if (!tell)
        return false;
    if (!refusalTold_)
        qWarning("Tavik: hotkeys: %s (%s) timed nothing: the match is %s. A row's hotkey times "
                 "its item only while the match clock runs (said once in a run).",
                 qPrintable(hotkeyText(binding.key)), qPrintable(binding.name),
                 qPrintable(p_.vars.MatchState));
    refusalTold_ = true;
    refuse();
    return false;
}

void Hotkeys::refuse()
{
    if (refusalCue_)
        refusalCue_();
}

void Hotkeys::pressed(int id)
{
    if (id < 0 || std::size_t(id) >= bindings_.size())
        return;
    const HotkeyBinding& binding = bindings_[std::size_t(id)];
    using Action = HotkeyBinding::Action;
    if (binding.action == Action::ResetItem || binding.action == Action::Undo) {
        pressedOnce(binding);
        return;
    }
    platform::Control* control = target(binding);
    if (binding.action == Action::StartItem) {
        // A map without the item has nothing for the key, as a row's key beyond the map.
        if (!mapHasItem(p_, binding.icon) || !mayAct(binding, true))
            return;
        const int row = firstIdleRowOf(p_, binding.icon);
        // Every row of the item counts already: the press is refused, heard as one.
        if (row == 0) {
            refuse();
            return;
        }
        heldRow_[std::size_t(id)] = row;
        control = p_.board.row(row).lblItem.get();
    } else if (!control || !mayAct(binding, true)) {
        return;
    }
    down_[std::size_t(id)] = true;
    control->sendMouse(platform::MouseAction::Press, Qt::LeftButton);
}

void Hotkeys::pressedOnce(const HotkeyBinding& binding)
{
    if (binding.action == HotkeyBinding::Action::Undo) {
        if (mayAct(binding, true) && countdown_.undoLastStart() == 0)
            refuse();
        return;
    }
    if (!mapHasItem(p_, binding.icon))
        return;
    const int row = countdown_.lastStartedRowOf(binding.icon);
    if (row == 0) {
        refuse();
        return;
    }
    // The right click: its press does nothing on a row, its release resets.
    p_.board.row(row).lblItem->sendMouse(platform::MouseAction::Release, Qt::RightButton);
}

void Hotkeys::released(int id)
{
    if (id >= 0 && std::size_t(id) < bindings_.size())
        letGo(std::size_t(id), true);
}

void Hotkeys::letGo(std::size_t id, bool tell)
{
    // Every press that reached the window gets its release, so a row is never left held; one
    // whose match clock stopped in the meantime is refused as a click's release would be,
    // without the box: the row stays held, as the stopped clock holds every row.
    if (!down_[id])
        return;
    down_[id] = false;
    const HotkeyBinding& binding = bindings_[id];
    platform::Control* control = heldTarget(id);
    heldRow_[id] = 0;
    if (control && mayAct(binding, tell))
        control->sendMouse(platform::MouseAction::Release, Qt::LeftButton);
}

void Hotkeys::releaseKeysDown()
{
    for (std::size_t id = 0; id < down_.size(); ++id)
        letGo(id, false);
}
