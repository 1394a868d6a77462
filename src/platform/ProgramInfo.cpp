/*
 * Answers where the program lies, what it is called and which version it is; a non-empty override
 * wins over what Qt reports of the executable.
 */
#include "platform/ProgramInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform
{

namespace
{
// Built at the first call, so it exists even for a caller during static initialisation.
QString& folderOverride()
{
    static QString value;
    return value;
}
QString& baseNameOverride()
{
    static QString value;
    return value;
}
} // namespace

QString programFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath();
}

QString programBaseName()
{
    if (!baseNameOverride().isEmpty())
        return baseNameOverride();
    // Cuts only the last extension: "Tavik.beta.exe" gives "Tavik.beta".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

ProgramVersion programVersion()
{
    return {TAVIK_VERSION_MAJOR, TAVIK_VERSION_MINOR, TAVIK_VERSION_PATCH};
}

void overrideProgramFolder(const QString& folder)
{
    folderOverride() = folder;
}
void overrideProgramBaseName(const QString& baseName)
{
    baseNameOverride() = baseName;
}

} // namespace platform
