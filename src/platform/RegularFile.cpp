#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform
{

namespace
{
using Outcome = FileContent::Outcome;

FileContent refused(Outcome outcome, qint64 size = 0)
{
    FileContent content;
    content.outcome = outcome;
    content.size = size;
    return content;
}

#ifdef Q_OS_UNIX
// Failed, with the reason of the system call that just failed.
FileContent failedBecauseOfErrno()
{
    const int error = errno;
    FileContent content = refused(Outcome::Failed);
    content.failure = QString::fromLocal8Bit(std::strerror(error));
    return content;
}

// Folders cannot be opened as a file at all; every other kind that is not a regular file
// is what must not be read.
Outcome kindOutcome(mode_t mode)
{
    return S_ISDIR(mode) ? Outcome::Failed : Outcome::NotRegular;
}

// Reads to the end, but never more than one byte past the limit: that byte tells a file
// that grew while it was read. The size found beforehand is only a hint (files of the
// kernel's own folders report none).
void readOpened(int fd, qint64 sizeHint, qint64 maxBytes, FileContent& content)
{
    qint64 capacity = std::min(std::max<qint64>(sizeHint, 0), maxBytes) + 1;
    qint64 total = 0;
    content.data.resize(qsizetype(capacity));
    for (;;) {
        if (total == capacity) {
            if (capacity > maxBytes)
                break;
            capacity = std::min(capacity * 2, maxBytes + 1);
            content.data.resize(qsizetype(capacity));
        }
        const ssize_t n = ::read(fd, content.data.data() + total, std::size_t(capacity - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            content.outcome = Outcome::Failed;
            content.failure = QString::fromLocal8Bit(std::strerror(errno));
            content.data.clear();
            return;
        }
        if (n == 0)
            break;
        total += n;
    }
    if (total > maxBytes) {
        content.outcome = Outcome::TooLarge;
        content.size = total;
        content.data.clear();
        return;
    }
    content.outcome = Outcome::Read;
    content.data.truncate(qsizetype(total));
}
#endif
} // namespace

FileContent readRegularFile(const QString& path, qint64 maxBytes)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat before {
    };
    if (::stat(name.constData(), &before) != 0)
        return failedBecauseOfErrno();
    if (!S_ISREG(before.st_mode))
        return refused(kindOutcome(before.st_mode));
    if (before.st_size > maxBytes)
        return refused(Outcome::TooLarge, before.st_size);

    // Without waiting: should the name have become a pipe since, opening must not block.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failedBecauseOfErrno();
    FileContent content;
    struct stat opened {
    };
    if (::fstat(fd, &opened) != 0) {
        content = failedBecauseOfErrno();
    } else if (!S_ISREG(opened.st_mode)) {
        content.outcome = kindOutcome(opened.st_mode);
    } else if (opened.st_size > maxBytes) {
        content.outcome = Outcome::TooLarge;
        content.size = opened.st_size;
    } else {
        readOpened(fd, opened.st_size, maxBytes, content);
    }
    ::close(fd);
    return content;
#else
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return refused(Outcome::Failed);
    if (!info.isFile())
        return refused(Outcome::NotRegular);
    if (info.size() > maxBytes)
        return refused(Outcome::TooLarge, info.size());
    QFile file(path);
    FileContent content;
    if (!file.open(QIODevice::ReadOnly)) {
        content.failure = file.errorString();
        return content;
    }
    content.data = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        content = refused(Outcome::Failed);
        content.failure = file.errorString();
        return content;
    }
    if (content.data.size() > maxBytes)
        return refused(Outcome::TooLarge, content.data.size());
    content.outcome = Outcome::Read;
    return content;
#endif
}

FileContent readResourceFile(const QString& path)
{
    QFile file(path);
    FileContent content;
    if (!file.open(QIODevice::ReadOnly)) {
        content.failure = file.errorString();
        return content;
    }
    content.data = file.readAll();
    content.outcome = Outcome::Read;
    return content;
}

bool isReadRefused(const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
#else
    const QFileInfo info(path);
    return info.exists() && !info.isReadable();
#endif
}

} // namespace platform
