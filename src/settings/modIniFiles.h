#pragma once

#include <QString>

// Single-key access to the settings file and the option sets, all in the settings folder
// (the program's folder, or the user's configuration folder for an installed copy).
// An empty IniFile names the settings file (the executable's name with ".ini"); any other
// name is a bare file name in the settings folder, blanks around it removed.

// The key's value, empty when the file, section or key is missing.
QString ReadIniKey(const QString& Section, const QString& Key, const QString& IniFile = QString());

// Removes the blanks around Value in the caller's variable, then writes it. False when the
// write could not be done; the file then keeps what it held.
bool WriteIniKey(const QString& Section, const QString& Key, QString& Value,
                 const QString& IniFile = QString());

// The full path of the file that ReadIniKey and WriteIniKey use for IniFile; empty when
// there is no settings folder.
QString iniFilePath(const QString& IniFile = QString());
