#include "platform/FollowedFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform
{

namespace
{
#ifdef Q_OS_WIN
constexpr int OpenFlags = O_RDONLY | O_BINARY;
#else
constexpr int OpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
#endif
} // namespace

FollowedFile::~FollowedFile()
{
    close();
}

FollowedFile::Opened FollowedFile::open(const QString& path)
{
    close();
    why_.clear();
    const QByteArray name = QFile::encodeName(path);
    struct stat before {
    };
    if (::stat(name.constData(), &before) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Opened::Missing : Opened::Failed;
    // Asked before opening: opening a pipe without a writer would wait on some systems.
    if (!S_ISREG(before.st_mode))
        return Opened::NotRegular;
    const int fd = ::open(name.constData(), OpenFlags);
    if (fd < 0) {
        why_ = QString::fromLocal8Bit(std::strerror(errno));
        return errno == ENOENT ? Opened::Missing : Opened::Failed;
    }
    struct stat opened {
    };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return Opened::NotRegular;
    }
    fd_ = fd;
    device_ = static_cast<unsigned long long>(opened.st_dev);
    inode_ = static_cast<unsigned long long>(opened.st_ino);
    return Opened::Ok;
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
#ifdef Q_OS_WIN
    // Windows has no inode numbers to compare here: a file shorter than the read part is
    // taken for a new one by the size check of the caller.
    return Name::Same;
#else
    if (static_cast<unsigned long long>(now.st_dev) != device_ ||
        static_cast<unsigned long long>(now.st_ino) != inode_)
        return Name::Replaced;
    return Name::Same;
#endif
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
#ifdef Q_OS_WIN
    if (::_lseeki64(fd_, offset, SEEK_SET) < 0)
        return {};
    const int got = ::_read(fd_, data.data(), unsigned(maxBytes));
#else
    const ssize_t got = ::pread(fd_, data.data(), size_t(maxBytes), off_t(offset));
#endif
    if (got <= 0)
        return {};
    data.truncate(qsizetype(got));
    return data;
}

} // namespace platform
