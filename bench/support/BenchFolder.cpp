/*
 * Hands a measured program its folder through an environment variable that the launcher's side
 * fills in and the program's side turns into overrides of its folder and base name.
 */
#include "support/BenchFolder.h"

#include "platform/ProgramInfo.h"
#include "support/Args.h"

#include <QString>
#include <cstdlib>

namespace bench
{

void useBenchFolder()
{
    if (const char* folder = std::getenv("TAVIK_BENCH_FOLDER")) {
        platform::overrideProgramFolder(QString::fromLocal8Bit(folder));
        platform::overrideProgramBaseName(QStringLiteral("Tavik"));
    }
}

Environment benchEnvironment(const std::string& folder)
{
    return {{"QT_QPA_PLATFORM", qtPlatform()}, {"TAVIK_BENCH_FOLDER", folder}};
}

} // namespace bench
