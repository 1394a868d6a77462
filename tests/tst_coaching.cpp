/*
 * Tests the coaching settings dialog: what it shows for a given settings file, what OK and Cancel
 * do to that file, and which services it calls. Most tests write the file and set up a recorder
 * first, then construct the dialog on it, change fields through the page accessors, press OK and
 * compare the file byte for byte. The order matters, because the dialog takes its services when it
 * is constructed. Tests that need the menu or the system-wide keys run the whole main window
 * instead and drive the dialog from a script called while it is modal. Table-driven tests get
 * their rows from the function of the same name ending in _data.
 */
#include "app/MainMenu.h"
#include "app/Services.h"
#include "dialogs/CoachingHotkeysPage.h"
#include "dialogs/CoachingMatchLogPage.h"
#include "dialogs/CoachingServerLogPage.h"
#include "dialogs/CoachingSoundsPage.h"
#include "dialogs/CoachingTeamViewPage.h"
#include "dialogs/KeyField.h"
#include "dialogs/frmCoaching.h"
#include "settings/ProblemNotices.h"
#include "support/Files.h"
#include "support/TestFixture.h"
#include "teamview/TeamViewSettings.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

namespace
{

// Each oddity here is checked somewhere: spaces around the equals sign, keys in lower case, a
// value that is no key, an unknown entry, a sound file that does not exist, a section switched off
// by its name, and a clock word outside the usual choices. The expected text in
// okWritesOnlyTheChanges repeats these lines, so a change here has to be made there too.
const QByteArray HandEdited = "; the coach's file\r\n"
                              "[Hotkeys]\r\n"
                              "MatchClock = ctrl+alt+0 \r\n"
                              "Row2=Ctrl+Alt+2\r\n"
                              "Row3=Nothing\r\n"
                              "Unknown=1\r\n"
                              "[Sounds]\r\n"
                              "Enabled=1\r\n"
                              "Volume=40\r\n"
                              "BackWav=missing.wav\r\n"
                              "[ServerLog.Off]\r\n"
                              "File=/srv/games.log\r\n"
                              "MatchClock=sometimes\r\n";

// The dialog's services with doubles that record what the dialog asked of them.
struct Recorder {
    // Counts calls of apply, which is how a test tells an OK that went through (1) from a save
    // that failed (0).
    int applied = 0;
    int deviceLooks = 0;
    bool device = true;
    QStringList tests;
    QStringList opened;
    // Copied into the services when the dialog is opened, so setting it later has no effect on
    // that dialog. The address and the desktop keys below are read through callbacks and may
    // change while the dialog is open.
    bool teamViewBuilt = true;
    QString address;
    QMap<QString, QString> desktop;
};

// The callbacks hold the recorder by reference, so it has to outlive the dialog that is given
// these services.
CoachingServices servicesFor(platform::DialogService& dialogs, const QString& path, Recorder& r,
                             const ProblemNotices* notices = nullptr)
{
    // Designated initializers must follow the order in which CoachingServices declares its fields;
    // one put out of order does not compile.
    return {
        .dialogs = dialogs,
        .settingsPath = path,
        .notices = notices,
        .apply = [&r] { ++r.applied; },
        .audioDevice =
            [&r] {
                ++r.deviceLooks;
                return r.device;
            },
        .testCue =
            [&r](Cue cue, const QString& file, int volume) {
                // One line of text for each cue played: entry name, file, volume. With no file the
                // middle part is empty and two spaces meet, as in "BackWav  30".
                r.tests << QStringLiteral("%1 %2 %3").arg(cueKey(cue), file).arg(volume);
                return QString();
            },
        .logFolder = QFileInfo(path).dir().filePath(QStringLiteral("logs")),
        .openFolder = [&r](const QString& folder) { r.opened << folder; },
        .teamViewBuilt = r.teamViewBuilt,
        .teamViewAddress = [&r] { return r.address; },
        .desktopKeys = [&r] { return r.desktop; },
    };
}

// A settings file in a temporary folder and the dialog on it, with scripted dialogs and the
// recorder's doubles. The test writes the file and sets up the recorder, then opens the dialog.
struct Coaching {
    // Builds the dialog from the recorder's state at this moment. The reference returned is good
    // until the next call or the end of the Coaching object, since the dialog stays owned here.
    frmCoaching& open(const ProblemNotices* notices = nullptr)
    {
        dialog = std::make_unique<frmCoaching>(servicesFor(dialogs, path, r, notices));
        return *dialog;
    }

    // The order of these members matters. The path is computed from the folder, so the folder has
    // to come first; the dialog comes last, so it is destroyed first, while the scripted dialogs,
    // the recorder and the folder it was given still exist.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavik.ini"));
    platform::ScriptedDialogs dialogs;
    Recorder r;
    std::unique_ptr<frmCoaching> dialog;
};

} // namespace

