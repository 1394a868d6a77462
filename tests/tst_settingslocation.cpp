#include "board/MapLoader.h"
#include "board/frmMain.h"
#include "dialogs/frmOptions.h"
#include "platform/Dialogs.h"
#include "platform/IniProfile.h"
#include "platform/ProgramInfo.h"
#include "platform/Scheduler.h"
#include "platform/SettingsLocation.h"
#include "support/Files.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using platform::SettingsLayout;

Q_DECLARE_METATYPE(SettingsLayout)

namespace
{

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// The user's folders are temporary ones (XDG_CONFIG_HOME, XDG_DATA_HOME), and the program's
// folder is one of three kinds: a folder of its own, a folder that no one may write (/proc,
// refused to root as well), and an installed copy's binaries folder with its data folder
// beside it.
class TestSettingsLocation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutFollowsTheProgramFolder_data();
    void layoutFollowsTheProgramFolder();
    void firstRunFillsTheMapsFolder();
    void laterRunsLeaveTheMapsFolderAlone();
    void installedCopyKeepsEverythingInTheUsersFolders();
    void unwritableUserFolderIsReportedAsAnyOther();

private:
    // An installed copy under the temporary folder: PREFIX/bin and PREFIX/share/tavik/maps.
    QString makeInstalledCopy();
    QString userConfig() const { return root_->filePath(QStringLiteral("config/tavik")); }
    QString userMaps() const { return root_->filePath(QStringLiteral("data/tavik/maps")); }

    std::unique_ptr<QTemporaryDir> root_;
    QByteArray oldConfigHome_;
    QByteArray oldDataHome_;
};

void TestSettingsLocation::initTestCase()
{
    // Named as the installed program names itself, so the folders are those it uses.
    QCoreApplication::setApplicationName(QStringLiteral("tavik"));
    QCoreApplication::setOrganizationName(QString());
    oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    oldDataHome_ = qgetenv("XDG_DATA_HOME");
}

void TestSettingsLocation::init()
{
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    qputenv("XDG_CONFIG_HOME", root_->filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", root_->filePath(QStringLiteral("data")).toLocal8Bit());
    platform::overrideProgramBaseName(QStringLiteral("tavik"));
}

void TestSettingsLocation::cleanup()
{
    platform::resetSettingsLocation();
    platform::overrideProgramFolder(QString());
    platform::overrideProgramBaseName(QString());
    qputenv("XDG_CONFIG_HOME", oldConfigHome_);
    qputenv("XDG_DATA_HOME", oldDataHome_);
    root_.reset();
}

QString TestSettingsLocation::makeInstalledCopy()
{
    const QString prefix = root_->filePath(QStringLiteral("usr"));
    QDir().mkpath(prefix + QStringLiteral("/bin"));
    writeFileBytesMakingFolder(prefix + QStringLiteral("/share/tavik/maps/q3dm6.txt"),
                               ":Armour\r\nICO_RA : 25\r\n");
    writeFileBytesMakingFolder(prefix + QStringLiteral("/share/tavik/maps/q3dm17.txt"),
                               ":Armour\r\nICO_YA : 25\r\n");
    platform::overrideProgramFolder(prefix + QStringLiteral("/bin"));
    return prefix;
}

void TestSettingsLocation::layoutFollowsTheProgramFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<SettingsLayout>("layout");
    QTest::newRow("a writable folder of its own keeps the portable layout")
        << "portable" << SettingsLayout::Portable;
    QTest::newRow("a folder that cannot be written moves to the user's folders")
        << "unwritable" << SettingsLayout::PerUser;
    // An administrator may write /usr/bin, yet an installed copy must not leave files there.
    QTest::newRow("an installed copy moves to the user's folders even where it may write")
        << "installed" << SettingsLayout::PerUser;
}

void TestSettingsLocation::layoutFollowsTheProgramFolder()
{
    QFETCH(QString, kind);
    QFETCH(SettingsLayout, layout);
    QString program;
    if (kind == QLatin1String("portable")) {
        program = root_->filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(program));
        platform::overrideProgramFolder(program);
    } else if (kind == QLatin1String("unwritable")) {
        program = QStringLiteral("/proc");
        platform::overrideProgramFolder(program);
    } else {
        program = makeInstalledCopy() + QStringLiteral("/bin");
    }

    QCOMPARE(platform::decideSettingsLocation(), layout);
    QCOMPARE(platform::settingsLayout(), layout);
    if (layout == SettingsLayout::Portable) {
        QCOMPARE(platform::settingsFolder(), program);
        QCOMPARE(platform::mapsFolder(), program);
        // The test for a writable folder leaves nothing behind, and the user's folders are
        // not even made.
        QCOMPARE(filesIn(program), QStringList());
        QVERIFY(!QFileInfo::exists(root_->filePath(QStringLiteral("config"))));
        QVERIFY(!QFileInfo::exists(root_->filePath(QStringLiteral("data"))));
        // Tests that move the program's folder later are still followed.
        platform::overrideProgramFolder(root_->path());
        QCOMPARE(platform::settingsFolder(), root_->path());
    } else {
        QCOMPARE(platform::settingsFolder(), userConfig());
        QCOMPARE(platform::mapsFolder(), userMaps());
        QVERIFY(QFileInfo(userConfig()).isDir());
        QVERIFY(QFileInfo(userMaps()).isDir());
    }
}

