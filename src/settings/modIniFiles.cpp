/*
 * Reads and writes single keys through a path that iniFilePath works out anew on every call, so
 * ReadIniKey and WriteIniKey agree on the file for the same IniFile.
 */
#include "settings/modIniFiles.h"

#include "ini/IniProfile.h"
#include "platform/ProgramInfo.h"
#include "platform/SettingsLocation.h"

QString iniFilePath(const QString& IniFile)
{
    const QString name = IniFile.isEmpty() ? platform::programBaseName() + QStringLiteral(".ini")
                                           : IniFile.trimmed();
    const QString folder = platform::settingsFolder();
    // Without a settings folder there is no file: reads find nothing and writes fail.
    return folder.isEmpty() ? QString() : folder + u'/' + name;
}

QString ReadIniKey(const QString& Section, const QString& Key, const QString& IniFile)
{
    return platform::readProfileString(iniFilePath(IniFile), Section, Key);
}

bool WriteIniKey(const QString& Section, const QString& Key, QString& Value, const QString& IniFile)
{
    // The caller's variable stays trimmed even when the write below fails.
    Value = Value.trimmed();
    return platform::writeProfileString(iniFilePath(IniFile), Section, Key, Value);
}
