// The sound module as the build made it: where the program looks for it and what it says
// when it finds none, its player torn down whatever file a cue was loaded from, its built-in
// cues and the volume it plays at.
//
// Run as "tst_soundmodule --tear-down FILE" it is the step that used to hang: the module's
// player loads the built-in cues and FILE, replaces a cue that is loaded and is destroyed.
#include "platform/ProgramInfo.h"
#include "sounds/Cue.h"
#include "sounds/SoundModule.h"
#include "sounds/SoundSettings.h"
#include "sounds/WavCheck.h"
#include "support/Files.h"

#include <QApplication>
#include <QAudio>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

QString builtModule()
{
    return QStringLiteral(TAVIK_BUILD_DIR "/") + soundModuleFileName();
}

QByteArray le32(quint32 v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

// The built-in cue "back" as a coach's file would have it.
QByteArray builtInBack()
{
    return fileBytes(QStringLiteral(TAVIK_SOURCE_DIR "/resources/cues/back.wav"));
}

// A sample above this is sound, not the sink's silence.
constexpr int Loud = 2000;

// The largest magnitude of the 16-bit samples.
int peakOf(const QByteArray& samples)
{
    int peak = 0;
    for (qsizetype i = 0; i + 1 < samples.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(samples.constData() + i))));
    return peak;
}

// Whether every effect the player made from a built-in cue has finished loading.
bool builtInCuesLoaded(QObject* player)
{
    const auto effects = player->findChildren<QSoundEffect*>();
    for (const QSoundEffect* effect : effects)
        if (effect->source().scheme() == QLatin1String("qrc") &&
            (effect->status() == QSoundEffect::Loading || effect->status() == QSoundEffect::Null))
            return false;
    return !effects.isEmpty();
}

// The player loads every built-in cue and the file for "back"; once the built-in cues are
// loaded, "last seconds" gets another sound and the player is destroyed. Exit status 0 when
// each step ended, 2 when the built-in cues did not load.
int tearDown(const QString& file)
{
    QString error;
    std::unique_ptr<CuePlayer> player = loadSoundModulePlayer({TAVIK_BUILD_DIR}, &error);
    if (!player) {
        std::fprintf(stderr, "no sound module: %s\n", qPrintable(error));
        return 2;
    }
    for (Cue cue : AllCues)
        player->load(cue, builtInCue(cue));
    player->load(Cue::RowBack, file);
    auto* object = dynamic_cast<QObject*>(player.get());
    const QDeadlineTimer deadline(30000);
    while (!builtInCuesLoaded(object) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!builtInCuesLoaded(object)) {
        std::fprintf(stderr, "the built-in cues did not load within 30 s\n");
        return 2;
    }
    // What a second read of the settings does when a cue's file changed.
    std::fprintf(stderr, "replacing a loaded cue\n");
    player->load(Cue::RowLastSeconds, builtInCue(Cue::MatchEnd));
    std::fprintf(stderr, "destroying the player\n");
    player.reset();
    std::fprintf(stderr, "destroyed\n");
    return 0;
}

} // namespace

class TestSoundModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void playerHasAnOutputAndPlaysAtItsVolume();
    void builtInCuesArePlainWav();
    void whereTheModuleIsLookedFor_data();
    void whereTheModuleIsLookedFor();
    void teardownNeverWaitsOnAFile_data();
    void teardownNeverWaitsOnAFile();
    void volumeGainIsQtMultimedias_data();
    void volumeGainIsQtMultimedias();

private:
    static constexpr const char* Sink = "tavik_test";
    QTemporaryDir pulseHome_;
    QProcess pulse_;
};

void TestSoundModule::cleanup()
{
    platform::overrideProgramFolder(QString());
}

