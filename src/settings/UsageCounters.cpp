/*
 * Adds this window's own counts to those in the settings file, where other copies may have added
 * theirs. startFrom sets the baseline in CountsInFile, setCount writes the file's count plus the
 * distance from that baseline, and countStored moves the baseline only after a save succeeded. A
 * failed save therefore leaves the increment to be found again by the next update.
 */
#include "settings/UsageCounters.h"

#include "core/TextConversions.h"
#include "ini/IniProfile.h"

#include <algorithm>
#include <optional>

namespace usagecounters
{

namespace
{

const char* const LaunchedKey = "Launched";
const char* const TimedItemsKey = "timeditems";

// Sets the counter's key in file, read under the lock: the stored count plus this window's
// increment since its last update. The increment, to be counted as stored once the file is
// saved; none when the key could not be set.
std::optional<int> setCount(const Vars& vars, platform::ProfileFile& file, const char* key,
                            std::int16_t count, int Vars::StoredCounts::*stored)
{
    const QString section = QStringLiteral("Stats");
    std::int16_t value = count;
    int increment = 0;
    if (vars.CountsInFile) {
        const Vars::StoredCounts& known = *vars.CountsInFile;
        // With 10 known as stored, a count of 12 and 15 in the file, the increment is 2 and 17 is
        // written.
        increment = count - known.*stored;
        const auto inFile = platform::toNumber(file.value(section, QLatin1String(key)));
        value = clampedCount(inFile.value_or(known.*stored) + increment);
    }
    if (!file.setValue(section, QLatin1String(key), platform::plainNumberText(value)))
        return std::nullopt;
    return increment;
}

void countStored(Vars& vars, int increment, int Vars::StoredCounts::*stored)
{
    // The baseline moves by the increment, not to the value in the file: in the example of
    // setCount it goes from 10 to 12, not 17, because it is compared with this window's count.
    if (vars.CountsInFile)
        (*vars.CountsInFile).*stored += increment;
}

bool store(Vars& vars, const QString& settingsPath, const char* key, std::int16_t count,
           int Vars::StoredCounts::*stored)
{
    platform::ProfileFile file(settingsPath);
    const std::optional<int> increment = setCount(vars, file, key, count, stored);
    if (!increment || !file.save())
        return false;
    countStored(vars, *increment, stored);
    return true;
}

} // namespace

std::int16_t clampedCount(double number)
{
    return platform::roundToInt16Clamped(number);
}

void startFrom(Vars& vars)
{
    // One less than the count: a LaunchCount of 8 starts from 7, which leaves this start as an
    // increment of 1.
    vars.CountsInFile = Vars::StoredCounts{vars.LaunchCount - 1, vars.TimedItemCount};
}

bool startIsUnstored(const Vars& vars)
{
    return vars.CountsInFile && vars.CountsInFile->Launched != vars.LaunchCount;
}

bool storeLaunchCount(Vars& vars, const QString& settingsPath)
{
    return store(vars, settingsPath, LaunchedKey, vars.LaunchCount, &Vars::StoredCounts::Launched);
}

CountsUpdate::CountsUpdate(Vars& vars, platform::ProfileFile& settings, TimedItems timedItems)
    : vars_(vars)
{
    if (startIsUnstored(vars)) {
        launched_ =
            setCount(vars, settings, LaunchedKey, vars.LaunchCount, &Vars::StoredCounts::Launched);
        set_ = launched_.has_value();
    }
    if (timedItems == TimedItems::Store) {
        timedItems_ = setCount(vars, settings, TimedItemsKey, vars.TimedItemCount,
                               &Vars::StoredCounts::TimedItems);
        // A launch count that failed keeps this false even when the timed items are set.
        set_ = set_ && timedItems_.has_value();
    }
}

void CountsUpdate::saved()
{
    if (launched_)
        countStored(vars_, *launched_, &Vars::StoredCounts::Launched);
    if (timedItems_)
        countStored(vars_, *timedItems_, &Vars::StoredCounts::TimedItems);
    // Cleared so that a second call cannot count the same increments twice.
    launched_.reset();
    timedItems_.reset();
}

} // namespace usagecounters
