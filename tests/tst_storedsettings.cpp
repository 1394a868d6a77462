// The settings file around the real main window and its options dialog: a full disk, a key
// that cannot be read, a byte-order mark and blanks written by hand never cost the coach a
// stored byte or a chosen colour.

#include "app/MainMenu.h"
#include "dialogs/frmOptions.h"
#include "ini/IniProfile.h"
#include "support/FileSizeLimit.h"
#include "support/Files.h"
#include "support/TestFixture.h"
#include "support/UnprivilegedScope.h"

#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace
{

const QString FormatError =
    QStringLiteral("An error occured when reading file (wrong file format ?)");

// The user's own look: every colour unlike the first-run defaults.
QByteArray usersSettings()
{
    QByteArray settings = MainWindowFixture::defaultTestSettings();
    settings = MainWindowFixture::settingsWith("FormColor", "2366488", settings);
    settings = MainWindowFixture::settingsWith("LastSeconds", "7", settings);
    return MainWindowFixture::settingsWith("Launched", "41", settings);
}

} // namespace

class TestStoredSettings : public QObject
{
    Q_OBJECT
private slots:
    void startAndCloseOnAFullDisk_data();
    void startAndCloseOnAFullDisk();
    void okOnAFullDiskSaysNothingWasSaved();
    void exitReportsAFailedSaveAsOkDoes_data();
    void exitReportsAFailedSaveAsOkDoes();
    void unreadableKeyAtStartupAndOnCancel();
    void cancelWithNoSettingsFile();
    void byteOrderMarkAtStartup();
    void blanksWrittenByHandAreReplaced();
};

void TestStoredSettings::startAndCloseOnAFullDisk_data()
{
    QTest::addColumn<int>("room"); // bytes a file can still take
    QTest::newRow("no byte free") << 0;
    QTest::newRow("room for half of the file") << 400;
}

void TestStoredSettings::startAndCloseOnAFullDisk()
{
    QFETCH(int, room);
    MainWindowFixture f(usersSettings());
    // The launch of the fixture's own window is counted; the one below, on the full disk,
    // cannot be.
    QVERIFY(showUntilFirstPaintDone(f.window()));
    const QByteArray before = fileBytes(f.settingsPath());
    const int messages = f.messageCount();
    {
        const FileSizeLimit full(static_cast<rlim_t>(room));
        QVERIFY(full.ok());
        frmMain second(f.clock, f.dialogs, f.services);
        second.setEndProgram([] {});
        // The look is the user's, read from the file that the counter could not be written to.
        QCOMPARE(second.vars().FormColor, 2366488.0);
        QCOMPARE(int(second.vars().LastSeconds), 7);
        QCOMPARE(int(second.vars().LaunchCount), 43);
        second.vars().TimedItemCount = 3;
        second.close();
    }
    QCOMPARE(fileBytes(f.settingsPath()), before);
    QCOMPARE(f.messageCount(), messages);
    QCOMPARE(QDir(f.folder()).entryList(QDir::Files), QStringList{"Tavik.ini"});
}

void TestStoredSettings::okOnAFullDiskSaysNothingWasSaved()
{
    MainWindowFixture f(usersSettings());
    const QByteArray before = fileBytes(f.settingsPath());
    frmOptions dialog(f.window(), &f.window());
    dialog.show();
    f.vars().FormColor = 255;
    {
        const FileSizeLimit full(0);
        QVERIFY(full.ok());
        dialog.cmdSave()->click();
    }
    QCOMPARE(fileBytes(f.settingsPath()), before);
    const auto* message = f.lastMessage();
    QVERIFY(message);
    QCOMPARE(message->title, QStringLiteral("Tavik"));
    QCOMPARE(message->icon, platform::MsgIcon::Critical);
    QVERIFY2(message->text.contains(QStringLiteral("could not be written")),
             qPrintable(message->text));
    QVERIFY2(message->text.contains(QStringLiteral("keeps what it held before")),
             qPrintable(message->text));
    // What the coach chose stays in effect.
    QCOMPARE(f.vars().FormColor, 255.0);
}

void TestStoredSettings::exitReportsAFailedSaveAsOkDoes_data()
{
    QTest::addColumn<bool>("readOnlyFolder"); // else a full disk
    QTest::newRow("a full disk") << false;
    QTest::newRow("a read-only settings folder") << true;
}

