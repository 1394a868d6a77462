#include "settings/SettingsLock.h"

#include "platform/RegularFile.h"
#include "platform/SettingsLocation.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <optional>

namespace usagecounters
{

namespace
{

// A copy holds the lock for one read and one synced replacement of a small file. The lock
// of a copy that has died is taken over at once, and that of a copy still running on this
// machine never is; this age only decides when a lock file whose holder cannot be checked
// (written by another machine, or cut short) counts as left behind.
constexpr int StaleLockMs = 10000;

// How often a lock held by another copy is tried again: its holder needs a few milliseconds.
constexpr int RetryMs = 20;

// Why no lock can ever be made at lockPath, after an attempt failed with error; nothing when
// another copy may be holding it.
std::optional<QString> whyNoLock(QLockFile::LockError error, const QString& lockPath)
{
    const QFileInfo place(lockPath);
    switch (error) {
    case QLockFile::NoError:
        return std::nullopt;
    case QLockFile::PermissionError:
        return QStringLiteral("its folder cannot be written");
    case QLockFile::UnknownError:
        return QFileInfo(place.absolutePath()).isDir() ? QStringLiteral("it cannot be written")
                                                       : QStringLiteral("its folder is missing");
    case QLockFile::LockFailedError:
        break;
    }
    // Something is in the lock's place. A lock file of a copy is a readable regular file; what
    // is not can never be taken over, so waiting for it would last for ever.
    if (place.isSymLink() && !place.exists())
        return QStringLiteral("it is a link to nothing");
    if (place.isDir())
        return QStringLiteral("it is a folder");
    if (place.exists() && !place.isFile())
        return QStringLiteral("it is not a file");
    if (platform::isReadRefused(lockPath))
        return QStringLiteral("it cannot be read, so its holder cannot be told");
    return std::nullopt;
}

void sayOnce(const QString& lockPath, const QString& why)
{
    // Every update tries the lock again; the coach needs to hear about it once.
    static QSet<QString> said;
    if (said.contains(lockPath) || platform::settingsProblemTold())
        return;
    said.insert(lockPath);
    qWarning().noquote() << QStringLiteral("Tavik: usage counters: the lock file %1 cannot be "
                                           "made (%2); starts and timed items are stored "
                                           "without it.")
                                .arg(QDir::toNativeSeparators(lockPath), why);
}

} // namespace

SettingsLock::SettingsLock(const QString& settingsPath, int waitMs)
    : lockPath_(lockPathOf(settingsPath)), lock_(std::make_unique<QLockFile>(lockPath_))
{
    lock_->setStaleLockTime(StaleLockMs);
    locked_ = lock_->tryLock(0);
    if (locked_)
        return;
    if (const auto why = whyNoLock(lock_->error(), lockPath_)) {
        cannotBeMade_ = true;
        sayOnce(lockPath_, *why);
        return;
    }
    if (waitMs > 0)
        locked_ = lock_->tryLock(waitMs);
}

SettingsLock::~SettingsLock() = default;

QString SettingsLock::lockPathOf(const QString& settingsPath)
{
    const QString target = QFileInfo(settingsPath).canonicalFilePath();
    return (target.isEmpty() ? settingsPath : target) + QStringLiteral(".lock");
}

QString SettingsLock::holding() const
{
    if (!isHeldByAnother())
        return {};
    qint64 pid = 0;
    QString host;
    QString program;
    // A lock file still being written by its holder has nothing to read yet: its moment alone
    // tells it apart.
    lock_->getLockInfo(&pid, &host, &program);
    const QDateTime made = QFileInfo(lockPath_).lastModified();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::number(pid), host, program, QString::number(made.toMSecsSinceEpoch()));
}

LockedUpdate::LockedUpdate(const QString& settingsPath, IfStillHeld ifStillHeld,
                           std::function<void()> update, std::function<void()> finished)
    : settingsPath_(settingsPath), ifStillHeld_(ifStillHeld), update_(std::move(update)),
      finished_(std::move(finished))
{
    retry_.setInterval(RetryMs);
    QObject::connect(&retry_, &QTimer::timeout, &retry_, [this] {
        if (attempt(false)) {
            retry_.stop();
            keepRunning_.reset();
            finish();
        }
    });
    deadline_.setRemainingTime(MaxWaitMs);
    if (attempt(false)) {
        finish();
        return;
    }
    // The application would end with its last window, cutting the wait short.
    if (ifStillHeld_ == IfStillHeld::WriteWithoutLock)
        keepRunning_.emplace();
    retry_.start();
}

LockedUpdate::~LockedUpdate()
{
    if (isPending() && ifStillHeld_ == IfStillHeld::WriteWithoutLock)
        attempt(true);
}

bool LockedUpdate::waitIsOver(const QString& holding)
{
    if (holding != holding_) {
        holding_ = holding;
        holdingDeadline_.setRemainingTime(HoldingWaitMs);
    }
    return holdingDeadline_.hasExpired() || deadline_.hasExpired();
}

bool LockedUpdate::attempt(bool lastChance)
{
    const SettingsLock lock(settingsPath_, 0);
    if (lock.isHeldByAnother() && !waitIsOver(lock.holding()) && !lastChance)
        return false;
    if (!lock.isHeldByAnother() || ifStillHeld_ == IfStillHeld::WriteWithoutLock)
        update_();
    return true;
}

void LockedUpdate::finish()
{
    // Taken out first: finishing may end the window that owns this update.
    const std::function<void()> finished = std::move(finished_);
    finished_ = nullptr;
    if (finished)
        finished();
}

} // namespace usagecounters
