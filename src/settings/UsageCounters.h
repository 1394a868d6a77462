#pragma once

#include "core/modVars.h"
#include "settings/SettingsLock.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace platform
{
class ProfileFile;
}

// The usage counters of "Stats" add up over every copy of the program that uses the same
// settings file: an update takes the lock beside the file (SettingsLock), reads the stored
// count again and adds this window's own increment to it (the starts and timed items it has
// not stored yet). Two copies running at once so lose no start and no timed item. An
// increment that could not be stored (the lock was held, the disk was full) stays counted in
// memory and goes in with the next update. Every other key stays last-writer-wins. Counts stop
// at the ends of the 16-bit range.
namespace usagecounters
{

// Start-up has read the counters into vars (LaunchCount already counting this start): that is
// this window's starting point, its own increments are counted from there.
void startFrom(Vars& vars);

// Whether this window's start is not in the settings file yet.
bool startIsUnstored(const Vars& vars);

// "Launched" of the settings file at settingsPath: the stored count plus this window's
// increment since its last update, under the lock that the caller holds (or that cannot be
// made). A stored value that is missing or not a number counts as what this window last knew
// to be stored. Without a starting point the window's count is written as it is. False when
// the file could not be written; the increment is then still to be stored. The close stores
// "timeditems" with its other keys (CountsUpdate).
bool storeLaunchCount(Vars& vars, const QString& settingsPath);

// The counters within a save of other keys: sets them in a copy of the settings file that the
// caller read under the SettingsLock and saves itself, so the file is read and replaced once.
// "Launched" is set only while this window's start is not stored yet, "timeditems" when asked
// for (by the close). Once the save succeeded, saved() counts the increments as stored.
class CountsUpdate
{
public:
    enum class TimedItems { Leave, Store };

    CountsUpdate(Vars& vars, platform::ProfileFile& settings, TimedItems timedItems);
    // False when a key could not be set: the file cannot be written.
    bool isSet() const { return set_; }
    void saved();

private:
    Vars& vars_;
    std::optional<int> launched_;
    std::optional<int> timedItems_;
    bool set_ = true;
};

// A 16-bit counter from a stored number: out of range values stop at the ends of the range.
std::int16_t clampedCount(double number);

} // namespace usagecounters
