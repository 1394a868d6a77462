#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Our own INI profile functions, one key per call, working on a file by its full path.
// The file is 8-bit text read and written as Latin-1, so every byte survives; section and key
// names are matched regardless of letter case. Nothing is kept between calls.
namespace platform
{

// The value of one key, blanks around it removed and cut to 254 characters; empty when the
// file, the section or the key is missing. Never creates the file.
QString readProfileString(const QString& path, const QString& section, const QString& key);

// Replaces the key's value in place (everything after the line's "="), or adds the key at the
// end of its section, or the section at the end of the file, or creates the file. Every other
// line stays byte for byte, a byte-order mark at the start included. The file is replaced
// atomically. False when the write could not be done; the file then holds what it held before.
bool writeProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value);

// Whether a value can be stored and read back as it is: one line of 8-bit (Latin-1) text.
bool isStorableText(QStringView text);

// Replaces a file with the given bytes through a temporary file, which takes the file's place
// only once every byte has been written and synced to the disk: a crash or a full disk never
// leaves half a file, and a failure leaves the old file byte for byte. A file that is a
// symbolic link is written through the link. False when it could not be written, with the
// reason in *error.
bool saveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// A settings file read once, for the procedures that read or write many keys: each key
// follows the rules of the single-key functions above, and the file is read and replaced
// once instead of once per key.
class ProfileFile
{
public:
    explicit ProfileFile(const QString& path);

    QString value(const QString& section, const QString& key) const;
    // A value of the sections the program adds to the settings file: read as UTF-8 when its
    // bytes are valid UTF-8 (what any editor writes today), as 8-bit text otherwise; cut to
    // 254 characters as value() is. The described sections keep value()'s 8-bit reading.
    QString textValue(const QString& section, const QString& key) const;
    // Every entry of a section as (name, value) in the order of the file, a name written twice
    // included twice: for the sections that name each entry they do not use. Names and values
    // are read as textValue() reads a value (UTF-8 where valid, cut to 254 characters).
    std::vector<std::pair<QString, QString>> entries(const QString& section) const;
    // Changes the key in memory; false when the key or the file cannot be written.
    bool setValue(const QString& section, const QString& key, const QString& value);
    // The same for the additions' sections, whose values are written as UTF-8 (as textValue()
    // reads them); a value of more than one line is refused.
    bool setTextValue(const QString& section, const QString& key, const QString& value);
    // Whether the file has a header of the section (in any letter case).
    bool hasSection(const QString& section) const;
    // Adds the section's header at the end of the file when the file has none; false when it
    // cannot be written.
    bool addSection(const QString& section);
    // Gives every header of the section the new name, each in its place, every other byte kept
    // (a section that is switched off by its name). True also when there is no such header.
    bool renameSection(const QString& from, const QString& to);
    // Replaces the file atomically when something changed; false when it could not.
    bool save();

    // There was no file: every key reads as empty, and a save creates it.
    bool isMissing() const { return missing_; }
    // The file could be read (or there was none); false for a folder, an unreadable file...
    bool isReadable() const { return usable_; }
    // A save can replace the file; when false, every setValue is refused.
    bool isWritable() const { return usable_ && !readOnly_; }
    // Why the file could not be read, or why the last save failed.
    QString errorString() const { return errorString_; }

private:
    // setValue() and setTextValue() once the value's bytes are made.
    bool setBytes(const QString& section, const QString& key, const QByteArray& bytes);
    // The key's bytes, blanks around them removed; nothing when the key is missing.
    std::optional<QByteArrayView> rawValue(const QString& section, const QString& key) const;
    // Calls visit(name, value) with the bytes of each key line of the section, in the order of
    // the file (a section that appears twice is read as one), until it returns false.
    void forEachKey(const QString& section,
                    const std::function<bool(QByteArrayView, QByteArrayView)>& visit) const;

    QString path_;
    QByteArray data_;
    QString errorString_;
    bool missing_ = false;
    bool usable_ = false;
    bool readOnly_ = false;
    bool changed_ = false;
};

} // namespace platform