void TestSoundModule::initTestCase()
{
    // A sound server of the test's own: PulseAudio with one null sink, recorded through its
    // monitor. Every player of the test, and the steps run as child processes, play into it.
    QVERIFY(pulseHome_.isValid());
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        QFAIL("pulseaudio or parec is missing (scripts/setup.sh --test installs them)");
    const QString socket = pulseHome_.filePath(QStringLiteral("native"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), pulseHome_.path());
    pulse_.setProcessEnvironment(env);
    pulse_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pulse_.start(pulseaudio,
                 {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                  QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                  QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
                  QStringLiteral("--log-level=error"),
                  QStringLiteral("--load=module-null-sink sink_name=%1 rate=44100 channels=1")
                      .arg(QLatin1String(Sink)),
                  QStringLiteral("--load=module-native-protocol-unix socket=%1 "
                                 "auth-anonymous=1")
                      .arg(socket)});
    QVERIFY(pulse_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
}

void TestSoundModule::cleanupTestCase()
{
    pulse_.terminate();
    pulse_.waitForFinished();
}

void TestSoundModule::playerHasAnOutputAndPlaysAtItsVolume()
{
    QTemporaryDir empty;
    QString error;
    QString file;
    // The first folder has none: the next one is tried.
    auto player =
        loadSoundModulePlayer({empty.path(), QStringLiteral(TAVIK_BUILD_DIR)}, &error, &file);
    QVERIFY2(player, qPrintable(error));
    QCOMPARE(file, builtModule());
    QVERIFY(player->hasOutput());
    player->load(Cue::RowBack, builtInCue(Cue::RowBack));
    QTRY_VERIFY_WITH_TIMEOUT(builtInCuesLoaded(dynamic_cast<QObject*>(player.get())), 10000);

    // One recording of the sink's monitor, 16-bit samples, the cue played into it twice.
    QProcess recorder;
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("-d"), QLatin1String(Sink) + QStringLiteral(".monitor"),
                    QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                    QStringLiteral("--rate=44100"), QStringLiteral("--channels=1")});
    QVERIFY(recorder.waitForStarted());
    QByteArray recorded;
    auto record = [&] { recorded += recorder.readAllStandardOutput(); };
    QObject::connect(&recorder, &QProcess::readyReadStandardOutput, &recorder, record);
    QTRY_VERIFY_WITH_TIMEOUT(!recorded.isEmpty(), 10000);
    // The cue at full volume; once it sounds, a second more takes in its end.
    player->setVolume(1.0);
    player->play(Cue::RowBack);
    QTRY_VERIFY_WITH_TIMEOUT(peakOf(recorded) > Loud, 10000);
    QTest::qWait(1000);
    const QByteArray fullVolume = recorded;
    recorded.clear();
    player->setVolume(0.25);
    player->play(Cue::RowBack);
    QTRY_VERIFY_WITH_TIMEOUT(peakOf(recorded) > Loud / 4, 10000);
    QTest::qWait(1000);
    recorder.kill();
    recorder.waitForFinished();

    const int full = peakOf(fullVolume);
    const int quarter = peakOf(recorded);
    // The built-in cues peak at half of the full scale; a quarter of the gain is a quarter of
    // the signal.
    QVERIFY2(full > 12000, qPrintable(QString::number(full)));
    const double ratio = double(quarter) / full;
    QVERIFY2(
        ratio > 0.2 && ratio < 0.3,
        qPrintable(QStringLiteral("%1 at a quarter, %2 at full volume").arg(quarter).arg(full)));
}

// The player hands the built-in cues to Qt as they are, where a coach's file is handed over
// as its plain copy: they must be that copy already.
void TestSoundModule::builtInCuesArePlainWav()
{
    QString error;
    QVERIFY2(loadSoundModulePlayer({TAVIK_BUILD_DIR}, &error), qPrintable(error));
    for (Cue cue : AllCues) {
        const QString cueFile = builtInCue(cue);
        QFile resource(cueFile);
        QVERIFY2(resource.open(QIODevice::ReadOnly), qPrintable(cueFile));
        QString problem;
        QCOMPARE(plainWav(cueFile, &problem), resource.readAll());
        QCOMPARE(problem, QString());
    }
}

void TestSoundModule::whereTheModuleIsLookedFor_data()
{
    QTest::addColumn<QString>("placedIn");   // below the fixture's root; empty: nowhere
    QTest::addColumn<QByteArray>("content"); // empty: the module the build made
    QTest::addColumn<QString>("loadedFrom"); // below the root; empty: none is loaded
    QTest::addColumn<QString>("error");      // %1: the program folder, %2: the installed one

    const QString none = QStringLiteral("no file tavik-sound.so is in %1 or %2");
    QTest::newRow("beside the program") << "bin" << QByteArray() << "bin" << QString();
    // A portable copy's folder above may be anyone's to write in.
    QTest::newRow("only in ../lib/tavik from the program")
        << "lib/tavik" << QByteArray() << QString() << none;
    QTest::newRow("missing everywhere") << QString() << QByteArray() << QString() << none;
    QTest::newRow("beside the program, not a library")
        << "bin" << QByteArray("not a library\n") << QString()
        << "Cannot load library %1/tavik-sound.so: (%1/tavik-sound.so: file too short)";
}

