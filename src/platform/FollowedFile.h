#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QFile;

namespace platform
{

// A file that another program appends to, open for reading as it grows. Opening never waits
// (a pipe named as the file is refused, not read), and the name can be asked whether it still
// names the open file, so a file replaced or rotated under the name is noticed.
class FollowedFile
{
public:
    enum class Opened {
        Ok,
        Missing,    // nothing of that name (yet)
        NotRegular, // a pipe, a device, a socket or a folder: never read
        Failed      // there, but it cannot be opened; why() tells
    };
    enum class Name {
        Same,     // the name still leads to the open file
        Replaced, // the name leads to another file now
        Missing   // the name leads nowhere now
    };

    FollowedFile() = default;
    ~FollowedFile();
    FollowedFile(const FollowedFile&) = delete;
    FollowedFile& operator=(const FollowedFile&) = delete;

    Opened open(const QString& path);
    void close();
    bool isOpen() const;
    QString why() const { return why_; }
    // What the path names now, compared with the open file.
    Name name(const QString& path) const;
    // The open file's size now; -1 when it cannot be told.
    qint64 size() const;
    // At most maxBytes from offset; empty at the end or on an error.
    QByteArray read(qint64 offset, qint64 maxBytes);

private:
    int fd_ = -1;                  // POSIX
    std::unique_ptr<QFile> qfile_; // elsewhere
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
    QString why_;
};

} // namespace platform
