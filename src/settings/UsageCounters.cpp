#include "settings/UsageCounters.h"

#include "platform/IniProfile.h"
#include "platform/TextConversions.h"

#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <map>

namespace usagecounters
{

namespace
{

// A copy holds the lock for one read and one replacement of a small file.
constexpr int LockWaitMs = 3000;

// The counts of each main window that are already in the file (or were read from it), by
// the window's variables: one entry per window, so windows in one process count apart.
struct Stored {
    int launched = 0;
    int timedItems = 0;
};
std::map<const Vars*, Stored>& storedCounts()
{
    static std::map<const Vars*, Stored> counts;
    return counts;
}

std::int16_t clampedCount(double number)
{
    return platform::roundToInt16(std::clamp(number, -32768.0, 32767.0)).value_or(0);
}

bool store(const Vars& vars, const QString& settingsPath, const char* readKey,
           const char* writtenKey, std::int16_t count, int Stored::*stored)
{
    const QString section = QStringLiteral("Stats");
    const SettingsLock lock(settingsPath);
    platform::ProfileFile file(settingsPath);
    const auto it = storedCounts().find(&vars);
    std::int16_t value = count;
    int increment = 0;
    if (it != storedCounts().end()) {
        Stored& known = it->second;
        increment = count - known.*stored;
        const auto inFile = platform::toNumber(file.value(section, QLatin1String(readKey)));
        value = clampedCount(inFile.value_or(known.*stored) + increment);
    }
    if (!file.setValue(section, QLatin1String(writtenKey), platform::plainNumberText(value)) ||
        !file.save())
        return false;
    if (it != storedCounts().end())
        it->second.*stored += increment;
    return true;
}

} // namespace

SettingsLock::SettingsLock(const QString& settingsPath)
    : lock_(std::make_unique<QLockFile>(lockPathOf(settingsPath)))
{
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

void startFrom(const Vars& vars)
{
    storedCounts()[&vars] = Stored{vars.LaunchCount - 1, vars.TimedItemCount};
}

bool storeLaunchCount(const Vars& vars, const QString& settingsPath)
{
    return store(vars, settingsPath, "Launched", "Launched", vars.LaunchCount, &Stored::launched);
}

bool storeTimedItems(const Vars& vars, const QString& settingsPath)
{
    return store(vars, settingsPath, "TimedItems", "timeditems", vars.TimedItemCount,
                 &Stored::timedItems);
}

} // namespace usagecounters
