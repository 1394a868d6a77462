#pragma once

#include <QString>
#include <QStringList>

// The option set files in the settings folder: one file per set, named after the set with
// ".set" in small letters, laid out like the main settings file.
namespace optionsets
{

// The folder of the set files: the folder of the settings file.
QString folder();

// The name of a set's file: the set's name followed by ".set".
QString fileNameOf(const QString& setName);
// The full path of a set's file in the given folder.
QString filePathOf(const QString& folder, const QString& setName);

// The set names for the files of the folder that match "*.set" in any letter case: files
// only, hidden ones left out. Every ".set" in small letters is removed from a file name, so
// "night.set.set" is listed as "night" and "Duel.SET" keeps its extension. Sorted by name
// regardless of letter case.
QStringList setNames(const QString& folder);

// Whether anything lies at the set's path.
bool exists(const QString& folder, const QString& setName);

// Deletes the set's file. Empty on success, otherwise why it failed.
QString remove(const QString& folder, const QString& setName);

} // namespace optionsets
