#include "core/modVars.h"
#include "platform/ProgramInfo.h"
#include "settings/IniSettings.h"
#include "settings/modIniFiles.h"
#include "support/RemovedBytes.h"
#include "support/SaveThenReadBack.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <random>

namespace
{

// Pieces that make the parser's decisions: brackets, equals signs, line ends, NULs, blanks,
// comments and the names the program asks for, in any letter case.
const QByteArray Pieces[] = {
    "[",           "]",
    "=",           "\r",
    "\n",          QByteArray(1, '\0'),
    " ",           "\t",
    ";",           "Options",
    "OPTIONS",     "Colors",
    "Stats",       "Form",
    "ListColor",   "listcolor",
    "LastSeconds", "LastFlash",
    "FormColor",   "Launched",
    "TimedItems",  "True",
    "12",          "&HFF",
    "\r\n",        "[Options]\r\n",
    "[Stats]\n",   "ListColor=True\r\n",
    "=\r\n",       "]\n[",
};

QByteArray randomBlob(std::mt19937& random)
{
    QByteArray blob;
    // Some editors begin a file with the UTF-8 byte-order mark.
    if (random() % 8 == 0)
        blob.append("\xEF\xBB\xBF");
    const int parts = int(random() % 120);
    for (int i = 0; i < parts; ++i) {
        if (random() % 4 == 0)
            blob.append(char(random() % 256));
        else
            blob.append(Pieces[random() % std::size(Pieces)]);
    }
    return blob;
}

} // namespace

class TestIniFuzzSmoke : public QObject
{
    Q_OBJECT

private slots:
    void randomFilesNeverBreakReadsOrWrites();
};

void TestIniFuzzSmoke::randomFilesNeverBreakReadsOrWrites()
{
    // Every save waits for the disk; in memory that costs nothing.
    const QString inMemory = QStringLiteral("/dev/shm");
    QTemporaryDir dir((QFileInfo(inMemory).isWritable() ? inMemory : QDir::tempPath()) +
                      QStringLiteral("/tavik-smoke-XXXXXX"));
    QVERIFY(dir.isValid());
    platform::overrideProgramFolder(dir.path());
    platform::overrideProgramBaseName(QStringLiteral("Tavik"));
    const QString path = dir.filePath(QStringLiteral("Tavik.ini"));

    // A fixed seed: a failure is the same blob on every run.
    std::mt19937 random(20240611u);
    const std::pair<const char*, const char*> targets[] = {
        {"Options", "ListColor"}, {"Stats", "Launched"}, {"Colors", "FormColor"}};

    // TAVIK_SMOKE_ROUNDS runs fewer where every file operation is slow (under Wine, a tenth).
    const int asked = qEnvironmentVariableIntValue("TAVIK_SMOKE_ROUNDS");
    const int rounds = asked > 0 ? asked : 2000;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray blob = randomBlob(random);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(blob), blob.size());
        }
        const QByteArray context = "round " + QByteArray::number(round);

        for (const auto& [section, key] : targets)
            QVERIFY2(ReadIniKey(QLatin1String(section), QLatin1String(key)).size() <= 254, context);

        Vars vars;
        platform::ScriptedDialogs dialogs;
        const bool read = ReadIniFile(vars, dialogs, nullptr);
        QVERIFY2(dialogs.count(QStringLiteral("message")) == (read ? 0 : 1), context);

        const auto& [section, key] = targets[round % std::size(targets)];
        QString value = QStringLiteral("True");
        QVERIFY2(WriteIniKey(QLatin1String(section), QLatin1String(key), value), context);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        // Closed before the save below: Windows does not replace a file that is open.
        file.close();
        QVERIFY2(!removedBytes(blob, after).contains('\n'), context);
        QVERIFY2(ReadIniKey(QLatin1String(section), QLatin1String(key)) == value, context);

        const QByteArray roundTrip = saveThenReadBack(path);
        QVERIFY2(roundTrip.isEmpty(), context + ": " + roundTrip);
    }
    platform::overrideProgramFolder(QString());
    platform::overrideProgramBaseName(QString());
}

QTEST_GUILESS_MAIN(TestIniFuzzSmoke)
#include "tst_inifuzzsmoke.moc"