void TestSoundModule::whereTheModuleIsLookedFor()
{
    QFETCH(QString, placedIn);
    QFETCH(QByteArray, content);
    QFETCH(QString, loadedFrom);
    QFETCH(QString, error);
    QCOMPARE(soundModuleFileName(), QStringLiteral("tavik-sound.so"));
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    if (!placedIn.isEmpty()) {
        const QString module = root.filePath(placedIn + QStringLiteral("/tavik-sound.so"));
        QVERIFY(writeFileBytesMakingFolder(module,
                                           content.isEmpty() ? fileBytes(builtModule()) : content));
        QVERIFY(QFile::setPermissions(module, QFile::permissions(builtModule())));
    }

    platform::overrideProgramFolder(bin);
    const QStringList folders = soundModuleFolders();
    QVERIFY(!folders.isEmpty());
    const QString installed = folders.value(1);
    if (!installed.startsWith(root.path()))
        QVERIFY2(!QFile::exists(installed + QStringLiteral("/tavik-sound.so")),
                 "an installed copy's module is there: this check needs a machine without one");

    QString why;
    QString file;
    const std::unique_ptr<CuePlayer> player = loadSoundModulePlayer(folders, &why, &file);
    if (loadedFrom.isEmpty()) {
        QVERIFY2(!player, qPrintable(file));
        QCOMPARE(why, QString(error)
                          .replace(QStringLiteral("%1"), bin)
                          .replace(QStringLiteral("%2"), installed));
    } else {
        QVERIFY2(player, qPrintable(why));
        QCOMPARE(file, root.filePath(loadedFrom + QStringLiteral("/tavik-sound.so")));
    }
    // The program's folder, then the installed copy's library folder, fixed at build time.
    QCOMPARE(folders.size(), 2);
    QCOMPARE(folders.at(0), bin);
    QVERIFY2(QDir::isAbsolutePath(installed) && !installed.startsWith(root.path()),
             qPrintable(installed));
}

void TestSoundModule::teardownNeverWaitsOnAFile_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray back = builtInBack();
    QVERIFY(back.mid(36, 4) == "data");

    QTest::newRow("cut inside its sound") << back.left(back.size() / 2);
    QByteArray piped = back;
    piped.replace(4, 4, le32(0xFFFFFFFF)).replace(40, 4, le32(0xFFFFFFFF));
    QTest::newRow("written to a pipe: lengths 0xFFFFFFFF") << piped;
    // A file by the rules, which the check accepts: Qt 6.4's loader stalls on it all the same.
    QByteArray padded =
        back.left(36) + "JUNK" + le32(20000) + QByteArray(20000, '\0') + back.mid(36);
    padded.replace(4, 4, le32(quint32(padded.size() - 8)));
    QTest::newRow("20000 bytes of padding before its sound") << padded;
}

// The release of a loaded sound used to wait, on the window's thread, for Qt's loader to
// finish every sample; a file it stalls on kept it waiting for good: the window froze at the
// next read of the settings and the program at its exit. The step runs in a process of its
// own, so that a hang fails this test instead of hanging it.
void TestSoundModule::teardownNeverWaitsOnAFile()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("back.wav"));
    QVERIFY(writeFileBytes(file, content));

    QProcess step;
    step.setProcessChannelMode(QProcess::MergedChannels);
    step.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--tear-down"), file});
    QVERIFY(step.waitForStarted());
    // Far longer than the step takes on a loaded machine: past it, the step hangs.
    constexpr int HangMs = 60000;
    if (!step.waitForFinished(HangMs)) {
        step.kill();
        step.waitForFinished();
        QFAIL(qPrintable(QStringLiteral("the step still ran %1 s later, after: %2")
                             .arg(HangMs / 1000)
                             .arg(QString::fromLocal8Bit(step.readAll()).trimmed())));
    }
    const QString said = QString::fromLocal8Bit(step.readAll());
    QVERIFY2(step.exitStatus() == QProcess::NormalExit && step.exitCode() == 0, qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("destroyed")), qPrintable(said));
}

void TestSoundModule::volumeGainIsQtMultimedias_data()
{
    QTest::addColumn<int>("volume");
    for (int volume : {0, 1, 10, 25, 50, 75, 98, 99, 100})
        QTest::addRow("volume %d", volume) << volume;
    QTest::newRow("below 0 is silent") << -5;
    QTest::newRow("above 100 is full") << 250;
}

// The settings are read without Qt Multimedia; the gain must still be what its conversion
// gives, as the cues' loudness was set by it.
void TestSoundModule::volumeGainIsQtMultimedias()
{
    QFETCH(int, volume);
    const double expected =
        QAudio::convertVolume(float(qBound(0, volume, 100)) / 100.0F,
                              QAudio::LogarithmicVolumeScale, QAudio::LinearVolumeScale);
    QVERIFY2(qAbs(volumeGain(volume) - expected) < 1e-6,
             qPrintable(QStringLiteral("%1 against %2").arg(volumeGain(volume)).arg(expected)));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--tear-down"))
        return tearDown(args.at(2));
    TestSoundModule tests;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_soundmodule.moc"
