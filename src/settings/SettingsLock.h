#pragma once

#include <QDeadlineTimer>
#include <QEventLoopLocker>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QLockFile;

namespace usagecounters
{

// The lock beside a settings file, held while a copy of the program reads and replaces the
// file, so that no other copy's update falls between its read and its write.
//
// One attempt never holds up the window for longer than a frame: a lock that another running
// copy holds is simply not had this time (LockedUpdate tries again from the event loop). A
// lock that cannot be made at all (its folder cannot be written; a folder, a link to nothing
// or an unreadable file in its place) is known at once, without waiting, and said once on
// standard error; the updates then go on without it, as every copy on that file must.
class SettingsLock
{
public:
    // The longest one attempt waits for another copy: one frame of the window.
    static constexpr int OneFrameMs = 16;

    explicit SettingsLock(const QString& settingsPath, int waitMs = OneFrameMs);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    bool isLocked() const { return locked_; }
    // No lock can be made where it belongs: nobody holds it, and waiting would change nothing.
    bool cannotBeMade() const { return cannotBeMade_; }
    // Another copy that still runs holds it.
    bool isHeldByAnother() const { return !locked_ && !cannotBeMade_; }
    // While another copy holds it: that holding told apart from every other, by the holder and
    // the moment its lock file was made. Empty otherwise.
    QString holding() const;

    // The lock file of a settings file: beside the file itself, where a settings file that is
    // a link points, so copies sharing one linked file share one lock.
    static QString lockPathOf(const QString& settingsPath);

private:
    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
    bool locked_ = false;
    bool cannotBeMade_ = false;
};

// What an update does when another copy still holds the lock once the wait is over.
enum class IfStillHeld {
    // Nothing is written now: the counts it was to store stay counted in memory, and the next
    // update of the settings file stores them (the start, say, goes in with the close).
    LeaveForNextUpdate,
    // Written without the lock. For the close: the program is ending, so a count not written
    // now is lost for good, while a write beside the holder's loses one only should the holder
    // be between its own read and write at this very moment. A lock held past the wait is
    // rather the sign of a copy that is stopped or stuck on its disk.
    WriteWithoutLock,
};

// An update of the settings file under its lock that never freezes the window. The lock is
// tried at once: when it is free, or cannot be made at all, the update and then finished run
// before the constructor returns. While another running copy holds it, it is tried again from
// the event loop. One holding of the lock is waited for HoldingWaitMs at most, and all of them
// together for MaxWaitMs; then ifStillHeld decides. Copies that take the lock in turn each
// hold it for a moment, and waiting them out loses nothing; a copy that holds it for longer
// is stopped or stuck. The window stays drawn and answering all the while (at a close, it is
// already hidden).
class LockedUpdate
{
public:
    static constexpr int HoldingWaitMs = 1000;
    static constexpr int MaxWaitMs = 10000;

    LockedUpdate(const QString& settingsPath, IfStillHeld ifStillHeld, std::function<void()> update,
                 std::function<void()> finished = {});
    // An update that would be written without the lock is written now: whoever started it is
    // going, and with it the event loop that was to run it.
    ~LockedUpdate();
    LockedUpdate(const LockedUpdate&) = delete;
    LockedUpdate& operator=(const LockedUpdate&) = delete;

    // Still waiting for another copy to let go of the lock.
    bool isPending() const { return retry_.isActive(); }

private:
    // True when the update was done (or left for the next one): nothing more to try.
    bool attempt(bool lastChance);
    // Whether the wait is over, for the holding seen now.
    bool waitIsOver(const QString& holding);
    void finish();

    QString settingsPath_;
    IfStillHeld ifStillHeld_;
    std::function<void()> update_;
    std::function<void()> finished_;
    // Real time, not the window's clock: what is awaited is another process.
    QTimer retry_;
    QDeadlineTimer deadline_;
    QString holding_;
    QDeadlineTimer holdingDeadline_;
    std::optional<QEventLoopLocker> keepRunning_;
};

} // namespace usagecounters
