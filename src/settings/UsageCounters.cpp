#include "settings/UsageCounters.h"

#include "platform/IniProfile.h"
#include "platform/TextConversions.h"

#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <optional>

namespace usagecounters
{

namespace
{

// A copy holds the lock for one read and one synced replacement of a small file, which a busy
// disk can stretch to seconds. A lock whose holder has died is taken over at once, so the wait
// is only ever for a copy that is still working.
constexpr int LockWaitMs = 10000;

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
    if (vars.CountsInFile)
        (*vars.CountsInFile).*stored += increment;
}

bool store(Vars& vars, const QString& settingsPath, const char* key, std::int16_t count,
           int Vars::StoredCounts::*stored)
{
    const SettingsLock lock(settingsPath);
    platform::ProfileFile file(settingsPath);
    const std::optional<int> increment = setCount(vars, file, key, count, stored);
    if (!increment || !file.save())
        return false;
    countStored(vars, *increment, stored);
    return true;
}

const char* const TimedItemsKey = "timeditems";

} // namespace

std::int16_t clampedCount(double number)
{
    return platform::roundToInt16(std::clamp(number, -32768.0, 32767.0)).value_or(0);
}

SettingsLock::SettingsLock(const QString& settingsPath)
    : lock_(std::make_unique<QLockFile>(lockPathOf(settingsPath)))
{
    // No settings file, no lock: an empty path would name a lock in the current folder.
    if (!settingsPath.isEmpty())
        lock_->tryLock(LockWaitMs);
}

SettingsLock::~SettingsLock() = default;

bool SettingsLock::isLocked() const
{
    return lock_->isLocked();
}

QString SettingsLock::lockPathOf(const QString& settingsPath)
{
    const QString target = QFileInfo(settingsPath).canonicalFilePath();
    return (target.isEmpty() ? settingsPath : target) + QStringLiteral(".lock");
}

void startFrom(Vars& vars)
{
    vars.CountsInFile = Vars::StoredCounts{vars.LaunchCount - 1, vars.TimedItemCount};
}

bool storeLaunchCount(Vars& vars, const QString& settingsPath)
{
    return store(vars, settingsPath, "Launched", vars.LaunchCount, &Vars::StoredCounts::Launched);
}

bool storeTimedItems(Vars& vars, const QString& settingsPath)
{
    return store(vars, settingsPath, TimedItemsKey, vars.TimedItemCount,
                 &Vars::StoredCounts::TimedItems);
}

TimedItemsUpdate::TimedItemsUpdate(Vars& vars, platform::ProfileFile& settings)
    : vars_(vars), increment_(setCount(vars, settings, TimedItemsKey, vars.TimedItemCount,
                                       &Vars::StoredCounts::TimedItems))
{
}

void TimedItemsUpdate::saved()
{
    if (increment_)
        countStored(vars_, *increment_, &Vars::StoredCounts::TimedItems);
    increment_.reset();
}

} // namespace usagecounters
