#pragma once

#include "hotkeys/HotkeySettings.h"
#include "platform/GlobalHotkeys.h"
#include "settings/SectionProblems.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct MainParts;
class ItemCountdown;
namespace platform
{
class Control;
class ProfileFile;
} // namespace platform

// The coach's global hotkeys. A row's key is the left mouse button on that row, down while
// the key is down: its press holds the row and its release starts or resumes it, through the
// row's own mouse handler. The match clock's key is a left press on the clock. An item's key
// ("Item.RA") is a row's key on the first row of that item, in the order of the map, that is
// not counting (idle, or flashing because its item is back), chosen at the press: a second
// press takes the next one. An item's reset key ("Reset.RA") is the right click on the row of
// that item started last whose countdown is under way, and "Undo" takes back the last start
// of a row (ItemCountdown::undoLastStart); both act on the press. Keys come from
// the settings file's "Hotkeys"; without that section no key is taken. When the keyboard
// changes (X11: another layout or key map) the platform takes the keys again, and one that can
// no longer be taken is reported as at the reading.
//
// A key never opens a box and is never held back by one: the coach's eyes are on the game,
// where a box would take the focus or hide behind it. So a row's key while the match clock is
// not running does nothing on the board, where a click would show "Cannot time items now !";
// it plays the refusal cue instead, and says why on standard error once in a run. Keys act
// while any window of the program is open, as they do while any other program has the focus.
class Hotkeys
{
public:
    // makeKeys gives the desktop's keys, once the settings first name one; refusalCue plays the
    // cue of a refused row key (it plays nothing while the sounds are off).
    Hotkeys(MainParts& parts, ItemCountdown& countdown, platform::GlobalHotkeysFactory makeKeys,
            std::function<void()> refusalCue);
    ~Hotkeys();

    // Takes the keys of the settings file, in place of those taken before, and reports the
    // entries that cannot be used; an entry is reported once in a run. The report's box opens
    // once the reading of the settings is over, from the event loop (see reportLater).
    void readSettings(const platform::ProfileFile& settings);

    // A key in use and the key the desktop gives it: where the program takes the keys itself
    // (X11, Windows) the key of the settings; where the desktop binds them (its portal, in a
    // Wayland session) the desktop's own description of the key it chose, empty while it has
    // given none.
    struct DesktopKey {
        QString name; // the entry's name, as the program spells it ("Item.RA")
        QKeyCombination key;
        QString onDesktop;
        bool chosenByDesktop = false;
    };
    // The keys asked for now (each usable entry of the settings, a key another program holds
    // too), in the order of the file.
    std::vector<DesktopKey> desktopKeys() const;
    // Runs when desktopKeys() changes: a new reading, or the desktop's answer or choice.
    void setDesktopKeysChanged(std::function<void()> changed)
    {
        desktopKeysChanged_ = std::move(changed);
    }

private:
    // The keys were taken again for a changed keyboard: those that no longer can be are
    // reported in the words of the reading.
    void keyboardChanged(const platform::GlobalHotkeys::Grabs& grabs);
    void pressed(int id);
    void released(int id);
    // Lets a key that is down come up; tell: whether a refused release is told as one.
    void letGo(std::size_t id, bool tell);
    // The control whose mouse handler a row's or the clock's key goes to; nullptr for a row
    // beyond the loaded map.
    platform::Control* target(const HotkeyBinding& binding) const;
    // The row a key held down acts on, chosen at its press; nullptr when it is gone.
    platform::Control* heldTarget(std::size_t id) const;
    // The press of a key that acts at once: an item's reset, or Undo.
    void pressedOnce(const HotkeyBinding& binding);
    void refuse();
    // Whether the binding's key may act now; a row's key is refused while items cannot be
    // timed, and the refusal is told when tell is true.
    bool mayAct(const HotkeyBinding& binding, bool tell);
    void releaseKeysDown();
    void reportLater(const QStringList& problems);

    MainParts& p_;
    ItemCountdown& countdown_;
    platform::GlobalHotkeysFactory makeKeys_;
    std::function<void()> refusalCue_;
    std::function<void()> desktopKeysChanged_;
    std::unique_ptr<platform::GlobalHotkeys> keys_;
    std::vector<HotkeyBinding> bindings_; // the keys asked for, by the id given to them
    std::vector<bool> down_;              // keys whose press reached the window
    std::vector<int> heldRow_;            // by key: the row an item's key went down on
    bool refusalTold_ = false;
    SectionProblems problems_{QStringLiteral("Hotkeys"), QStringLiteral("Hotkeys"),
                              QStringLiteral("hotkeys"),
                              QStringLiteral("Some hotkeys of %1 are not in use")};
    QStringList unreported_;
    bool reportDue_ = false;
    QObject reportContext_; // the report waiting for the event loop goes with this object
};
