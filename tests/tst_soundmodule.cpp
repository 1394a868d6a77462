#include "sounds/SoundModule.h"
#include "sounds/SoundModuleEntry.h"
#include "sounds/SoundSettings.h"

#include <QAudio>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestSoundModule : public QObject
{
    Q_OBJECT

private slots:
    void buildsModuleMakesAWorkingPlayer();
    void folderWithoutAUsableModule_data();
    void folderWithoutAUsableModule();
    void volumeGainIsQtMultimedias_data();
    void volumeGainIsQtMultimedias();
};

void TestSoundModule::buildsModuleMakesAWorkingPlayer()
{
    QTemporaryDir empty;
    QString error;
    // The first folder has none: the next one is tried.
    auto player = loadSoundModulePlayer({empty.path(), QStringLiteral(TAVIK_BUILD_DIR)}, &error);
    QVERIFY2(player, qPrintable(error));
    // Without a sound server there is no output; either way the player answers. Playing is
    // checked end to end, on a sound server of the check's own.
    player->hasOutput();
    player->setVolume(0.5);
}

void TestSoundModule::folderWithoutAUsableModule_data()
{
    QTest::addColumn<QByteArray>("moduleBytes"); // empty: no module file at all

    QTest::newRow("no module in the folder") << QByteArray();
    QTest::newRow("a module file that is not a library") << QByteArray("not a library\n");
}

void TestSoundModule::folderWithoutAUsableModule()
{
    QFETCH(QByteArray, moduleBytes);
    QTemporaryDir folder;
    if (!moduleBytes.isEmpty()) {
        QFile file(folder.filePath(QStringLiteral(TAVIK_SOUND_MODULE_NAME ".so")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(moduleBytes);
    }
    QString error;
    QVERIFY(!loadSoundModulePlayer({folder.path()}, &error));
    QVERIFY2(error.contains(folder.path()), qPrintable(error));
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

QTEST_MAIN(TestSoundModule)
#include "tst_soundmodule.moc"
