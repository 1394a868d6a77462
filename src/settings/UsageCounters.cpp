#include "settings/UsageCounters.h"

#include "platform/IniProfile.h"
#include "platform/TextConversions.h"

#include <QFileInfo>
#include <QLockFile>
#include <algorithm>

namespace usagecounters
{

namespace
{

// A copy holds the lock for one read and one replacement of a small file.
constexpr int LockWaitMs = 3000;

std::int16_t clampedCount(double number)
{
    return platform::roundToInt16(std::clamp(number, -32768.0, 32767.0)).value_or(0);
}

bool store(Vars& vars, const QString& settingsPath, const char* readKey, const char* writtenKey,
           std::int16_t count, int Vars::StoredCounts::*stored)
{
    const QString section = QStringLiteral("Stats");
    const SettingsLock lock(settingsPath);
    platform::ProfileFile file(settingsPath);
    std::int16_t value = count;
    int increment = 0;
    if (vars.CountsInFile) {
        Vars::StoredCounts& known = *vars.CountsInFile;
        increment = count - known.*stored;
        const auto inFile = platform::toNumber(file.value(section, QLatin1String(readKey)));
        value = clampedCount(inFile.value_or(known.*stored) + increment);
    }
    if (!file.setValue(section, QLatin1String(writtenKey), platform::plainNumberText(value)) ||
        !file.save())
        return false;
    if (vars.CountsInFile)
        (*vars.CountsInFile).*stored += increment;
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

void startFrom(Vars& vars)
{
    vars.CountsInFile = Vars::StoredCounts{vars.LaunchCount - 1, vars.TimedItemCount};
}

bool storeLaunchCount(Vars& vars, const QString& settingsPath)
{
    return store(vars, settingsPath, "Launched", "Launched", vars.LaunchCount,
                 &Vars::StoredCounts::Launched);
}

bool storeTimedItems(Vars& vars, const QString& settingsPath)
{
    return store(vars, settingsPath, "TimedItems", "timeditems", vars.TimedItemCount,
                 &Vars::StoredCounts::TimedItems);
}

} // namespace usagecounters
