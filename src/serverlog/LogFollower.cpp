/*
 * Reads what a file has gained since the last look and cuts it into lines. File events and the
 * poll timer both lead to check(), which opens or reopens the file and calls readMore(); that
 * passes a chunk to take(), and endLine() keeps or drops each finished line. offset_, partial_ and
 * skipping_ describe the file now open and are reset together. FollowerThread runs all this on its
 * own thread and delivers the results through queued signals.
 */
#include "serverlog/LogFollower.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QThread>
#include <QTimer>

namespace
{
// Bits of told_, so the values must stay distinct powers of two.
enum Told : unsigned {
    NotRegular = 1,
    Unreadable = 2,
    TooLong = 4,
    NotText = 8,
};

// Text is what a log line may hold: printable bytes, 8-bit ones and tabs. Any other control
// byte (a NUL from a file cut and extended, binary data) is none.
bool isText(QByteArrayView line)
{
    for (const char c : line) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test for control
        // bytes.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t' && u != '\r')
            return false;
        if (u == 0x7f)
            return false;
    }
    return true;
}
} // namespace

LogFollower::LogFollower(QString path, int pollMs) : path_(std::move(path)), pollMs_(pollMs) {}

LogFollower::~LogFollower() = default;

void LogFollower::begin()
{
    // Watcher and timer are made here and not in the constructor, so that they belong to the
    // thread whose event loop serves them.
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { check(); });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { check(); });
    poll_ = new QTimer(this);
    connect(poll_, &QTimer::timeout, this, [this] { check(); });
    poll_->start(pollMs_);
    openFile(true);
    watch();
}

void LogFollower::watch()
{
    // The folder tells of a file made or renamed; the file of its growth. A file made anew
    // must be watched anew.
    const QString folder = QFileInfo(path_).absolutePath();
    // Qt stops watching a path that was removed or renamed, so this is called again after a
    // reopening; the tests keep a path from being added twice.
    if (!watcher_->directories().contains(folder) && QFileInfo(folder).isDir())
        watcher_->addPath(folder);
    if (file_.isOpen() && !watcher_->files().contains(path_))
        watcher_->addPath(path_);
}

void LogFollower::tellOnce(int which, const QString& text)
{
    // The bits are not cleared again, so each kind of problem is told once in the follower's life,
    // even if the file is replaced.
    if (told_ & unsigned(which))
        return;
    told_ |= unsigned(which);
    emit problem(text, which == NotRegular || which == Unreadable);
}

void LogFollower::openFile(bool fromEnd)
{
    partial_.clear();
    skipping_ = false;
    offset_ = 0;
    const QString shown = QDir::toNativeSeparators(path_);
    switch (file_.open(path_)) {
    case platform::FollowedFile::Opened::Ok:
        // A negative size counts as 0, so offset_ is a valid position.
        offset_ = fromEnd ? std::max<qint64>(file_.size(), 0) : 0;
        break;
    // Not a problem to tell: check() tries again at the next event or poll.
    case platform::FollowedFile::Opened::Missing:
        break;
    case platform::FollowedFile::Opened::NotRegular:
        tellOnce(NotRegular, QStringLiteral("%1 is not an ordinary file (a pipe, a device or a "
                                            "folder); it is not read.")
                                 .arg(shown));
        break;
    case platform::FollowedFile::Opened::Failed:
        tellOnce(Unreadable, QStringLiteral("%1 cannot be read: %2.").arg(shown, file_.why()));
        break;
    }
}

void LogFollower::check()
{
    if (!file_.isOpen()) {
        // It appeared since: it is new, and read from its start.
        openFile(false);
        if (file_.isOpen())
            watch();
    } else if (file_.name(path_) == platform::FollowedFile::Name::Replaced) {
        // Rotated or written anew: what the old file still had comes first.
        readMore();
        openFile(false);
        watch();
    }
    readMore();
}

