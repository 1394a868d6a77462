#include "support/CountingPlayer.h"
#include "support/Files.h"
#include "support/TestFixture.h"

#include "app/MainMenu.h"
#include "dialogs/frmOptions.h"
#include "hotkeys/HotkeySettings.h"
#include "settings/ProblemNotices.h"
#include "sounds/CuePlayer.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace
{

// Three rows: a long item, a 3-second one that soon flashes, another long one.
const QByteArray ThreeRows = "Rail : 30\r\nQuad : 3\r\nMega : 35\r\n";

QByteArray withHotkeys(const QByteArray& lines)
{
    return MainWindowFixture::defaultTestSettings() + "[Hotkeys]\r\n" + lines;
}

const QByteArray RowAndClockKeys = "Row1=Ctrl+Alt+1\r\nRow2=Ctrl+Alt+2\r\nRow3=Ctrl+Alt+3\r\n"
                                   "Row20=Ctrl+Alt+0\r\nMatchClock=F9\r\n";

QKeyCombination key(const char* text)
{
    return QKeySequence::fromString(QString::fromLatin1(text), QKeySequence::PortableText)[0];
}

QStringList keyTexts(const QList<QKeyCombination>& keys)
{
    QStringList texts;
    for (const QKeyCombination k : keys)
        texts << hotkeyText(k);
    return texts;
}

QList<QKeyCombination> keys(const QStringList& texts)
{
    QList<QKeyCombination> combinations;
    for (const QString& text : texts)
        combinations << QKeySequence::fromString(text, QKeySequence::PortableText)[0];
    return combinations;
}

QStringList bindingTexts(const HotkeySection& section)
{
    QStringList texts;
    for (const HotkeyBinding& b : section.bindings)
        texts << b.name + u'=' + hotkeyText(b.key);
    return texts;
}

// Everything a click or a key can change on the board, to tell two windows apart.
QStringList boardState(MainWindowFixture& f)
{
    frmMain& w = f.window();
    QStringList state{w.lblMatchTimer().text(), w.lblMatchStatus().text(), f.vars().MatchState,
                      QString::number(f.vars().TimedItemCount),
                      QString::number(w.timerMatch().isRunning())};
    for (int i = 1; i <= f.vars().ItemCount; ++i) {
        const ItemRow& r = f.row(i);
        state << QStringLiteral("row %1: %2 %3 %4 color %5 shown %6%7%8%9%10 timers %11%12%13 "
                                "clicks %14 flashes %15")
                     .arg(i)
                     .arg(r.lblTimer->text(), r.lblTimerGlobal->text(), r.lblItem->text())
                     .arg(r.lblTimer->foreColor())
                     .arg(r.ico->isVisible())
                     .arg(r.lblFond->isVisible())
                     .arg(r.lblItem->isVisible())
                     .arg(r.lblTimer->isVisible())
                     .arg(r.lblTimerGlobal->isVisible())
                     .arg(r.timerItem->isRunning())
                     .arg(r.timerFlash->isRunning())
                     .arg(r.timerClick->isRunning())
                     .arg(r.ClickCount)
                     .arg(r.FlashCount);
    }
    return state;
}

// The board and the message boxes asked for so far.
QStringList windowState(MainWindowFixture& f)
{
    QStringList state = boardState(f);
    state << QString::number(f.messageCount());
    if (const auto* m = f.lastMessage())
        state << m->title << m->text;
    return state;
}

// The report of the keys that cannot be used waits for the event loop.
void turnEventLoop()
{
    QCoreApplication::processEvents();
}

} // namespace

class TestHotkeys : public QObject
{
    Q_OBJECT
private slots:
    void parseSection_data();
    void parseSection();
    void takenFromSettingsFile_data();
    void takenFromSettingsFile();
    void rowKeyActsAsLeftClick_data();
    void rowKeyActsAsLeftClick();
    void keysWhateverTheMatchAndBoxes_data();
    void keysWhateverTheMatchAndBoxes();
    void releaseAfterClockStoppedIsRefused();
    void heldKeyHoldsRow();
    void matchClockKeyStartsAndPauses();
    void keyBeyondMapDoesNothing_data();
    void keyBeyondMapDoesNothing();
    void unusableKeysReportedOnceOthersWork();
    void keysTakenAgainWhenSettingsAreRead();
    void keyDownThroughNewReadingComesUp();
    void keysFollowAKeyboardChange_data();
    void keysFollowAKeyboardChange();
    void keyDownThroughKeyboardChange_data();
    void keyDownThroughKeyboardChange();
    void unavailablePlatformReportedOnce();
    void modalWindowLetsKeysThrough();
    void reportBoxWaitsForFinishedWindow();
    void keysReleasedWithWindow();
};

