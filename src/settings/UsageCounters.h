#pragma once

#include "core/modVars.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QLockFile;
namespace platform
{
class ProfileFile;
}

// The usage counters of "Stats" add up over every copy of the program that uses the same
// settings file: an update takes the lock beside the file, reads the stored count again and
// adds this window's own increment to it (the starts and timed items it has not stored yet).
// Two copies running at once so lose no start and no timed item. Every other key stays
// last-writer-wins. Counts stop at the ends of the 16-bit range.
namespace usagecounters
{

// Held while a copy reads and replaces the settings file, so that no other copy's update
// falls between its read and its write. Waits for another copy ten seconds at most, then
// goes on without the lock rather than lose the write; where no lock can be made (a folder
// that cannot be written) it goes on at once.
class SettingsLock
{
public:
    explicit SettingsLock(const QString& settingsPath);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    bool isLocked() const;
    // The lock file of a settings file: beside the file itself, where a settings file that is
    // a link points, so copies sharing one linked file share one lock.
    static QString lockPathOf(const QString& settingsPath);

private:
    std::unique_ptr<QLockFile> lock_;
};

// Start-up has read the counters into vars (LaunchCount already counting this start): that is
// this window's starting point, its own increments are counted from there.
void startFrom(Vars& vars);

// "Launched" and "timeditems" (the key text the close writes) of the settings file at
// settingsPath: the stored count plus this window's increment since its last update. A stored
// value that is missing or not a number counts as what this window last knew to be stored.
// Without a starting point the window's count is written as it is. False when the file could
// not be written; the increment is then still to be stored.
bool storeLaunchCount(Vars& vars, const QString& settingsPath);
bool storeTimedItems(Vars& vars, const QString& settingsPath);

// storeTimedItems within a save of other keys: sets "timeditems" in a copy of the settings
// file that the caller read under the SettingsLock and saves itself, so the file is read and
// replaced once. Once the save succeeded, saved() counts the increment as stored.
class TimedItemsUpdate
{
public:
    TimedItemsUpdate(Vars& vars, platform::ProfileFile& settings);
    // False when the key could not be set: the file cannot be written.
    bool isSet() const { return increment_.has_value(); }
    void saved();

private:
    Vars& vars_;
    std::optional<int> increment_;
};

// A 16-bit counter from a stored number: out of range values stop at the ends of the range.
std::int16_t clampedCount(double number);

} // namespace usagecounters
