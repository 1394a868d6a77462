#include "platform/DiskSync.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform
{

#ifdef Q_OS_UNIX
bool syncToDisk(int fileHandle, QString* reason)
{
    int result;
    do
        result = ::fsync(fileHandle);
    while (result != 0 && errno == EINTR);
    // EINVAL: a file system (or a pipe) that cannot sync.
    if (result == 0 || errno == EINVAL)
        return true;
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void syncFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    syncToDisk(fd, nullptr);
    ::close(fd);
}
#else
// Elsewhere QSaveFile's commit flushes the file to the disk before it replaces the old one.
bool syncToDisk(int, QString*)
{
    return true;
}

void syncFolderOf(const QString&) {}
#endif

} // namespace platform
