#pragma once

#include <QString>

namespace platform
{

// The folder of the running executable. Settings, option sets and maps live there in the
// portable layout (platform/SettingsLocation decides where they live).
QString programFolder();
// The executable's file name without its extension ("Tavik" for Tavik or Tavik.exe).
QString programBaseName();

struct ProgramVersion {
    int major;
    int minor;
    int revision;
};
ProgramVersion programVersion();

// Tests run the program on a temporary folder; an empty text returns to the real one.
void overrideProgramFolder(const QString& folder);
void overrideProgramBaseName(const QString& baseName);

} // namespace platform