// Qt Test finds the private slots by name and runs them in the order declared. A slot whose name
// ends in _data is not a test itself: it runs before its namesake and fills the table, and the
// namesake then runs once per row.
class TestCoaching : public QObject
{
    Q_OBJECT
private slots:
    // Runs before the first test. The fixed locale keeps number and text formatting from depending
    // on the machine's own settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void menuEntryAfterOptions();
    void handEditedFileShownAsWritten();
    void keyFieldTakesOneCombination_data();
    void keyFieldTakesOneCombination();
    void keyGivenTwiceSaidBesideBoth();
    void postedProblemBesideItsField();
    void okWritesOnlyTheChanges();
    void cancelChangesNothing();
    void soundsPageLooksForTheDevice();
    void testAndOpenFolderButtons();
    void okAppliesTheKeysAtOnce();
    void failedSaveKeepsTheDialogOpen();
    void desktopKeyBesideItsField_data();
    void desktopKeyBesideItsField();
    void teamViewShownAsWritten_data();
    void teamViewShownAsWritten();
    void teamViewWritesWhatChanged_data();
    void teamViewWritesWhatChanged();
    void teamViewAddressAndBuild_data();
    void teamViewAddressAndBuild();
};

void TestCoaching::menuEntryAfterOptions()
{
    MainWindowFixture f;
    QStringList texts;
    for (const QAction* action : f.window().menu().mnuCoach()->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(texts,
             (QStringList{"Load Map", "Options ...", "Coaching ...", "-", "About Tavik", "Exit"}));
    // A failed QVERIFY inside the script leaves only the lambda, and a script that never ran would
    // fail nothing at all. The counter, compared after the trigger, shows that exactly one dialog
    // came up.
    int opened = 0;
    f.dialogs.modalScript = [&](QDialog& dialog) {
        ++opened;
        auto* coaching = qobject_cast<frmCoaching*>(&dialog);
        QVERIFY(coaching);
        QCOMPARE(coaching->pages()->count(), 5);
    };
    // Index 2 is "Coaching ..." in the list compared above: Load Map is 0 and Options is 1.
    f.window().menu().mnuCoach()->actions().at(2)->trigger();
    QCOMPARE(opened, 1);
}

void TestCoaching::handEditedFileShownAsWritten()
{
    Coaching c;
    QVERIFY(writeFileBytes(c.path, HandEdited));
    frmCoaching& d = c.open();

    auto* keys = d.page<CoachingHotkeysPage>(QStringLiteral("Hotkeys"));
    // The Hotkeys section has no Enabled entry: being there under its plain name is enough to
    // switch it on. The ServerLog.Off section further down is the opposite case, off by its name
    // while its values are still shown.
    QVERIFY(keys->switchBox()->isChecked());
    // The field shows the key in its standard spelling: "ctrl+alt+0 " in the file, with its
    // trailing space, reads Ctrl+Alt+0 here. The file keeps its own spelling, as the byte
    // comparison at the end proves.
    QCOMPARE(keys->field(QStringLiteral("MatchClock"))->keyText(), QStringLiteral("Ctrl+Alt+0"));
    QCOMPARE(keys->field(QStringLiteral("Row2"))->keyText(), QStringLiteral("Ctrl+Alt+2"));
    QCOMPARE(keys->field(QStringLiteral("Item.RA"))->keyText(), QString());
    // Not a key: the field is empty and says what the file writes.
    QCOMPARE(keys->field(QStringLiteral("Row3"))->keyText(), QString());
    QVERIFY(keys->problemText(QStringLiteral("Row3")).contains(QStringLiteral("\"Nothing\"")));

    auto* sounds = d.page<CoachingSoundsPage>(QStringLiteral("Sounds"));
    QVERIFY(sounds->switchBox()->isChecked());
    QCOMPARE(sounds->volumeSlider()->value(), 40);
    QCOMPARE(sounds->volumeNumber()->value(), 40);
    QCOMPARE(sounds->fileOf(Cue::RowBack)->text(), QStringLiteral("missing.wav"));
    // A file that is not there is said at once, before any reading of the settings.
    QVERIFY(sounds->problemText(QStringLiteral("BackWav"))
                .contains(QStringLiteral("there is no such file")));
    QVERIFY(sounds->problemText(QStringLiteral("LastSecondsWav")).isEmpty());

    // There is no Log section in the file, and a missing section reads as off.
    QVERIFY(!d.page(QStringLiteral("Log"))->switchBox()->isChecked());
    auto* server = d.page<CoachingServerLogPage>(QStringLiteral("ServerLog"));
    QVERIFY(!server->switchBox()->isChecked());
    QCOMPARE(server->fileField()->text(), QStringLiteral("/srv/games.log"));
    // Rows is not in the file, so the box shows the default, auto. The clock word is in the file
    // but is none of the usual choices, and it is shown as written rather than replaced by a
    // default.
    QCOMPARE(server->rowsBox()->currentText(), QStringLiteral("auto"));
    QCOMPARE(server->clockBox()->currentText(), QStringLiteral("sometimes"));

    // Nothing touched: OK writes not a byte.
    d.cmdOK_Click();
    QCOMPARE(fileBytes(c.path), HandEdited);
    QCOMPARE(c.r.applied, 1);
}

void TestCoaching::keyFieldTakesOneCombination_data()
{
    QTest::addColumn<QList<QKeyCombination>>("pressed");
    QTest::addColumn<QString>("kept");
    const QKeyCombination ctrlAlt1(Qt::ControlModifier | Qt::AltModifier, Qt::Key_1);
    QTest::newRow("one combination") << QList<QKeyCombination>{ctrlAlt1} << "Ctrl+Alt+1";
    QTest::newRow("a second press replaces the first, never a sequence")
        << QList<QKeyCombination>{ctrlAlt1, QKeyCombination(Qt::Key_F9)} << "F9";
    // Ctrl+Alt+1 is pressed first so that Esc has something to remove; the empty result would
    // otherwise prove nothing.
    QTest::newRow("Esc empties it")
        << QList<QKeyCombination>{ctrlAlt1, QKeyCombination(Qt::Key_Escape)} << "";
    QTest::newRow("Tab moves on, recording nothing")
        << QList<QKeyCombination>{QKeyCombination(Qt::Key_Tab)} << "";
    // The keypad modifier alone tells this 5 from the one in the number row, and it has to survive
    // in the text as "Num+".
    QTest::newRow("keypad key") << QList<QKeyCombination>{QKeyCombination(
                                       Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_5)}
                                << "Ctrl+Num+5";
}

void TestCoaching::keyFieldTakesOneCombination()
{
    QFETCH(QList<QKeyCombination>, pressed);
    QFETCH(QString, kept);
    QWidget form;
    auto* field = new KeyField(&form);
    // Created after the key field under the same parent, so it follows that field in the tab order
    // and is where Tab should lead.
    auto* next = new QLineEdit(&form);
    form.show();
    field->setFocus();
    for (const QKeyCombination key : pressed)
        QTest::keyClick(field, key.key(), key.keyboardModifiers());
    QCOMPARE(field->keyText(), kept);
    // Keyboard focus depends on the window being active, which some platforms do not grant to a
    // test. With no focus widget at all the check passes too; what fails is focus that stays in
    // the key field.
    if (pressed.front().key() == Qt::Key_Tab)
        QVERIFY(next->hasFocus() || !QApplication::focusWidget());
}

void TestCoaching::keyGivenTwiceSaidBesideBoth()
{
    Coaching c;
    QVERIFY(writeFileBytes(c.path, "[Hotkeys]\r\nRow1=F9\r\n"));
    frmCoaching& d = c.open();
    auto* keys = d.page<CoachingHotkeysPage>(QStringLiteral("Hotkeys"));
    QVERIFY(keys->problemText(QStringLiteral("Row1")).isEmpty());
    // One edit has to refresh two fields: the one changed and the one that already had the key.
    // Each message names the other entry, so the texts differ.
    keys->field(QStringLiteral("Item.RA"))->setKeyText(QStringLiteral("F9"));
    QCOMPARE(keys->problemText(QStringLiteral("Item.RA")),
             QStringLiteral("F9 is given to Row1 too; only one of them can have it."));
    QCOMPARE(keys->problemText(QStringLiteral("Row1")),
             QStringLiteral("F9 is given to Item.RA too; only one of them can have it."));
    // Emptying one side ends the clash, so the message must go from the other field too, although
    // that field was not touched.
    keys->field(QStringLiteral("Row1"))->clear();
    QVERIFY(keys->problemText(QStringLiteral("Row1")).isEmpty());
    QVERIFY(keys->problemText(QStringLiteral("Item.RA")).isEmpty());
}

void TestCoaching::postedProblemBesideItsField()
{
    QWidget window;
    ProblemNotices notices(&window);
    Coaching c;
    QVERIFY(writeFileBytes(c.path, "[Hotkeys]\r\nRow2=Ctrl+Alt+2\r\n[Log]\r\nEnabled=True\r\n"));
    const QString held = QStringLiteral("\"Row2=Ctrl+Alt+2\": another program already holds "
                                        "Ctrl+Alt+2.");
    // A notice carries section, entry and text. These three cover the ways it finds its place: an
    // entry with a field, no entry at all, and an entry the page has no field for. The last two
    // both end up on top of the page of their section. They are posted before the dialog opens.
    notices.post({QStringLiteral("Hotkeys"), QStringLiteral("Row2"), held});
    notices.post({QStringLiteral("Log"), QString(), QStringLiteral("logs cannot be made.")});
    notices.post({QStringLiteral("Hotkeys"), QStringLiteral("Bogus"), QStringLiteral("no such")});
    frmCoaching& d = c.open(&notices);
    auto* keys = d.page<CoachingHotkeysPage>(QStringLiteral("Hotkeys"));
    QCOMPARE(keys->problemText(QStringLiteral("Row2")), held);
    // An entry without a field of its own is told on top of the page.
    QCOMPARE(keys->problemText(QString()), QStringLiteral("no such"));
    QCOMPARE(d.page(QStringLiteral("Log"))->problemText(QString()),
             QStringLiteral("logs cannot be made."));
    // Another key given: what was said of the old one goes.
    keys->field(QStringLiteral("Row2"))->setKeyText(QStringLiteral("Ctrl+Alt+7"));
    QVERIFY(keys->problemText(QStringLiteral("Row2")).isEmpty());
}

// Runs edits of different kinds through one OK, so that their effects on the same file are checked
// together, next to lines that must stay as they were.
void TestCoaching::okWritesOnlyTheChanges()
{
    Coaching c;
    QVERIFY(writeFileBytes(c.path, HandEdited));
    frmCoaching& d = c.open();
    auto* keys = d.page<CoachingHotkeysPage>(QStringLiteral("Hotkeys"));
    // Neither entry is in the file yet, so both are added at the end of the existing section,
    // after Unknown=1, and not at the end of the file.
    keys->field(QStringLiteral("Item.RA"))->setKeyText(QStringLiteral("Ctrl+Alt+1"));
    keys->field(QStringLiteral("Reset.RA"))->setKeyText(QStringLiteral("Ctrl+Shift+1"));
    // A cleared key keeps its line with an empty value, "Row2=", instead of losing the line.
    // BackWav, given an empty file name below, is written the same way.
    keys->field(QStringLiteral("Row2"))->clear();
    auto* sounds = d.page<CoachingSoundsPage>(QStringLiteral("Sounds"));
    sounds->volumeSlider()->setValue(75);
    sounds->chooseFile(Cue::RowBack, QString());
    // The file has no Log section, so switching it on adds one at the very end, with Enabled=True.
    d.page(QStringLiteral("Log"))->switchBox()->setChecked(true);
    auto* server = d.page<CoachingServerLogPage>(QStringLiteral("ServerLog"));
    // This switch acts on the section's name: [ServerLog.Off] becomes [ServerLog] in its old
    // place, with its entries kept. Index 1 of the rows box is then written as "Rows=off", a new
    // last line of that section.
    server->switchBox()->setChecked(true);
    server->rowsBox()->setCurrentIndex(1);
    d.cmdOK_Click();
    QCOMPARE(QString::fromUtf8(fileBytes(c.path)), QString::fromUtf8("; the coach's file\r\n"
                                                                     "[Hotkeys]\r\n"
                                                                     "MatchClock = ctrl+alt+0 \r\n"
                                                                     "Row2=\r\n"
                                                                     "Row3=Nothing\r\n"
                                                                     "Unknown=1\r\n"
                                                                     "Item.RA=Ctrl+Alt+1\r\n"
                                                                     "Reset.RA=Ctrl+Shift+1\r\n"
                                                                     "[Sounds]\r\n"
                                                                     "Enabled=1\r\n"
                                                                     "Volume=75\r\n"
                                                                     "BackWav=\r\n"
                                                                     "[ServerLog]\r\n"
                                                                     "File=/srv/games.log\r\n"
                                                                     "MatchClock=sometimes\r\n"
                                                                     "Rows=off\r\n"
                                                                     "[Log]\r\n"
                                                                     "Enabled=True\r\n"));
    QCOMPARE(c.r.applied, 1);
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TestCoaching::cancelChangesNothing()
{
    // The whole window is used here because Cancel must leave two things alone, the file and the
    // keys taken from the keyboard, and the second cannot be seen with the recorder.
    MainWindowFixture f(MainWindowFixture::settingsAnd("[Hotkeys]\r\nRow1=Ctrl+Alt+1\r\n"));
    const QByteArray before = fileBytes(f.settingsPath());
    const QList<QKeyCombination> taken = f.keyboard->taken();
    f.dialogs.modalScript = [&](QDialog& dialog) {
        auto* d = qobject_cast<frmCoaching*>(&dialog);
        auto* keys = d->page<CoachingHotkeysPage>(QStringLiteral("Hotkeys"));
        // A key and the switch are both changed, so an edit of either kind that slipped through
        // Cancel would show in the bytes or in the list of taken keys.
        keys->field(QStringLiteral("Row1"))->setKeyText(QStringLiteral("F5"));
        keys->switchBox()->setChecked(false);
        d->buttons()->button(QDialogButtonBox::Cancel)->click();
    };
    f.window().menu().mnuCoaching_Click();
    QCOMPARE(fileBytes(f.settingsPath()), before);
    QCOMPARE(f.keyboard->taken(), taken);
    QVERIFY(f.keyboard->type(QStringLiteral("Ctrl+Alt+1")) || !taken.isEmpty());
}

void TestCoaching::soundsPageLooksForTheDevice()
{
    Coaching c;
    QVERIFY(writeFileBytes(c.path, "[Sounds]\r\nEnabled=True\r\n"));
    c.r.device = false;
    frmCoaching& d = c.open();
    auto* sounds = d.page<CoachingSoundsPage>(QStringLiteral("Sounds"));
    QVERIFY(sounds->problemText(QString()).startsWith(QStringLiteral("No audio device")));
    // The count is remembered rather than fixed, so the test does not depend on how often opening
    // the dialog looks for a device. Bringing the page into view must add exactly one look.
    const int looks = c.r.deviceLooks;
    // A device plugged in meanwhile is found when the page comes into view.
    c.r.device = true;
    d.pages()->setCurrentWidget(sounds);
    QCOMPARE(c.r.deviceLooks, looks + 1);
    QVERIFY(sounds->problemText(QString()).isEmpty());
}

void TestCoaching::testAndOpenFolderButtons()
{
    Coaching c;
    QVERIFY(writeFileBytes(c.path, "[Sounds]\r\nVolume=30\r\nMatchEndWav=end.wav\r\n"));
    frmCoaching& d = c.open();
    auto* sounds = d.page<CoachingSoundsPage>(QStringLiteral("Sounds"));
    // The sounds are off, and still the buttons play, from the settings file's folder.
    sounds->testOf(Cue::MatchEnd)->click();
    sounds->testOf(Cue::RowBack)->click();
    QCOMPARE(c.r.tests,
             (QStringList{QStringLiteral("MatchEndWav %1 30")
                              .arg(QDir(c.dir.path()).filePath(QStringLiteral("end.wav"))),
                          QStringLiteral("BackWav  30")}));
    // The chooser's file is taken.
    c.dialogs.fileAnswers.push_back(
        platform::ChosenFile{c.dir.filePath(QStringLiteral("x.wav")), QStringLiteral("x.wav")});
    d.findChild<QPushButton*>(QStringLiteral("Sounds.Choose.BackWav"))->click();
    QCOMPARE(c.dialogs.last(QStringLiteral("file"))->pattern,
             QStringLiteral("WAV files (*.wav *.WAV)"));
    // The field takes the chosen file's full path, in the separators of the platform, even though
    // the file lies beside the settings file and a bare x.wav would name it.
    QCOMPARE(sounds->fileOf(Cue::RowBack)->text(),
             QDir::toNativeSeparators(c.dir.filePath(QStringLiteral("x.wav"))));
    auto* log = d.page<CoachingMatchLogPage>(QStringLiteral("Log"));
    log->openButton()->click();
    QCOMPARE(c.r.opened, QStringList{QDir(c.dir.path()).filePath(QStringLiteral("logs"))});
    // The recorder's openFolder only notes the path, and the test itself makes no logs folder.
    // That it exists now shows the dialog's side creates it for the button.
    QVERIFY(QFileInfo(c.r.opened.front()).isDir());
}

void TestCoaching::okAppliesTheKeysAtOnce()
{
    MainWindowFixture f;
    // The map gives the window timer rows, so that the Row2 key has a row to start. No keys are
    // taken yet, which makes the keys found later the work of the dialog.
    f.loadMap("Rail : 30\r\nMega : 35");
    QVERIFY(f.keyboard->taken().isEmpty());
    f.dialogs.modalScript = [&](QDialog& dialog) {
        auto* d = qobject_cast<frmCoaching*>(&dialog);
        auto* keys = d->page<CoachingHotkeysPage>(QStringLiteral("Hotkeys"));
        keys->switchBox()->setChecked(true);
        keys->field(QStringLiteral("MatchClock"))->setKeyText(QStringLiteral("F9"));
        keys->field(QStringLiteral("Row2"))->setKeyText(QStringLiteral("Ctrl+Alt+2"));
        d->buttons()->button(QDialogButtonBox::Ok)->click();
    };
    f.window().menu().mnuCoaching_Click();
    settle();
    // The entries follow a bare [Hotkeys] heading with no Enabled line, the form in which the
    // section's presence means on.
    QVERIFY(
        fileBytes(f.settingsPath()).endsWith("[Hotkeys]\r\nMatchClock=F9\r\nRow2=Ctrl+Alt+2\r\n"));
    // Typing the keys proves more than the file does: F9 must set the match going and Ctrl+Alt+2
    // must start the timer of row 2, with no restart and no message shown.
    QVERIFY(f.keyboard->type(QStringLiteral("F9")));
    QCOMPARE(f.vars().MatchState, matchstate::Going);
    QVERIFY(f.keyboard->type(QStringLiteral("Ctrl+Alt+2")));
    QVERIFY(f.row(2).timerItem->isRunning());
    QCOMPARE(f.messageCount(), 0);

    // Off again: the keys are given back, and kept in the file for the next time.
    f.dialogs.modalScript = [&](QDialog& dialog) {
        auto* d = qobject_cast<frmCoaching*>(&dialog);
        d->page(QStringLiteral("Hotkeys"))->switchBox()->setChecked(false);
        d->cmdOK_Click();
    };
    f.window().menu().mnuCoaching_Click();
    // Switching off renames the section to [Hotkeys.Off] and leaves its entries in place, so
    // switching on again needs nothing but the plain name back.
    QVERIFY(f.keyboard->taken().isEmpty());
    QVERIFY(fileBytes(f.settingsPath())
                .endsWith("[Hotkeys.Off]\r\nMatchClock=F9\r\nRow2=Ctrl+Alt+2\r\n"));
}

void TestCoaching::failedSaveKeepsTheDialogOpen()
{
    Coaching c;
    // A directory at this path makes the write fail on any platform, without depending on file
    // permissions. The dialog must still open with it there.
    QVERIFY(QDir().mkpath(c.path)); // a folder where the file would be
    frmCoaching& d = c.open();
    d.page(QStringLiteral("Log"))->switchBox()->setChecked(true);
    // The dialog has to be shown first: isVisible is false for one never shown, and the last check
    // could not tell whether OK had closed it.
    d.show();
    d.cmdOK_Click();
    QCOMPARE(c.dialogs.count(QStringLiteral("message")), 1);
    QVERIFY(c.dialogs.last(QStringLiteral("message"))
                ->text.startsWith(QStringLiteral("The coaching settings could not be saved in ")));
    QCOMPARE(c.r.applied, 0);
    QVERIFY(d.isVisible());
}

void TestCoaching::desktopKeyBesideItsField_data()
{
    // A flat list of pairs: "Row2", "Ctrl+Alt+R", "Reset.RA", "" means the desktop gave Ctrl+Alt+R
    // to Row2 and no key to Reset.RA.
    QTest::addColumn<QStringList>("given"); // entry, key, entry, key ...
    QTest::addColumn<QString>("row2");
    QTest::addColumn<QString>("reset");

    // An entry missing from the desktop's answer is not the same as one with an empty key. The
    // first leaves the field without a remark, the second is told as "The desktop gives no key".
    QTest::newRow("keys taken by the program itself") << QStringList() << QString() << QString();
    // Keys are compared without regard to case: ctrl+alt+2 is the Ctrl+Alt+2 of the file, so
    // nothing is said.
    QTest::newRow("the keys asked for, in other letters")
        << QStringList{"Row2", "ctrl+alt+2", "Reset.RA", "Shift+F3"} << QString() << QString();
    QTest::newRow("another key, and none")
        << QStringList{"Row2", "Ctrl+Alt+R", "Reset.RA", ""} << "The desktop gives Ctrl+Alt+R"
        << "The desktop gives no key";
}

void TestCoaching::desktopKeyBesideItsField()
{
    QFETCH(QStringList, given);
    QFETCH(QString, row2);
    QFETCH(QString, reset);
    Coaching c;
    QVERIFY(writeFileBytes(c.path, "[Hotkeys]\r\nRow2=Ctrl+Alt+2\r\nReset.RA=Shift+F3\r\n"));
    for (qsizetype i = 0; i + 1 < given.size(); i += 2)
        c.r.desktop.insert(given[i], given[i + 1]);
    frmCoaching& d = c.open();
    auto* keys = d.page<CoachingHotkeysPage>(QStringLiteral("Hotkeys"));
    QCOMPARE(keys->desktopText(QStringLiteral("Row2")), row2);
    QCOMPARE(keys->desktopText(QStringLiteral("Reset.RA")), reset);
    QVERIFY(keys->desktopText(QStringLiteral("MatchClock")).isEmpty());
    // The desktop's answer comes later: the page, shown again, says it.
    c.r.desktop.insert(QStringLiteral("MatchClock"), QStringLiteral("Ctrl+Alt+M"));
    // Called directly to stand for the page coming into view. It has to ask for the desktop's keys
    // afresh, because the entry was added after the dialog had been built.
    keys->opened();
    QCOMPARE(keys->desktopText(QStringLiteral("MatchClock")),
             QStringLiteral("The desktop gives Ctrl+Alt+M"));
}

void TestCoaching::teamViewShownAsWritten_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("listen");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("portProblem");

    QTest::newRow("no section: off, the defaults")
        << QByteArray() << false << 8787 << "This computer only" << QString() << QString();
    QTest::newRow("on for the network with its token")
        << QByteArray("[TeamView]\r\nEnabled=True\r\nPort= 9000 \r\nListen=LAN\r\n"
                      "Token=abcdefghijklmnop1234\r\n")
        << true << 9000 << "The local network (with the token)"
        << "abcdefghijklmnop1234" << QString();
    // Port=80 is outside what the box can hold, so the box falls back to 8787 and the message
    // beside it carries the written value. The unknown listen word has no such fallback: it is
    // shown as it stands. The lower-case "enabled=1" still counts as on.
    QTest::newRow("a port the box cannot show, a listen that is neither")
        << QByteArray("[TeamView]\r\nenabled=1\r\nPort=80\r\nListen=everyone\r\n") << true << 8787
        << "everyone" << QString() << "The file writes Port=80";
    // A word that is no switch value leaves the page off, and a port that is no number is treated
    // like one out of range: 8787 in the box, the written text in the message.
    QTest::newRow("off by a word that is not a switch")
        << QByteArray("[TeamView]\r\nEnabled=maybe\r\nPort=http\r\n") << false << 8787
        << "This computer only" << QString() << "The file writes Port=http";
}

void TestCoaching::teamViewShownAsWritten()
{
    QFETCH(QByteArray, section);
    QFETCH(bool, on);
    QFETCH(int, port);
    QFETCH(QString, listen);
    QFETCH(QString, token);
    QFETCH(QString, portProblem);
    Coaching c;
    // The X=1 line ends up in the TeamView section, or in Log when the row has no section.
    // Together with the comment at the top it gives OK unrelated text on both sides to keep.
    const QByteArray bytes = "; the coach's file\r\n[Log]\r\nEnabled=0\r\n" + section + "X=1\r\n";
    QVERIFY(writeFileBytes(c.path, bytes));
    frmCoaching& d = c.open();
    auto* page = d.page<CoachingTeamViewPage>(QStringLiteral("TeamView"));
    QVERIFY(page);
    QCOMPARE(page->switchBox()->isChecked(), on);
    QCOMPARE(page->portBox()->value(), port);
    QCOMPARE(page->listenBox()->currentText(), listen);
    QCOMPARE(page->tokenField()->text(), token);
    QVERIFY(page->tokenField()->isReadOnly());
    if (portProblem.isEmpty())
        QVERIFY(page->problemText(QStringLiteral("Port")).isEmpty());
    else
        QVERIFY(page->problemText(QStringLiteral("Port")).startsWith(portProblem));
    // Nothing touched: OK writes not a byte.
    d.cmdOK_Click();
    QCOMPARE(fileBytes(c.path), bytes);
    QCOMPARE(c.r.applied, 1);
}

void TestCoaching::teamViewWritesWhatChanged_data()
{
    QTest::addColumn<QByteArray>("before");
    // The change is a word: on, port, token, lan or local. The test turns it into one action on
    // the page.
    QTest::addColumn<QString>("change");
    // "@" stands for the token the page shows after the change.
    QTest::addColumn<QByteArray>("after");

    // Enabled=False stands between a comment and other entries, so an edit in place can be told
    // from a line removed and added again at the end.
    const QByteArray lan = "[TeamView]\r\n; by hand\r\nEnabled=False\r\nListen=lan\r\n"
                           "Token=abcdefghijklmnop1234\r\n";
    QTest::newRow("switched on: a section made")
        << QByteArray() << "on" << QByteArray("[TeamView]\r\nEnabled=True\r\n");
    QTest::newRow("switched on in place, comment kept")
        << lan << "on"
        << QByteArray("[TeamView]\r\n; by hand\r\nEnabled=True\r\nListen=lan\r\n"
                      "Token=abcdefghijklmnop1234\r\n");
    // The section has no Port line, so the new one goes after its last entry.
    QTest::newRow("another port")
        << lan << "port"
        << QByteArray("[TeamView]\r\n; by hand\r\nEnabled=False\r\nListen=lan\r\n"
                      "Token=abcdefghijklmnop1234\r\nPort=9100\r\n");
    // With Port=80 the box shows 8787. Writing whatever the box shows would replace the file's
    // value, so a port is written only after the box has been changed.
    QTest::newRow("a bad port kept while the box is left alone")
        << QByteArray("[TeamView]\r\nPort=80\r\n") << "on"
        << QByteArray("[TeamView]\r\nPort=80\r\nEnabled=True\r\n");
    QTest::newRow("the network chosen: a token made with it")
        << QByteArray("[TeamView]\r\nEnabled=True\r\n") << "lan"
        << QByteArray("[TeamView]\r\nEnabled=True\r\nListen=lan\r\nToken=@\r\n");
    // The choice is the one already in force, so neither the spelling LAN nor the token may
    // change. A fresh token here would shut out those who were given the old one.
    QTest::newRow("the network chosen again keeps a usable token")
        << QByteArray("[TeamView]\r\nListen=LAN\r\nToken=abcdefghijklmnop1234\r\n") << "lan"
        << QByteArray("[TeamView]\r\nListen=LAN\r\nToken=abcdefghijklmnop1234\r\n");
    QTest::newRow("a new token in place of the old")
        << lan << "token"
        << QByteArray("[TeamView]\r\n; by hand\r\nEnabled=False\r\nListen=lan\r\nToken=@\r\n");
    QTest::newRow("this computer instead of a word that is neither")
        << QByteArray("[TeamView]\r\nListen=everyone\r\n") << "local"
        << QByteArray("[TeamView]\r\nListen=local\r\n");
}

void TestCoaching::teamViewWritesWhatChanged()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, change);
    QFETCH(QByteArray, after);
    Coaching c;
    // A foreign section ahead of the tested one; it has to come through unchanged in each row.
    const QByteArray head = "[Sounds]\r\nEnabled=0\r\n";
    QVERIFY(writeFileBytes(c.path, head + before));
    frmCoaching& d = c.open();
    auto* page = d.page<CoachingTeamViewPage>(QStringLiteral("TeamView"));
    const QString oldToken = page->tokenField()->text();
    if (change == QLatin1String("on")) {
        page->switchBox()->setChecked(true);
    } else if (change == QLatin1String("port")) {
        page->portBox()->setValue(9100);
    } else if (change == QLatin1String("token")) {
        page->newTokenButton()->click();
        QVERIFY(page->tokenField()->text() != oldToken);
    } else {
        const int index = change == QLatin1String("lan") ? 1 : 0;
        page->listenBox()->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is sent by hand. It also makes the row that picks the network again a real choice,
        // where the index stays the same.
        emit page->listenBox()->activated(index);
    }
    // Read after the change and before OK: a made token differs from run to run, so the expected
    // file can be completed only with the one on the page.
    const QString token = page->tokenField()->text();
    if (after.contains('@'))
        QVERIFY(isUsableTeamViewToken(token));
    d.cmdOK_Click();
    QCOMPARE(QString::fromUtf8(fileBytes(c.path)),
             QString::fromUtf8(head + QByteArray(after).replace('@', token.toUtf8())));
}