void TestHotkeys::parseSection_data()
{
    QTest::addColumn<QStringList>("entries");  // name=value, as the file lists them
    QTest::addColumn<QStringList>("bindings"); // what is used, in the program's spelling
    QTest::addColumn<QStringList>("problems"); // a part of each problem line, in order

    QTest::newRow("rows and the clock")
        << QStringList{"Row1=Ctrl+Alt+1", "Row20=F9", "MatchClock=Ctrl+Shift+Space"}
        << QStringList{"Row1=Ctrl+Alt+1", "Row20=F9", "MatchClock=Ctrl+Shift+Space"}
        << QStringList{};
    QTest::newRow("names and keys in any letter case")
        << QStringList{"row3=ctrl+alt+q", "MATCHCLOCK=f5"}
        << QStringList{"Row3=Ctrl+Alt+Q", "MatchClock=F5"} << QStringList{};
    QTest::newRow("keypad and Meta keys")
        << QStringList{"Row2=Num+1", "Row4=Meta+F1"} << QStringList{"Row2=Num+1", "Row4=Meta+F1"}
        << QStringList{};
    QTest::newRow("empty value is no hotkey")
        << QStringList{"Row1=", "MatchClock="} << QStringList{} << QStringList{};
    QTest::newRow("not a key") << QStringList{"Row1=Ctrl+Alt+Foo"} << QStringList{}
                               << QStringList{
                                      "\"Row1=Ctrl+Alt+Foo\": \"Ctrl+Alt+Foo\" is not a key"};
    QTest::newRow("modifiers without a key")
        << QStringList{"Row1=Ctrl+Alt", "Row2=Shift", "Row3=Meta", "Row4=CapsLock"} << QStringList{}
        << QStringList{"\"Row1=Ctrl+Alt\": a hotkey needs a key besides Ctrl, Alt, Shift and "
                       "Meta.",
                       "\"Row2=Shift\"", "\"Row3=Meta\"", "\"Row4=CapsLock\""};
    QTest::newRow("a sequence of keys")
        << QStringList{"MatchClock=Ctrl+A, B"} << QStringList{}
        << QStringList{"\"MatchClock=Ctrl+A, B\": a hotkey is one key combination"};
    QTest::newRow("row beyond twenty")
        << QStringList{"Row21=F1"} << QStringList{}
        << QStringList{"\"Row21=F1\": there is no hotkey named Row21; the names are Row1 to Row20, "
                       "MatchClock, Item.<icon code>, Reset.<icon code> and Undo."};
    QTest::newRow("items by icon code, their resets and undo")
        << QStringList{"Item.RA=Ctrl+Alt+1", "Reset.RA=Ctrl+Alt+2", "Item.QUAD=F5", "Undo=F12",
                       "Item.25H=F6"}
        << QStringList{"Item.RA=Ctrl+Alt+1", "Reset.RA=Ctrl+Alt+2", "Item.QUAD=F5", "Undo=F12",
                       "Item.25H=F6"}
        << QStringList{};
    QTest::newRow("item names and codes in any letter case")
        << QStringList{"item.ra=F1", "RESET.Quad=F2", "uNDO=F3"}
        << QStringList{"Item.RA=F1", "Reset.QUAD=F2", "Undo=F3"} << QStringList{};
    QTest::newRow("a row's key given to an item too")
        << QStringList{"Row1=F1", "Item.RA=F1"} << QStringList{"Row1=F1"}
        << QStringList{"\"Item.RA=F1\": F1 is the hotkey of Row1 already."};
    QTest::newRow("the same item in another case is the same name")
        << QStringList{"Item.RA=F1", "ITEM.ra=F2"} << QStringList{"Item.RA=F1"}
        << QStringList{"\"ITEM.ra=F2\": Item.RA is given already, as \"Item.RA=F1\""};
    QTest::newRow("an unknown icon code")
        << QStringList{"Item.XX=F1", "Reset.=F2", "Item. RA=F3", "Item.RA=F4"}
        << QStringList{"Item.RA=F4"}
        << QStringList{"\"Item.XX=F1\": there is no item with the icon code \"XX\"; the codes "
                       "are QUAD, 25H, REGEN, 50H, BFG, BS, FLIGHT, GL, HASTE, INVIS, LG, MG, RL, "
                       "MH, PG, SG, RA, RG, YA, MEDKIT.",
                       "\"Reset.=F2\": there is no item with the icon code \"\"",
                       "\"Item. RA=F3\": there is no item with the icon code \" RA\""};
    QTest::newRow("item and undo names that are no hotkey")
        << QStringList{"Item=F1", "ItemRA=F2", "Undo2=F3", "Items.RA=F4"} << QStringList{}
        << QStringList{"named Item;", "named ItemRA;", "named Undo2;", "named Items.RA;"};
    QTest::newRow("a bad key of an item")
        << QStringList{"Item.RA=Ctrl+Alt+Foo", "Undo=Shift"} << QStringList{}
        << QStringList{"\"Item.RA=Ctrl+Alt+Foo\": \"Ctrl+Alt+Foo\" is not a key",
                       "\"Undo=Shift\": a hotkey needs a key besides"};
    QTest::newRow("row zero and a leading zero")
        << QStringList{"Row0=F1", "Row03=F2", "Row3=F3"} << QStringList{"Row3=F3"}
        << QStringList{"no hotkey named Row0", "no hotkey named Row03"};
    QTest::newRow("a name that is no hotkey")
        << QStringList{"Clock=F1", "Row=F2", "Row3x=F3"} << QStringList{}
        << QStringList{"named Clock", "named Row;", "named Row3x"};
    QTest::newRow("same key twice: the first keeps it")
        << QStringList{"Row1=F9", "MatchClock=f9"} << QStringList{"Row1=F9"}
        << QStringList{"\"MatchClock=f9\": F9 is the hotkey of Row1 already."};
    // The settings file is read by the first entry of a name, whatever it holds: a later one
    // is named, never used in its place.
    QTest::newRow("same row twice in another case: the first counts, the second is named")
        << QStringList{"Row2=F2", "ROW2=F3"} << QStringList{"Row2=F2"}
        << QStringList{"\"ROW2=F3\": Row2 is given already, as \"Row2=F2\"; the first one is "
                       "used."};
    QTest::newRow("the same line twice: the second is named")
        << QStringList{"Row1=F1", "Row1=F1"} << QStringList{"Row1=F1"}
        << QStringList{"\"Row1=F1\": Row1 is given already, as \"Row1=F1\""};
    QTest::newRow("a name given twice: the first counts though it is no key")
        << QStringList{"Row1=Foo", "row1=F1"} << QStringList{}
        << QStringList{"\"Row1=Foo\": \"Foo\" is not a key",
                       "\"row1=F1\": Row1 is given already, as \"Row1=Foo\"; the first one is "
                       "used."};
    QTest::newRow("a name given twice: an empty first entry counts too")
        << QStringList{"MatchClock=", "matchclock=F9"} << QStringList{}
        << QStringList{"\"matchclock=F9\": MatchClock is given already, as \"MatchClock=\""};
    QTest::newRow("an unknown name given twice: each named")
        << QStringList{"Clock=F1", "CLOCK=F2"} << QStringList{}
        << QStringList{"named Clock;", "\"CLOCK=F2\": Clock is given already, as \"Clock=F1\""};
    QTest::newRow("an unknown name with an empty value")
        << QStringList{"Row21="} << QStringList{}
        << QStringList{"\"Row21=\": there is no hotkey named Row21"};
    QTest::newRow("bad entries leave the others alone")
        << QStringList{"Row1=Foo", "Row2=F2", "Bogus=F3", "MatchClock=F4"}
        << QStringList{"Row2=F2", "MatchClock=F4"} << QStringList{"Row1=Foo", "Bogus=F3"};
}

