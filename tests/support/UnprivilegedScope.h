#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <sys/types.h>
#include <unistd.h>

// Root writes and deletes regardless of permissions, and the test command runs as root, so a
// test of what a read-only folder or file does to the program runs that step in this scope: as
// root, the folder (with everything in it) is handed to the user "nobody" and the process acts
// as that user until the scope ends; as any other user nothing changes. Permissions set on the
// folder or its files before or inside the scope then mean what they say.
class UnprivilegedScope
{
public:
    static constexpr uid_t NobodyUser = 65534;
    static constexpr gid_t NobodyGroup = 65534;

    explicit UnprivilegedScope(const QString& folder)
    {
        if (::geteuid() != 0)
            return;
        handOver(folder);
        // Real and effective ids both, as access() asks with the real one; the saved id stays
        // root's, so the scope can take root's rights back.
        dropped_ = ::setresgid(NobodyGroup, NobodyGroup, 0) == 0 &&
                   ::setresuid(NobodyUser, NobodyUser, 0) == 0;
        // Being able to enter the folder proves the switch and a reachable path.
        ok_ = dropped_ && ::access(QFile::encodeName(folder).constData(), X_OK) == 0;
    }
    ~UnprivilegedScope()
    {
        if (dropped_) {
            [[maybe_unused]] const int user = ::setresuid(0, 0, 0);
            [[maybe_unused]] const int group = ::setresgid(0, 0, 0);
        }
    }
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

    // False when the switch to an unprivileged user did not work out.
    bool ok() const { return ok_; }

private:
    static void handOver(const QString& folder)
    {
        [[maybe_unused]] int result =
            ::lchown(QFile::encodeName(folder).constData(), NobodyUser, NobodyGroup);
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            result = ::lchown(QFile::encodeName(it.next()).constData(), NobodyUser, NobodyGroup);
    }

    bool dropped_ = false;
    bool ok_ = true;
};
