#pragma once

#include <QList>
#include <QString>

// The option set files in the settings folder: one file per set, named after the set with
// ".set", laid out like the main settings file. A set saved here gets ".set" in small letters;
// a set file whose extension is written in capitals (copied from another desktop) is a set too.
namespace optionsets
{

// One set file of the folder and the name it is listed under.
struct SetFile {
    QString name;
    QString fileName;
    bool operator==(const SetFile&) const = default;
};

// The folder of the set files: the folder of the settings file.
QString folder();

// The set's name of a file name: the name without its final ".set", in any letter case.
QString setNameOf(const QString& fileName);

// The set files of the folder, files matching "*.set" in any letter case: hidden ones left
// out, and so are names with blanks at their start, which the program's file name rule would
// take for another file. Sorted by name regardless of letter case.
QList<SetFile> setFiles(const QString& folder);

// The file that holds the set of that name: the folder's file of that name with ".set" in any
// letter case (small letters first) when there is one, otherwise the name followed by ".set".
QString fileNameOf(const QString& folder, const QString& setName);
// The full path of that file.
QString filePathOf(const QString& folder, const QString& setName);

// Whether anything lies at the set's path.
bool exists(const QString& folder, const QString& setName);

// Deletes one set file, given by its file name. Empty on success, otherwise why it failed.
QString remove(const QString& folder, const QString& fileName);

} // namespace optionsets
