// libFuzzer entry point for the settings file layer: any bytes as a settings file must read
// without a crash or a hang, a write must change nothing but its own line, and a save of every
// option must read back as saved.
#include "core/modVars.h"
#include "ini/IniProfile.h"
#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"
#include "settings/IniSettings.h"
#include "support/Files.h"
#include "support/RemovedBytes.h"
#include "support/SaveThenReadBack.h"
#include "support/ScriptedDialogs.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// Every save waits for the disk; in memory that costs nothing, so the fuzzer keeps its pace.
QString scratchPattern()
{
    const QString inMemory = QStringLiteral("/dev/shm");
    return (QFileInfo(inMemory).isWritable() ? inMemory : QDir::tempPath()) +
           QStringLiteral("/tavik-fuzz-XXXXXX");
}

struct Folder {
    QTemporaryDir dir{scratchPattern()};
    QString settings;
    Folder()
    {
        if (!dir.isValid())
            std::abort();
        platform::overrideProgramFolder(dir.path());
        platform::overrideProgramBaseName(QStringLiteral("Tavik"));
        settings = dir.filePath(QStringLiteral("Tavik.ini"));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folder folder;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!writeFileBytes(folder.settings, bytes))
        return 0;

    const QString options = QStringLiteral("Options");
    for (const char* key : {"ListColor", "MatchDuration", "LastSeconds"})
        if (platform::readProfileString(folder.settings, options, QLatin1String(key)).size() > 254)
            std::abort();
    platform::readProfileString(folder.settings, QStringLiteral("Stats"),
                                QStringLiteral("TimedItems"));

    Vars vars;
    platform::ScriptedDialogs dialogs;
    const bool read = ReadIniFile(vars, dialogs, nullptr);
    if (dialogs.count(QStringLiteral("message")) != (read ? 0 : 1))
        std::abort();

    const QString key = QStringLiteral("LastFlash");
    const QString value = QStringLiteral("12");
    if (platform::writeProfileString(folder.settings, options, key, value)) {
        if (platform::readProfileString(folder.settings, options, key) != value)
            std::abort();
        if (removedBytes(bytes, fileBytes(folder.settings)).contains('\n'))
            std::abort();
    }
    const QByteArray roundTrip = saveThenReadBack(folder.settings);
    if (!roundTrip.isEmpty()) {
        std::fprintf(stderr, "save then read back: %s\n", roundTrip.constData());
        std::abort();
    }
    return 0;
}