void TestCoaching::teamViewAddressAndBuild_data()
{
    QTest::addColumn<bool>("built");
    QTest::addColumn<QString>("address");

    QTest::newRow("served now") << true << "http://127.0.0.1:8787/";
    QTest::newRow("built, not served") << true << QString();
    QTest::newRow("a build without the team view") << false << QString();
}

void TestCoaching::teamViewAddressAndBuild()
{
    QFETCH(bool, built);
    QFETCH(QString, address);
    QWidget window;
    ProblemNotices notices(&window);
    Coaching c;
    QVERIFY(writeFileBytes(c.path, "[TeamView]\r\nEnabled=True\r\nPort=8787\r\n"));
    const QString refused = QStringLiteral("Port=8787 cannot be listened on.");
    notices.post({QStringLiteral("TeamView"), QStringLiteral("Port"), refused});
    // Has to be set before the dialog is opened, as the services take this flag by value at that
    // point.
    c.r.teamViewBuilt = built;
    c.r.address = address;
    frmCoaching& d = c.open(&notices);
    auto* page = d.page<CoachingTeamViewPage>(QStringLiteral("TeamView"));
    QCOMPARE(page->addressField()->text(), address);
    // The address can be copied only when the team view is built and is being served; of the three
    // rows that holds for the first alone.
    QCOMPARE(page->copyButton()->isEnabled(), built && !address.isEmpty());
    QCOMPARE(page->problemText(QStringLiteral("Port")), refused);
    const QList<QWidget*> fields{page->switchBox(), page->portBox(), page->listenBox(),
                                 page->newTokenButton()};
    // Without the team view in the build these controls are disabled and the top of the page says
    // why. The posted port problem is shown in either case.
    for (QWidget* field : fields)
        QCOMPARE(field->isEnabled(), built);
    QCOMPARE(page->problemText(QString()).contains(QStringLiteral("no team view")), !built);
    if (page->copyButton()->isEnabled()) {
        // Cleared first, so that text left from earlier cannot pass for the copied address.
        QGuiApplication::clipboard()->clear();
        page->copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
    }
    // A port chosen anew: what the program said of the old one goes.
    if (built) {
        // The number must differ from the 8787 in the file, since a spin box reports no change
        // when it is set to the value it already has, and the old message would then stay.
        page->portBox()->setValue(9001);
        QVERIFY(page->problemText(QStringLiteral("Port")).isEmpty());
    }
}

// Supplies main with the application object that widgets, focus and the clipboard need. The
// generated moc file is included after it because the test class, with its Q_OBJECT, is declared
// in this source file and not in a header.
QTEST_MAIN(TestCoaching)
#include "tst_coaching.moc"