void TestHotkeys::parseSection()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, bindings);
    QFETCH(QStringList, problems);
    std::vector<std::pair<QString, QString>> pairs;
    for (const QString& e : entries)
        pairs.emplace_back(e.section(u'=', 0, 0), e.section(u'=', 1));
    const HotkeySection section = parseHotkeySection(pairs);
    QCOMPARE(bindingTexts(section), bindings);
    QCOMPARE(section.problems.size(), problems.size());
    for (qsizetype i = 0; i < problems.size(); ++i)
        QVERIFY2(section.problems[i].contains(problems[i]), qPrintable(section.problems[i]));
}

void TestHotkeys::takenFromSettingsFile_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<int>("backends");     // 0: the program never asked the desktop for keys
    QTest::addColumn<QString>("reported"); // the "Hotkeys" message's lines; empty: no message

    const QByteArray plain = MainWindowFixture::defaultTestSettings();
    QTest::newRow("no section: no keys asked for") << plain << QStringList{} << 0 << QString();
    QTest::newRow("only empty values: no keys asked for")
        << withHotkeys("Row1=\r\nMatchClock=  \r\n") << QStringList{} << 0 << QString();
    QTest::newRow("blanks, comments and LF line ends")
        << plain + "[Hotkeys]\n; the coach's keys\n  Row2 =  F2  \nMatchClock=F9\n"
        << QStringList{"F2", "F9"} << 1 << QString();
    // The file lists a name once for most readers; the second entry must still be seen.
    QTest::newRow("a name written twice in another case: the first, the second named")
        << withHotkeys("Row1=Ctrl+Alt+1\r\nrow1=Ctrl+Alt+2\r\n") << QStringList{"Ctrl+Alt+1"} << 1
        << "\"row1=Ctrl+Alt+2\": Row1 is given already, as \"Row1=Ctrl+Alt+1\"; the first one "
           "is used.";
    QTest::newRow("the section written twice is read as one")
        << withHotkeys("Row1=F1\r\n[Other]\r\nRow2=F3\r\n[HOTKEYS]\r\nRow3=F2\r\n")
        << QStringList{"F1", "F2"} << 1 << QString();
    QTest::newRow("a name in both parts of a section written twice: the first")
        << withHotkeys("Row1=F1\r\n[Other]\r\nRow2=F3\r\n[HOTKEYS]\r\nROW1=F2\r\n")
        << QStringList{"F1"} << 1
        << "\"ROW1=F2\": Row1 is given already, as \"Row1=F1\"; the first one is used.";
    QTest::newRow("keys of other sections are not hotkeys")
        << MainWindowFixture::settingsWith("LastFlash", "12\r\nRow1=F1", plain) << QStringList{}
        << 0 << QString();
}

void TestHotkeys::takenFromSettingsFile()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, taken);
    QFETCH(int, backends);
    QFETCH(QString, reported);
    MainWindowFixture f(settings);
    QCOMPARE(keyTexts(f.keyboard->taken()), taken);
    QCOMPARE(f.keyboard->backendsMade, backends);
    turnEventLoop();
    QCOMPARE(f.messageCount(), reported.isEmpty() ? 0 : 1);
    if (!reported.isEmpty())
        QCOMPARE(f.lastMessage()->text,
                 QStringLiteral("Some hotkeys of Tavik.ini are not in use:\n\n") + reported);
}

void TestHotkeys::rowKeyActsAsLeftClick_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("refused"); // the click shows "Cannot time items now !"
    QTest::newRow("idle row, match going") << "going" << false;
    QTest::newRow("idle row, match not started: refused") << "not started" << true;
    QTest::newRow("counting row: a resume changes nothing") << "counting" << false;
    QTest::newRow("row held by a pause of the match: refused") << "paused" << true;
    QTest::newRow("flashing row starts afresh") << "flashing" << false;
    QTest::newRow("match ended: refused") << "ended" << true;
}

