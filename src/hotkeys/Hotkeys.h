#pragma once

#include "hotkeys/HotkeySettings.h"
#include "settings/SectionProblems.h"

#include <QString>
#include <memory>
#include <vector>

struct MainParts;
namespace platform
{
class Control;
class GlobalHotkeys;
class ProfileFile;
} // namespace platform

// The coach's global hotkeys. A row's key is the left mouse button on that row, down while
// the key is down: its press holds the row and its release starts or resumes it, through the
// row's own mouse handler. The match clock's key is a left press on the clock. Keys come from
// the settings file's "Hotkeys"; without that section no key is taken.
class Hotkeys
{
public:
    explicit Hotkeys(MainParts& parts);
    ~Hotkeys();

    // Takes the keys of the settings file, in place of those taken before, and reports the
    // entries that cannot be used; an entry is reported once in a run.
    void readSettings(const platform::ProfileFile& settings);

private:
    void pressed(int id);
    void released(int id);
    // The control whose mouse handler a binding's key goes to; nullptr for a row beyond the
    // loaded map.
    platform::Control* target(const HotkeyBinding& binding) const;
    void releaseKeysDown();

    MainParts& p_;
    std::unique_ptr<platform::GlobalHotkeys> keys_;
    std::vector<HotkeyBinding> bindings_; // the keys taken, by the id given to them
    std::vector<bool> down_;              // keys whose press reached the window
    SectionProblems problems_{QStringLiteral("Hotkeys"), QStringLiteral("hotkeys"),
                              QStringLiteral("Some hotkeys of %1 are not in use")};
};