void LogFollower::readMore()
{
    if (!file_.isOpen())
        return;
    const qint64 size = file_.size();
    if (size < offset_) {
        // Cut short: what is there now is new.
        offset_ = 0;
        partial_.clear();
        skipping_ = false;
    }
    if (size <= offset_)
        return;
    // Growth of 600 KiB is read in turns of 256, 256 and 88 KiB.
    const QByteArray chunk = file_.read(offset_, std::min(size - offset_, ReadChunk));
    // offset_ has not moved yet, so the same bytes are tried again at the next check.
    if (chunk.isEmpty())
        return;
    offset_ += chunk.size();
    QList<QByteArray> lines;
    take(chunk, lines);
    if (!lines.isEmpty())
        emit linesRead(lines);
    // moreDue_ keeps one follow-up waiting at a time, even when check() calls readMore() in
    // between.
    if (offset_ < size && !moreDue_) {
        // The rest after the events waiting, so a huge burst never holds the thread.
        moreDue_ = true;
        QTimer::singleShot(0, this, [this] {
            moreDue_ = false;
            readMore();
        });
    }
}

void LogFollower::take(QByteArrayView chunk, QList<QByteArray>& lines)
{
    // With "12:0" in partial_, the chunk "5 Exit:\n12:" ends the line "12:05 Exit:" and leaves
    // "12:" for the next chunk.
    while (!chunk.isEmpty()) {
        const qsizetype end = chunk.indexOf('\n');
        const QByteArrayView part = end < 0 ? chunk : chunk.first(end);
        if (!skipping_) {
            // Tested before appending, so partial_ stays within the limit however long the line
            // grows; a line of exactly MaxLineBytes is kept.
            if (partial_.size() + part.size() > MaxLineBytes) {
                skipping_ = true;
                partial_.clear();
                tellOnce(TooLong, QStringLiteral("A line of %1 is longer than %2 KiB; it is "
                                                 "skipped (and so is any other).")
                                      .arg(QDir::toNativeSeparators(path_))
                                      .arg(MaxLineBytes / 1024));
            } else {
                partial_ += part;
            }
        }
        if (end < 0)
            return;
        endLine(lines);
        chunk = chunk.sliced(end + 1);
    }
}

void LogFollower::endLine(QList<QByteArray>& lines)
{
    // The line end closes the dropped line, and the next one is collected normally.
    if (skipping_) {
        skipping_ = false;
        return;
    }
    // Emptied before the text test, so a refused line leaves nothing in front of the next.
    QByteArray line = std::exchange(partial_, {});
    if (line.endsWith('\r'))
        line.chop(1);
    if (!isText(line)) {
        tellOnce(NotText, QStringLiteral("A line of %1 holds bytes that are not text; it is "
                                         "skipped (and so is any other).")
                              .arg(QDir::toNativeSeparators(path_)));
        return;
    }
    lines.append(line);
}

FollowerThread::FollowerThread(const QString& path, int pollMs, QObject* receiver, Lines lines,
                               Problem problem)
    : thread_(std::make_unique<QThread>())
{
    thread_->setObjectName(QStringLiteral("server log"));
    follower_ = new LogFollower(path, pollMs);
    // The follower has no parent, since Qt does not move an object that has one. The move and the
    // connections come before start(), so begin() runs on the new thread and its first signals
    // find their receiver.
    follower_->moveToThread(thread_.get());
    QObject::connect(follower_, &LogFollower::linesRead, receiver, std::move(lines),
                     Qt::QueuedConnection);
    QObject::connect(follower_, &LogFollower::problem, receiver, std::move(problem),
                     Qt::QueuedConnection);
    LogFollower* follower = follower_;
    QObject::connect(thread_.get(), &QThread::started, follower_,
                     [follower] { follower->begin(); });
    thread_->start();
}

FollowerThread::~FollowerThread()
{
    // The follower's watcher and timers belong to its thread: they go there.
    LogFollower* follower = follower_;
    // Must come before quit(): once the event loop has ended, the deletion would not run and this
    // call would wait without end. For the same reason the destructor must not run on the
    // follower's own thread.
    QMetaObject::invokeMethod(
        follower_, [follower] { delete follower; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}