// The same steps on two windows, the last one a left click on row 2 in one and row 2's key
// in the other: the two boards must end alike. Where the click is refused with its box, the
// key is refused without one.
void TestHotkeys::rowKeyActsAsLeftClick()
{
    QFETCH(QString, before);
    QFETCH(bool, refused);
    MainWindowFixture clicked(withHotkeys(RowAndClockKeys));
    MainWindowFixture keyed(withHotkeys(RowAndClockKeys));
    for (MainWindowFixture* f : {&clicked, &keyed}) {
        f->loadMap(ThreeRows);
        if (before != QStringLiteral("not started"))
            f->startMatch();
        if (before == QStringLiteral("counting") || before == QStringLiteral("paused") ||
            before == QStringLiteral("flashing")) {
            f->click(*f->row(2).lblItem);
            f->advance(before == QStringLiteral("flashing") ? 3400 : 1500);
        }
        if (before == QStringLiteral("paused"))
            f->startMatch();
        if (before == QStringLiteral("ended"))
            f->advance(20 * 60 * 1000);
    }
    QCOMPARE(windowState(keyed), windowState(clicked));
    const int boxes = clicked.messageCount();

    if (refused)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Tavik: hotkeys: Ctrl\\+Alt\\+2 "));
    clicked.click(*clicked.row(2).lblItem);
    QVERIFY(keyed.keyboard->type(QStringLiteral("Ctrl+Alt+2")));
    QCOMPARE(boardState(keyed), boardState(clicked));
    QCOMPARE(clicked.messageCount(), boxes + (refused ? 1 : 0));
    if (refused)
        QCOMPARE(clicked.lastMessage()->title, QStringLiteral("Cannot time items now !"));
    QCOMPARE(keyed.messageCount(), boxes);
    // Through the blink and a few ticks of countdown and flash.
    for (int step = 0; step < 5; ++step) {
        clicked.advance(350);
        keyed.advance(350);
        QCOMPARE(boardState(keyed), boardState(clicked));
    }
}

void TestHotkeys::keysWhateverTheMatchAndBoxes_data()
{
    QTest::addColumn<QString>("match"); // as the clock shows it before the key
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("box"); // open while the keys are pressed
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<QString>("matchAfter");
    QTest::addColumn<QString>("rowAfter"); // row 1's countdown
    QTest::addColumn<bool>("refused");

    const QString notStarted = QStringLiteral("not started");
    const QString paused = QStringLiteral("paused");
    const QString going = QStringLiteral("going");
    for (const char* box : {"no box", "a modal dialog", "the options dialog"}) {
        auto row = [box](const QString& match, const char* key) -> QTestData& {
            return QTest::addRow("%s, %s, %s", qPrintable(match), key, box)
                   << match << QString::fromLatin1(key) << QString::fromLatin1(box) << true;
        };
        row(notStarted, "Ctrl+Alt+1") << notStarted << "00:00" << true;
        row(paused, "Ctrl+Alt+1") << paused << "00:00" << true;
        row(going, "Ctrl+Alt+1") << going << "00:30" << false;
        row(notStarted, "F9") << going << "00:00" << false;
        row(paused, "F9") << going << "00:00" << false;
        row(going, "F9") << paused << "00:00" << false;
    }
    QTest::newRow("not started, row key, sounds off: refused in silence")
        << notStarted << "Ctrl+Alt+1"
        << "no box" << false << notStarted << "00:00" << true;
    QTest::newRow("paused, row key, a modal dialog, sounds off: refused in silence")
        << paused << "Ctrl+Alt+1"
        << "a modal dialog" << false << paused << "00:00" << true;
}

// A key acts whatever box of the program is open, and never asks for one: a row's key while
// the match clock is stopped leaves the board alone, plays the refusal cue each time (with the
// sounds on) and says so once on standard error; the clock's key starts, pauses and resumes.
void TestHotkeys::keysWhateverTheMatchAndBoxes()
{
    QFETCH(QString, match);
    QFETCH(QString, key);
    QFETCH(QString, box);
    QFETCH(bool, sounds);
    QFETCH(QString, matchAfter);
    QFETCH(QString, rowAfter);
    QFETCH(bool, refused);
    std::vector<Cue> plays;
    MainWindowFixture f(withHotkeys(RowAndClockKeys) +
                            (sounds ? "[Sounds]\r\nEnabled=True\r\n" : ""),
                        countingCues(plays));
    f.loadMap(ThreeRows);
    if (match != QStringLiteral("not started"))
        f.startMatch();
    if (match == QStringLiteral("paused"))
        f.startMatch();
    QCOMPARE(f.vars().MatchState, match);

    QTest::failOnWarning(QRegularExpression(QStringLiteral("timed nothing")));
    if (refused)
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("Tavik: hotkeys: Ctrl+Alt+1 (Row1) timed nothing: the "
                                      "match is %1. A row's hotkey times its item only while "
                                      "the match clock runs (said once in a run).")
                           .arg(match)));
    QStringList after;
    auto pressKeys = [&] {
        QVERIFY(f.keyboard->type(key));
        // A second refused press is heard again but not told again.
        if (refused) {
            f.advance(1000);
            QVERIFY(f.keyboard->type(key));
        }
        after = boardState(f);
    };
    if (box == QStringLiteral("no box")) {
        pressKeys();
    } else if (box == QStringLiteral("a modal dialog")) {
        QDialog modal(&f.window());
        modal.setModal(true);
        modal.show();
        QCOMPARE(QApplication::activeModalWidget(), &modal);
        pressKeys();
    } else {
        int opened = 0;
        f.dialogs.modalScript = [&](QDialog& dialog) {
            ++opened;
            QVERIFY(qobject_cast<frmOptions*>(&dialog));
            pressKeys();
        };
        f.window().menu().mnuOptions_Click();
        QCOMPARE(opened, 1);
    }
    turnEventLoop();
    QVERIFY(!after.isEmpty());
    QCOMPARE(after, boardState(f));
    QCOMPARE(f.vars().MatchState, matchAfter);
    QCOMPARE(f.window().timerMatch().isRunning(), matchAfter == QStringLiteral("going"));
    QCOMPARE(f.row(1).lblTimer->text(), rowAfter);
    QCOMPARE(f.vars().TimedItemCount, rowAfter == QStringLiteral("00:00") ? 0 : 1);
    QCOMPARE(f.messageCount(), 0);
    QCOMPARE(countOf(plays, Cue::HotkeyRefused), refused && sounds ? 2 : 0);
}