void TestStoredSettings::exitReportsAFailedSaveAsOkDoes()
{
    QFETCH(bool, readOnlyFolder);
    MainWindowFixture f(usersSettings());
    const QByteArray before = fileBytes(f.settingsPath());
    int messagesAtTheEnd = -1;
    f.window().setEndProgram([&] { messagesAtTheEnd = f.messageCount(); });
    f.vars().FormColor = 255;
    const int messages = f.messageCount();
    platform::ScriptedDialogs::Question onOk;
    {
        std::optional<FileSizeLimit> full;
        std::optional<UnprivilegedScope> asUser;
        if (readOnlyFolder) {
            QVERIFY(
                QFile::setPermissions(f.folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            asUser.emplace(f.folder());
            QVERIFY2(asUser->ok(), "cannot act as the user nobody in the test folder");
        } else {
            full.emplace(0);
            QVERIFY(full->ok());
        }
        {
            frmOptions dialog(f.window(), &f.window());
            dialog.show();
            dialog.cmdSave()->click();
        }
        QCOMPARE(f.messageCount(), messages + 1);
        onOk = *f.lastMessage();
        f.window().menu().mnuExit_Click();
    }
    QCOMPARE(fileBytes(f.settingsPath()), before);
    // The same box as "OK", then the end of the program.
    QCOMPARE(f.messageCount(), messages + 2);
    const auto* onExit = f.lastMessage();
    QVERIFY2(onOk.text.contains(QStringLiteral("could not be written")), qPrintable(onOk.text));
    QCOMPARE(onExit->title, onOk.title);
    QCOMPARE(onExit->text, onOk.text);
    QCOMPARE(onExit->icon, onOk.icon);
    QCOMPARE(onExit->buttons, onOk.buttons);
    QCOMPARE(messagesAtTheEnd, messages + 2);
}

void TestStoredSettings::unreadableKeyAtStartupAndOnCancel()
{
    MainWindowFixture f(MainWindowFixture::settingsWith("LastSeconds", "abc", usersSettings()));
    QCOMPARE(f.messageCount(), 1);
    QCOMPARE(f.lastMessage()->text, FormatError);
    // Every other key is the user's; the bad one is the first-run default, not 0.
    QCOMPARE(f.vars().FormColor, 2366488.0);
    QCOMPARE(f.window().backColor(), 2366488.0);
    QCOMPARE(f.vars().MatchDuration, QStringLiteral("20:00"));
    QCOMPARE(int(f.vars().LastSeconds), 5);
    QVERIFY(f.vars().ActiveTimerBold);

    // Cancel reads the same file again, with the same outcome.
    frmOptions dialog(f.window(), &f.window());
    dialog.show();
    f.vars().FormColor = 255;
    f.vars().LastSeconds = 30;
    dialog.cmdCancel()->click();
    QCOMPARE(f.messageCount(), 2);
    QCOMPARE(f.lastMessage()->text, FormatError);
    QCOMPARE(f.vars().FormColor, 2366488.0);
    QCOMPARE(f.window().backColor(), 2366488.0);
    QCOMPARE(int(f.vars().LastSeconds), 5);

    // Closing writes back the user's values, and the default only for the bad key.
    f.window().close();
    QCOMPARE(fileBytes(f.settingsPath()),
             MainWindowFixture::settingsWith(
                 "Launched", "42",
                 MainWindowFixture::settingsWith("LastSeconds", "5", usersSettings())));
}

void TestStoredSettings::cancelWithNoSettingsFile()
{
    // A folder where the first run could not leave its defaults: there is no file to read.
    MainWindowFixture f(usersSettings());
    QVERIFY(QFile::remove(f.settingsPath()));
    frmOptions dialog(f.window(), &f.window());
    dialog.show();
    const int messages = f.messageCount();
    dialog.cmdCancel()->click();
    QCOMPARE(f.messageCount(), messages + 1);
    const auto* message = f.lastMessage();
    QVERIFY(message->text != FormatError);
    QVERIFY2(message->text.contains(QStringLiteral("There is no settings file")),
             qPrintable(message->text));
    QVERIFY2(message->text.contains(QStringLiteral("default options and colours")),
             qPrintable(message->text));
    // The window is back to the look it would start with.
    QCOMPARE(f.vars().FormColor, 15265004.0);
    QCOMPARE(f.window().backColor(), 15265004.0);
    QVERIFY(!QFile::exists(f.settingsPath()));
}

void TestStoredSettings::byteOrderMarkAtStartup()
{
    const QByteArray bom = "\xEF\xBB\xBF";
    QByteArray settings = MainWindowFixture::settingsWith("PosX", "1500", usersSettings());
    settings = MainWindowFixture::settingsWith("OnTop", "True", settings);
    MainWindowFixture f(bom + settings);
    QCOMPARE(f.messageCount(), 0);
    QCOMPARE(f.window().positionTwips().x(), 1500);
    QVERIFY(f.vars().OnTop);
    QCOMPARE(f.vars().FormColor, 2366488.0);

    f.window().close();
    const QByteArray after = fileBytes(f.settingsPath());
    QVERIFY(after.startsWith(bom + "[Form]\r\n"));
    QCOMPARE(after.count("[Form]"), 1);
    QCOMPARE(after, bom + MainWindowFixture::settingsWith("Launched", "42", settings));
}

void TestStoredSettings::blanksWrittenByHandAreReplaced()
{
    QByteArray settings = MainWindowFixture::settingsWith("MatchDuration", " 20:00 ");
    settings = MainWindowFixture::settingsWith("FormColor", "  255", settings);
    MainWindowFixture f(settings);
    QCOMPARE(f.vars().MatchDuration, QStringLiteral("20:00"));

    // "OK" with a new match length.
    {
        frmOptions dialog(f.window(), &f.window());
        dialog.show();
        QLineEdit* box = dialog.txtMatchDuration();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &in);
        QTest::keyClick(box, Qt::Key_Up);
        dialog.cmdSave()->click();
    }
    const QByteArray afterOk = fileBytes(f.settingsPath());
    QVERIFY2(afterOk.contains("\r\nMatchDuration=21:00\r\n"), afterOk.constData());
    QVERIFY2(afterOk.contains("\r\nFormColor=255\r\n"), afterOk.constData());

    f.window().close();
    const QByteArray afterClose = fileBytes(f.settingsPath());
    QVERIFY2(afterClose.contains("\r\nMatchDuration=21:00\r\n"), afterClose.constData());
    QVERIFY(!afterClose.contains("= "));
}

QTEST_MAIN(TestStoredSettings)
#include "tst_storedsettings.moc"