void TestSettingsLocation::firstRunFillsTheMapsFolder()
{
    const QString prefix = makeInstalledCopy();
    const QString sample = prefix + QStringLiteral("/share/tavik/maps/q3dm17.txt");
    QVERIFY(QFile::setPermissions(sample, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    // The coach already keeps a map of the same name as a sample.
    QVERIFY(
        writeFileBytesMakingFolder(userMaps() + QStringLiteral("/q3dm6.txt"), "#our own dm6\r\n"));
    QVERIFY(writeFileBytesMakingFolder(userMaps() + QStringLiteral("/cpm22.txt"), "#ours\r\n"));

    QCOMPARE(platform::decideSettingsLocation(), SettingsLayout::PerUser);
    QCOMPARE(filesIn(userMaps()), (QStringList{"cpm22.txt", "q3dm17.txt", "q3dm6.txt"}));
    QCOMPARE(fileBytes(userMaps() + QStringLiteral("/q3dm6.txt")), QByteArray("#our own dm6\r\n"));
    QCOMPARE(fileBytes(userMaps() + QStringLiteral("/q3dm17.txt")), fileBytes(sample));
    // A sample copied from a read-only system file is the coach's to edit.
    QVERIFY(QFileInfo(userMaps() + QStringLiteral("/q3dm17.txt")).permission(QFile::WriteOwner));
}

void TestSettingsLocation::laterRunsLeaveTheMapsFolderAlone()
{
    makeInstalledCopy();
    QCOMPARE(platform::decideSettingsLocation(), SettingsLayout::PerUser);
    QVERIFY(QFile::remove(userMaps() + QStringLiteral("/q3dm17.txt")));

    // A sample the coach has deleted does not come back at the next start.
    platform::resetSettingsLocation();
    QCOMPARE(platform::decideSettingsLocation(), SettingsLayout::PerUser);
    QCOMPARE(filesIn(userMaps()), QStringList{QStringLiteral("q3dm6.txt")});
}

void TestSettingsLocation::installedCopyKeepsEverythingInTheUsersFolders()
{
    const QString prefix = makeInstalledCopy();
    QCOMPARE(platform::decideSettingsLocation(), SettingsLayout::PerUser);
    const QString settings = userConfig() + QStringLiteral("/tavik.ini");
    platform::Scheduler clock;
    platform::ScriptedDialogs dialogs;
    {
        frmMain window(clock, dialogs);
        window.setEndProgram([] {});
        QCOMPARE(dialogs.count(QStringLiteral("message")), 0);
        QCOMPARE(platform::readProfileString(settings, QStringLiteral("Stats"),
                                             QStringLiteral("Launched")),
                 QStringLiteral("1"));

        dialogs.fileAnswers.push_back(std::nullopt);
        window.loader().mnuLoad_Click();
        QCOMPARE(dialogs.last(QStringLiteral("file"))->folder, userMaps());

        frmOptions options(window, &window);
        dialogs.inputAnswers.push_back(QStringLiteral("Night"));
        options.cmdSaveAs_Click();
        QVERIFY(QFileInfo::exists(userConfig() + QStringLiteral("/Night.set")));
        QCOMPARE(options.lstIniFiles()->count(), 1);
        QCOMPARE(options.lstIniFiles()->itemText(0), QStringLiteral("Night"));

        window.moveTwips(1500, 750);
        window.close();
    }
    QCOMPARE(platform::readProfileString(settings, QStringLiteral("Form"), QStringLiteral("PosX")),
             QStringLiteral("1500"));

    // The next start reads the same file again.
    frmMain again(clock, dialogs);
    again.setEndProgram([] {});
    QCOMPARE(again.positionTwips(), QPoint(1500, 750));
    QCOMPARE(int(again.vars().LaunchCount), 2);
    // Nothing was written beside the program or its sample maps.
    QCOMPARE(filesIn(prefix + QStringLiteral("/bin")), QStringList());
    QCOMPARE(filesIn(prefix + QStringLiteral("/share/tavik/maps")),
             (QStringList{"q3dm17.txt", "q3dm6.txt"}));
}

void TestSettingsLocation::unwritableUserFolderIsReportedAsAnyOther()
{
    makeInstalledCopy();
    // A file where the configuration folder should be: no one can make the folder.
    QVERIFY(writeFileBytesMakingFolder(root_->filePath(QStringLiteral("config")), "not a folder"));
    QCOMPARE(platform::decideSettingsLocation(), SettingsLayout::PerUser);

    platform::Scheduler clock;
    platform::ScriptedDialogs dialogs;
    frmMain window(clock, dialogs);
    window.setEndProgram([] {});
    // Start-up greets the coach with the shipped defaults and no error box.
    QCOMPARE(dialogs.count(QStringLiteral("message")), 0);
    QCOMPARE(window.vars().FormColor, 15265004.0);

    frmOptions options(window, &window);
    options.cmdSave_Click();
    const auto* failure = dialogs.last(QStringLiteral("message"));
    QVERIFY(failure);
    QVERIFY2(failure->text.contains(QDir::toNativeSeparators(userConfig() + "/tavik.ini")),
             qPrintable(failure->text));
}

QTEST_MAIN(TestSettingsLocation)
#include "tst_settingslocation.moc"