void TestHotkeys::releaseAfterClockStoppedIsRefused()
{
    std::vector<Cue> plays;
    MainWindowFixture f(withHotkeys(RowAndClockKeys) + "[Sounds]\r\nEnabled=True\r\n",
                        countingCues(plays));
    f.loadMap(ThreeRows);
    f.startMatch();
    QVERIFY(f.keyboard->type(QStringLiteral("Ctrl+Alt+1")));
    f.advance(2000);
    // Down while the match goes holds the row; the clock is paused before the key comes up,
    // and the release that would resume the row is refused as a click's would be, without
    // the box: the row stays held with the rest of the board, and resumes with the clock.
    QVERIFY(f.keyboard->press(QStringLiteral("Ctrl+Alt+1")));
    QVERIFY(f.keyboard->type(QStringLiteral("F9")));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Tavik: hotkeys: Ctrl\\+Alt\\+1 \\(Row1\\) timed "
                                            "nothing: the match is paused\\."));
    QVERIFY(f.keyboard->release(QStringLiteral("Ctrl+Alt+1")));
    QCOMPARE(countOf(plays, Cue::HotkeyRefused), 1);
    f.advance(3000);
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:28"));
    QVERIFY(f.keyboard->type(QStringLiteral("F9")));
    f.advance(1000);
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:27"));
    turnEventLoop();
    QCOMPARE(f.messageCount(), 0);
}

void TestHotkeys::heldKeyHoldsRow()
{
    MainWindowFixture f(withHotkeys(RowAndClockKeys));
    f.loadMap(ThreeRows);
    f.startMatch();
    ItemRow& rail = f.row(1);
    QVERIFY(f.keyboard->type(QStringLiteral("Ctrl+Alt+1")));
    f.advance(2000);
    QCOMPARE(rail.lblTimer->text(), QStringLiteral("00:28"));

    // Down is the mouse button's press: the countdown stands while the key is held.
    QVERIFY(f.keyboard->press(QStringLiteral("Ctrl+Alt+1")));
    f.advance(3000);
    QCOMPARE(rail.lblTimer->text(), QStringLiteral("00:28"));
    QVERIFY(!rail.timerItem->isRunning());
    // Up is its release: the countdown goes on, and nothing more is counted as timed.
    QVERIFY(f.keyboard->release(QStringLiteral("Ctrl+Alt+1")));
    f.advance(1000);
    QCOMPARE(rail.lblTimer->text(), QStringLiteral("00:27"));
    QCOMPARE(f.vars().TimedItemCount, 1);
    QCOMPARE(f.messageCount(), 0);
}

void TestHotkeys::matchClockKeyStartsAndPauses()
{
    MainWindowFixture f(withHotkeys(RowAndClockKeys));
    f.loadMap(ThreeRows);
    frmMain& w = f.window();
    // Down alone starts the clock, as a left press on it does; up changes nothing.
    QVERIFY(f.keyboard->press(QStringLiteral("F9")));
    QCOMPARE(f.vars().MatchState, QStringLiteral("going"));
    QVERIFY(w.timerMatch().isRunning());
    QVERIFY(f.keyboard->release(QStringLiteral("F9")));
    QCOMPARE(f.vars().MatchState, QStringLiteral("going"));
    QVERIFY(f.keyboard->type(QStringLiteral("Ctrl+Alt+3")));
    f.advance(2000);
    QCOMPARE(w.lblMatchTimer().text(), QStringLiteral("19:58"));

    QVERIFY(f.keyboard->type(QStringLiteral("F9")));
    QCOMPARE(f.vars().MatchState, QStringLiteral("paused"));
    QCOMPARE(w.lblMatchStatus().text(), QStringLiteral("Paused"));
    f.advance(3000);
    QCOMPARE(w.lblMatchTimer().text(), QStringLiteral("19:58"));
    QCOMPARE(f.row(3).lblTimer->text(), QStringLiteral("00:33"));

    QVERIFY(f.keyboard->type(QStringLiteral("F9")));
    f.advance(1000);
    QCOMPARE(w.lblMatchTimer().text(), QStringLiteral("19:57"));
    QCOMPARE(f.row(3).lblTimer->text(), QStringLiteral("00:32"));
    QCOMPARE(f.messageCount(), 0);
}

void TestHotkeys::keyBeyondMapDoesNothing_data()
{
    QTest::addColumn<QByteArray>("map"); // empty: no map loaded
    QTest::addColumn<QString>("key");
    QTest::newRow("no map loaded yet") << QByteArray() << "Ctrl+Alt+1";
    QTest::newRow("row 3 of a two-row map")
        << QByteArray("Rail : 30\r\nMega : 35\r\n") << "Ctrl+Alt+3";
    QTest::newRow("row 20 of a three-row map") << ThreeRows << "Ctrl+Alt+0";
}

void TestHotkeys::keyBeyondMapDoesNothing()
{
    QFETCH(QByteArray, map);
    QFETCH(QString, key);
    MainWindowFixture f(withHotkeys(RowAndClockKeys));
    if (!map.isEmpty())
        f.loadMap(map);
    // With the match not going, a click on a row would show the refusal message.
    const QStringList before = windowState(f);
    QVERIFY(f.keyboard->type(key));
    f.advance(1000);
    QCOMPARE(windowState(f), before);
    f.startMatch();
    QVERIFY(f.keyboard->type(key));
    f.advance(1000);
    for (int i = 1; i <= f.vars().ItemCount; ++i)
        QCOMPARE(f.row(i).lblTimer->text(), QStringLiteral("00:00"));
    QCOMPARE(f.vars().TimedItemCount, 0);

    // The keys belong to row numbers, not to the map: a longer map gives the row its key.
    QByteArray twenty;
    for (char name = 'A'; name < 'A' + HotkeyRows; ++name)
        twenty += QByteArray(1, name) + " : 10\r\n";
    f.loadMap(twenty);
    QCOMPARE(f.vars().ItemCount, 20);
    f.startMatch();
    QVERIFY(f.keyboard->type(key));
    const int row = key.endsWith(u'0') ? 20 : key.right(1).toInt();
    QCOMPARE(f.row(row).lblTimer->text(), QStringLiteral("00:10"));
    QCOMPARE(f.vars().TimedItemCount, 1);
}

