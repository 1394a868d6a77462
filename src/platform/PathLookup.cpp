/*
 * Tells an absent path from one that cannot be examined by the error the system sets; off Unix,
 * lookupProblem finds none.
 */
#include "platform/PathLookup.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#endif

namespace platform
{

bool nothingAt(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat status {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) != 0 &&
           (errno == ENOENT || errno == ENOTDIR);
#else
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
#endif
}

QString lookupProblem(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat status {
    };
    // stat follows links, so a loop of links is reported here, while a dangling one gives ENOENT
    // and counts as no problem.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 && errno != ENOENT &&
        errno != ENOTDIR)
        return QString::fromLocal8Bit(std::strerror(errno));
#else
    Q_UNUSED(path);
#endif
    return QString();
}

} // namespace platform
