/*
 * Opens a regular file and reads it in pieces at offsets the caller supplies, so the caller keeps
 * track of how far it has read. On Unix, open() stores the descriptor with the file's device and
 * inode numbers, and name() compares these with what the path leads to later. A file renamed away
 * thus stays readable while its old name reports Replaced or Missing. Elsewhere a QFile takes the
 * descriptor's place, and name() tells only whether the path exists.
 */
#include "platform/FollowedFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform
{

FollowedFile::~FollowedFile()
{
    close();
}

#ifdef Q_OS_UNIX

FollowedFile::Opened FollowedFile::open(const QString& path)
{
    close();
    why_.clear();
    const QByteArray name = QFile::encodeName(path);
    struct stat before {
    };
    if (::stat(name.constData(), &before) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Opened::Missing : Opened::Failed;
    // Asked before opening, and opened without waiting: a pipe without a writer would hold
    // the open.
    if (!S_ISREG(before.st_mode))
        return Opened::NotRegular;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why_ = QString::fromLocal8Bit(std::strerror(errno));
        return errno == ENOENT ? Opened::Missing : Opened::Failed;
    }
    struct stat opened {
    };
    // The path may have come to name something else between stat() and open(), so the type is
    // asked again of the descriptor, which stays with one file.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return Opened::NotRegular;
    }
    fd_ = fd;
    // Taken from the descriptor rather than the earlier stat(), so name() compares against the
    // file really being read.
    device_ = static_cast<unsigned long long>(opened.st_dev);
    inode_ = static_cast<unsigned long long>(opened.st_ino);
    return Opened::Ok;
}

bool FollowedFile::isOpen() const
{
    return fd_ >= 0;
}

void FollowedFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

FollowedFile::Name FollowedFile::name(const QString& path) const
{
    struct stat now {
    };
    if (::stat(QFile::encodeName(path).constData(), &now) != 0)
        return Name::Missing;
    if (static_cast<unsigned long long>(now.st_dev) != device_ ||
        static_cast<unsigned long long>(now.st_ino) != inode_)
        return Name::Replaced;
    return Name::Same;
}

qint64 FollowedFile::size() const
{
    struct stat now {
    };
    if (fd_ < 0 || ::fstat(fd_, &now) != 0)
        return -1;
    return qint64(now.st_size);
}

QByteArray FollowedFile::read(qint64 offset, qint64 maxBytes)
{
    if (fd_ < 0 || maxBytes <= 0)
        return {};
    QByteArray data(qsizetype(maxBytes), Qt::Uninitialized);
    // pread() takes the offset itself, so no call depends on a position left by another. With 100
    // bytes left and 4096 asked for, got is 100 and the buffer is cut to that.
    const ssize_t got = ::pread(fd_, data.data(), size_t(maxBytes), off_t(offset));
    if (got <= 0)
        return {};
    data.truncate(qsizetype(got));
    return data;
}

#else

// Without inode numbers a replaced file is told by its size: one shorter than the part
// already read is read from its start.
FollowedFile::Opened FollowedFile::open(const QString& path)
{
    close();
    why_.clear();
    const QFileInfo info(path);
    if (!info.exists())
        return Opened::Missing;
    if (!info.isFile())
        return Opened::NotRegular;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        why_ = file->errorString();
        return Opened::Failed;
    }
    qfile_ = std::move(file);
    return Opened::Ok;
}

bool FollowedFile::isOpen() const
{
    return qfile_ != nullptr;
}

void FollowedFile::close()
{
    qfile_.reset();
}

FollowedFile::Name FollowedFile::name(const QString& path) const
{
    return QFileInfo::exists(path) ? Name::Same : Name::Missing;
}

qint64 FollowedFile::size() const
{
    // Asked by name, so a shorter file put in its place shows here as a smaller size.
    return qfile_ ? QFileInfo(qfile_->fileName()).size() : -1;
}

QByteArray FollowedFile::read(qint64 offset, qint64 maxBytes)
{
    if (!qfile_ || !qfile_->seek(offset))
        return {};
    return qfile_->read(maxBytes);
}

#endif

} // namespace platform