void TestHotkeys::unusableKeysReportedOnceOthersWork()
{
    auto keyboard = std::make_shared<FakeKeyboard>();
    keyboard->heldElsewhere = {key("Ctrl+Alt+2")};
    keyboard->missing = {key("F35")};
    keyboard->system = {key("Ctrl+Alt+F1")};
    const QByteArray keys = "Row1=Ctrl+Alt+1\r\nRow2=Ctrl+Alt+2\r\nRow3=Ctrl+Alt+Foo\r\n"
                            "Row4=F35\r\nRow6=Ctrl+Alt+F1\r\nMatchClock=F9\r\n";
    MainWindowFixture f(withHotkeys(keys), keyboard);

    // One message at start-up names every entry that is not in use, and why.
    turnEventLoop();
    QCOMPARE(f.messageCount(), 1);
    const auto* m = f.lastMessage();
    QCOMPARE(m->title, QStringLiteral("Hotkeys"));
    QCOMPARE(m->icon, platform::MsgIcon::Exclamation);
    QCOMPARE(m->buttons, platform::MsgButtons::OK);
    QCOMPARE(m->text,
             QStringLiteral("Some hotkeys of Tavik.ini are not in use:\n\n"
                            "\"Row3=Ctrl+Alt+Foo\": \"Ctrl+Alt+Foo\" is not a key; write a key "
                            "like Ctrl+Alt+1 or F9.\n"
                            "\"Row2=Ctrl+Alt+2\": another program already holds Ctrl+Alt+2.\n"
                            "\"Row4=F35\": this keyboard has no key for F35.\n"
                            "\"Row6=Ctrl+Alt+F1\": the system keeps Ctrl+Alt+F1 for switching "
                            "to a text console; it never reaches Tavik."));
    QCOMPARE(keyTexts(keyboard->taken()), (QStringList{"Ctrl+Alt+1", "F9"}));

    // The others work.
    f.loadMap(ThreeRows);
    QVERIFY(keyboard->type(QStringLiteral("F9")));
    QVERIFY(keyboard->type(QStringLiteral("Ctrl+Alt+1")));
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:30"));
    QVERIFY(!keyboard->type(QStringLiteral("Ctrl+Alt+2")));
    QCOMPARE(f.row(2).lblTimer->text(), QStringLiteral("00:00"));

    // Reading the same settings again reports nothing new; a new fault is reported alone.
    f.window().ReadIniFile();
    turnEventLoop();
    QCOMPARE(f.messageCount(), 1);
    // Paused, for no box opens while the match clock runs.
    QVERIFY(keyboard->type(QStringLiteral("F9")));
    QVERIFY(writeFileBytes(f.settingsPath(), withHotkeys(keys + "Row5=Ctrl+Alt+Bar\r\n")));
    f.window().ReadIniFile();
    turnEventLoop();
    QCOMPARE(f.messageCount(), 2);
    QCOMPARE(f.lastMessage()->text,
             QStringLiteral("Some hotkeys of Tavik.ini are not in use:\n\n"
                            "\"Row5=Ctrl+Alt+Bar\": \"Ctrl+Alt+Bar\" is not a key; write a key "
                            "like Ctrl+Alt+1 or F9."));
}

void TestHotkeys::keysTakenAgainWhenSettingsAreRead()
{
    MainWindowFixture f(withHotkeys("Row1=F1\r\n"));
    f.loadMap(ThreeRows);
    f.startMatch();
    QCOMPARE(keyTexts(f.keyboard->taken()), QStringList{"F1"});

    // Cancel in the options dialog reads the settings file again, hotkeys included.
    QVERIFY(writeFileBytes(f.settingsPath(), withHotkeys("Row1=F2\r\nMatchClock=F3\r\n")));
    int modals = 0;
    f.dialogs.modalScript = [&modals](QDialog& dialog) {
        ++modals;
        static_cast<frmOptions&>(dialog).cmdCancel()->click();
    };
    f.window().menu().mnuOptions_Click();
    QCOMPARE(modals, 1);
    QCOMPARE(keyTexts(f.keyboard->taken()), (QStringList{"F2", "F3"}));
    QVERIFY(!f.keyboard->type(QStringLiteral("F1")));
    QVERIFY(f.keyboard->type(QStringLiteral("F2")));
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:30"));

    // An option set holds no hotkeys: choosing one takes those of the settings file.
    QVERIFY(writeFileBytes(f.settingsPath(), withHotkeys("Row2=F4\r\n")));
    QVERIFY(writeFileBytes(f.folder() + QStringLiteral("/Night.set"),
                           MainWindowFixture::defaultTestSettings()));
    f.window().ReadIniFile(QStringLiteral("Night.set"));
    QCOMPARE(keyTexts(f.keyboard->taken()), QStringList{"F4"});

    // Without the section no key is held, and the desktop's keys are given back.
    QVERIFY(writeFileBytes(f.settingsPath(), MainWindowFixture::defaultTestSettings()));
    f.window().ReadIniFile();
    QCOMPARE(f.keyboard->taken(), QList<QKeyCombination>{});
    QVERIFY(!f.keyboard->type(QStringLiteral("F4")));
    QCOMPARE(f.messageCount(), 0);
}

