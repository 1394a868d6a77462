#pragma once

#include "platform/FollowedFile.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QFileSystemWatcher;
class QThread;
class QTimer;

// Follows a log file that another program appends to, on a thread of its own, so the window
// never waits on the file (a slow network folder, a burst of a thousand lines). At the start
// it reads from the file's end: what was written before is history. Each whole line is handed
// on without its line end; a half-written last line waits for its end. A file that is cut
// short, or replaced under its name (rotated, written anew), is read from its new start; a
// file that is not there yet is waited for and read from its start. A line longer than
// MaxLineBytes, or one with bytes that are no text, is skipped, and said once.
// The file system's change events wake it; a poll beside them catches what they miss (editors
// that write a new file, network folders that send no events).
class LogFollower : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 MaxLineBytes = qint64(64) * 1024;
    // How much one turn of the thread reads before it lets other events in.
    static constexpr qint64 ReadChunk = qint64(256) * 1024;

    LogFollower(QString path, int pollMs);
    ~LogFollower() override;

    // Called on the follower's thread.
    void begin();

signals:
    void linesRead(const QList<QByteArray>& lines);
    // aboutFile: the file itself cannot be followed (rather than one of its lines).
    void problem(const QString& text, bool aboutFile);

private:
    void check();
    void openFile(bool fromEnd);
    void readMore();
    void take(QByteArrayView chunk, QList<QByteArray>& lines);
    void endLine(QList<QByteArray>& lines);
    void tellOnce(int which, const QString& text);
    void watch();

    QString path_;
    int pollMs_;
    platform::FollowedFile file_;
    qint64 offset_ = 0;
    QByteArray partial_;
    bool skipping_ = false; // the line under way is too long: dropped up to its end
    bool moreDue_ = false;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* poll_ = nullptr;
    unsigned told_ = 0;
};

// Runs a LogFollower on its own thread and hands its lines and problems to the thread that
// made it.
class FollowerThread
{
public:
    using Lines = std::function<void(const QList<QByteArray>&)>;
    using Problem = std::function<void(const QString&, bool aboutFile)>;

    FollowerThread(const QString& path, int pollMs, QObject* receiver, Lines lines,
                   Problem problem);
    ~FollowerThread();
    FollowerThread(const FollowerThread&) = delete;
    FollowerThread& operator=(const FollowerThread&) = delete;

private:
    std::unique_ptr<QThread> thread_;
    LogFollower* follower_ = nullptr;
};