void TestHotkeys::keyDownThroughNewReadingComesUp()
{
    MainWindowFixture f(withHotkeys("Row1=F1\r\n"));
    f.loadMap(ThreeRows);
    f.startMatch();
    QVERIFY(f.keyboard->type(QStringLiteral("F1")));
    f.advance(1000);
    QVERIFY(f.keyboard->press(QStringLiteral("F1")));
    QVERIFY(!f.row(1).timerItem->isRunning());
    // The settings are read while the key is down: the row is let go rather than left held.
    QVERIFY(writeFileBytes(f.settingsPath(), withHotkeys("Row1=F2\r\n")));
    f.window().ReadIniFile();
    QVERIFY(f.row(1).timerItem->isRunning());
    // The old key's release has no key to belong to any more.
    QVERIFY(!f.keyboard->release(QStringLiteral("F1")));
    f.advance(1000);
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:28"));
}

void TestHotkeys::keysFollowAKeyboardChange_data()
{
    QTest::addColumn<QStringList>("missingBefore"); // keys the keyboard lacks at start
    QTest::addColumn<QStringList>("missingAfter");  // and after the change
    QTest::addColumn<QStringList>("taken");         // the keys held after the change
    QTest::addColumn<QString>("reported");          // the change's message lines; empty: none

    const QStringList all{"Ctrl+Alt+1", "Ctrl+Alt+2", "F9"};
    QTest::newRow("a key the new keyboard lacks is reported in the start-up words")
        << QStringList{} << QStringList{"F9"} << QStringList{"Ctrl+Alt+1", "Ctrl+Alt+2"}
        << "\"MatchClock=F9\": this keyboard has no key for F9.";
    QTest::newRow("a key the old keyboard lacked is taken, and nothing said again")
        << QStringList{"Ctrl+Alt+2"} << QStringList{} << all << QString();
    QTest::newRow("no key at start: the new keyboard brings them all")
        << all << QStringList{} << all << QString();
    QTest::newRow("the same keyboard again: nothing new")
        << QStringList{"F9"} << QStringList{"F9"} << QStringList{"Ctrl+Alt+1", "Ctrl+Alt+2"}
        << QString();
}

// Another layout, a keyboard plugged in, a new key map: the keys asked for are taken again,
// and one that can no longer be taken is reported as at start-up, once.
void TestHotkeys::keysFollowAKeyboardChange()
{
    QFETCH(QStringList, missingBefore);
    QFETCH(QStringList, missingAfter);
    QFETCH(QStringList, taken);
    QFETCH(QString, reported);
    const QByteArray settings =
        withHotkeys("Row1=Ctrl+Alt+1\r\nRow2=Ctrl+Alt+2\r\nMatchClock=F9\r\n");
    auto keyboard = std::make_shared<FakeKeyboard>();
    keyboard->missing = keys(missingBefore);
    MainWindowFixture f(settings, keyboard);
    turnEventLoop();
    const int messages = f.messageCount();
    QCOMPARE(messages, missingBefore.isEmpty() ? 0 : 1);

    keyboard->missing = keys(missingAfter);
    QVERIFY(keyboard->changeKeyboard());
    QCOMPARE(keyTexts(keyboard->taken()), taken);
    turnEventLoop();
    QCOMPARE(f.messageCount(), messages + (reported.isEmpty() ? 0 : 1));
    if (!reported.isEmpty()) {
        QCOMPARE(f.lastMessage()->title, QStringLiteral("Hotkeys"));
        QCOMPARE(f.lastMessage()->text,
                 QStringLiteral("Some hotkeys of Tavik.ini are not in use:\n\n") + reported);
        // Word for word what a start with that keyboard says.
        auto fresh = std::make_shared<FakeKeyboard>();
        fresh->missing = keys(missingAfter);
        MainWindowFixture started(settings, fresh);
        turnEventLoop();
        QCOMPARE(started.lastMessage()->text, f.lastMessage()->text);
    }
    QCOMPARE(keyboard->backendsMade, 1);

    // The keys held work: the clock's starts the match, the rows' start their rows.
    f.loadMap(ThreeRows);
    if (taken.contains(QStringLiteral("F9")))
        QVERIFY(keyboard->type(QStringLiteral("F9")));
    else
        f.startMatch();
    QCOMPARE(f.vars().MatchState, QStringLiteral("going"));
    QVERIFY(keyboard->type(QStringLiteral("Ctrl+Alt+1")));
    QVERIFY(keyboard->type(QStringLiteral("Ctrl+Alt+2")));
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:30"));
    QCOMPARE(f.row(2).lblTimer->text(), QStringLiteral("00:03"));

    // Another change to the same keyboard says nothing more.
    const int now = f.messageCount();
    QVERIFY(keyboard->changeKeyboard());
    turnEventLoop();
    QCOMPARE(f.messageCount(), now);
    QCOMPARE(keyTexts(keyboard->taken()), taken);
}

void TestHotkeys::keyDownThroughKeyboardChange_data()
{
    QTest::addColumn<bool>("kept"); // the changed keyboard still has the key
    QTest::newRow("key still taken: the row is held until the key comes up") << true;
    QTest::newRow("key no longer taken: the row is let go at the change") << false;
}

void TestHotkeys::keyDownThroughKeyboardChange()
{
    QFETCH(bool, kept);
    MainWindowFixture f(withHotkeys("Row1=Ctrl+Alt+1\r\n"));
    f.loadMap(ThreeRows);
    f.startMatch();
    QVERIFY(f.keyboard->type(QStringLiteral("Ctrl+Alt+1")));
    f.advance(1000);
    QVERIFY(f.keyboard->press(QStringLiteral("Ctrl+Alt+1")));
    QVERIFY(!f.row(1).timerItem->isRunning());

    if (!kept)
        f.keyboard->missing = keys({QStringLiteral("Ctrl+Alt+1")});
    QVERIFY(f.keyboard->changeKeyboard());
    QCOMPARE(f.row(1).timerItem->isRunning(), !kept);
    f.advance(2000);
    QCOMPARE(f.row(1).lblTimer->text(), kept ? QStringLiteral("00:29") : QStringLiteral("00:27"));
    if (kept) {
        QVERIFY(f.keyboard->release(QStringLiteral("Ctrl+Alt+1")));
        f.advance(1000);
        QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:28"));
    }
    turnEventLoop();
    // The match clock runs: no box, the notice alone tells it.
    QCOMPARE(f.messageCount(), 0);
    const QList<Notice> notices =
        f.window().notices().about(QStringLiteral("Hotkeys"), QStringLiteral("Row1"));
    QCOMPARE(notices.size(), kept ? 0 : 1);
    if (!kept)
        QCOMPARE(notices.front().text,
                 QStringLiteral("\"Row1=Ctrl+Alt+1\": this keyboard has no key for Ctrl+Alt+1."));
}

void TestHotkeys::unavailablePlatformReportedOnce()
{
    auto keyboard = std::make_shared<FakeKeyboard>();
    keyboard->available = false;
    MainWindowFixture f(withHotkeys(RowAndClockKeys), keyboard);
    turnEventLoop();
    QCOMPARE(f.messageCount(), 1);
    QCOMPARE(f.lastMessage()->text,
             QStringLiteral("Some hotkeys of Tavik.ini are not in use:\n\n"
                            "Hotkeys are not available here: they need an X11 display, "
                            "Windows, or a Wayland desktop whose portal offers global "
                            "shortcuts."));
    f.window().ReadIniFile();
    turnEventLoop();
    QCOMPARE(f.messageCount(), 1);
    QCOMPARE(keyboard->taken(), QList<QKeyCombination>{});
    // The window goes on as without hotkeys.
    f.loadMap(ThreeRows);
    f.startMatch();
    f.click(*f.row(1).lblItem);
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:30"));
}

void TestHotkeys::modalWindowLetsKeysThrough()
{
    MainWindowFixture f(withHotkeys(RowAndClockKeys));
    f.loadMap(ThreeRows);
    f.startMatch();
    QVERIFY(f.keyboard->type(QStringLiteral("Ctrl+Alt+1")));
    f.advance(1000);
    QVERIFY(f.keyboard->press(QStringLiteral("Ctrl+Alt+1")));

    // A modal window keeps the mouse from the rows and the clock, not the keys: the key that
    // was down before comes up and its row goes on, the others start a row and pause the
    // match. The coach may have left a box open behind the game.
    QDialog modal(&f.window());
    modal.setModal(true);
    modal.show();
    QCOMPARE(QApplication::activeModalWidget(), &modal);
    QVERIFY(f.keyboard->release(QStringLiteral("Ctrl+Alt+1")));
    QVERIFY(f.row(1).timerItem->isRunning());
    QVERIFY(f.keyboard->type(QStringLiteral("Ctrl+Alt+2")));
    QCOMPARE(f.row(2).lblTimer->text(), QStringLiteral("00:03"));
    QVERIFY(f.keyboard->type(QStringLiteral("F9")));
    QCOMPARE(f.vars().MatchState, QStringLiteral("paused"));
    QVERIFY(modal.isVisible());
    QCOMPARE(QApplication::activeModalWidget(), &modal);

    QVERIFY(f.keyboard->type(QStringLiteral("F9")));
    modal.close();
    f.advance(1000);
    QCOMPARE(f.row(2).lblTimer->text(), QStringLiteral("00:02"));
    turnEventLoop();
    QCOMPARE(f.messageCount(), 0);
}

void TestHotkeys::reportBoxWaitsForFinishedWindow()
{
    auto keyboard = std::make_shared<FakeKeyboard>();
    keyboard->heldElsewhere = {key("Ctrl+Alt+2")};
    MainWindowFixture f(withHotkeys(RowAndClockKeys), keyboard);
    // The keys are taken at once; their report opens from the event loop, once start-up has
    // laid out the board and set the clock, so a key pressed while it is open is not undone.
    QCOMPARE(keyTexts(keyboard->taken()),
             (QStringList{"Ctrl+Alt+1", "Ctrl+Alt+3", "Ctrl+Alt+0", "F9"}));
    QCOMPARE(f.messageCount(), 0);
    QVERIFY(keyboard->type(QStringLiteral("F9")));
    QVERIFY(f.window().notices().notices().isEmpty());
    turnEventLoop();
    // The match clock runs, so the report is a notice without its box.
    QCOMPARE(f.messageCount(), 0);
    QCOMPARE(f.window().notices().about(QStringLiteral("Hotkeys"), QStringLiteral("Row2")).size(),
             1);
    QCOMPARE(f.vars().MatchState, QStringLiteral("going"));
    QVERIFY(f.window().timerMatch().isRunning());

    // Paused, readings close together show what they found in one box.
    QVERIFY(keyboard->type(QStringLiteral("F9")));
    QVERIFY(writeFileBytes(f.settingsPath(), withHotkeys("Row1=Foo\r\n")));
    f.window().ReadIniFile();
    QVERIFY(writeFileBytes(f.settingsPath(), withHotkeys("Row2=Bar\r\n")));
    f.window().ReadIniFile();
    QCOMPARE(f.messageCount(), 0);
    turnEventLoop();
    QCOMPARE(f.messageCount(), 1);
    QVERIFY(f.lastMessage()->text.contains(QStringLiteral("\"Row1=Foo\"")));
    QVERIFY(f.lastMessage()->text.contains(QStringLiteral("\"Row2=Bar\"")));
}

void TestHotkeys::keysReleasedWithWindow()
{
    auto keyboard = std::make_shared<FakeKeyboard>();
    {
        MainWindowFixture f(withHotkeys(RowAndClockKeys), keyboard);
        QCOMPARE(keyboard->taken().size(), 5);
    }
    QCOMPARE(keyboard->taken(), QList<QKeyCombination>{});
    QVERIFY(!keyboard->type(QStringLiteral("F9")));
}

QTEST_MAIN(TestHotkeys)
#include "tst_hotkeys.moc"
