#include "board/MapLoader.h"
#include "support/Files.h"
#include "support/TestFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>

using platform::ChosenFile;
using platform::MsgButtons;
using platform::MsgIcon;

namespace
{

// The line number carries a blank in the place of its sign.
QString loadError(int line, const QString& text)
{
    return QStringLiteral("An error occured when reading file (wrong file format ?)\r\n"
                          "Failed while reading line  ") +
           QString::number(line) + QStringLiteral(" :\r\n") + text;
}

} // namespace

class TestMapLoader : public QObject
{
    Q_OBJECT
private slots:
    void errorBox();
    void lineEnds_data();
    void lineEnds();
    void lineNumbersCountEveryLineEnd_data();
    void lineNumbersCountEveryLineEnd();
    void badLine_data();
    void badLine();
    void halfBuiltRowLeavesNothing();
    void colonAloneIsUnnamedHeader();
    void categoryNameEncoding_data();
    void categoryNameEncoding();
    void mapName_data();
    void mapName();
    void emptyTitleOnlyClearsTheName();
    void newMapReplacesTheWholeBoard();
    void cancelKeepsMapAndTimers();
    void unopenableFile_data();
    void unopenableFile();
    void notARegularFile_data();
    void notARegularFile();
    void tooLargeFile_data();
    void tooLargeFile();
    void fileAtTheLimitLoads();
    void lineCounterLimit_data();
    void lineCounterLimit();
    void fileDialogQuestion();
    void failedLoadKeepsResetSize_data();
    void failedLoadKeepsResetSize();
    void failedLoadSkipsFinishing();
    void emptyFile();
    void doubleClickOnMapName_data();
    void doubleClickOnMapName();
};

void TestMapLoader::errorBox()
{
    MainWindowFixture f;
    f.loadMap("Rail : 5\r\n:Cat\r\nrail without colon\r\nQuad : 120");
    QCOMPARE(f.messageCount(), 1);
    const auto* box = f.lastMessage();
    QCOMPARE(box->title, QStringLiteral("WTF ?!"));
    // The third line is the loader's own copy: letters as written, not in capitals.
    QCOMPARE(box->text, QStringLiteral("An error occured when reading file (wrong file format ?)"
                                       "\r\nFailed while reading line  3 :\r\nrail without colon"));
    QCOMPARE(box->buttons, MsgButtons::OK);
    QCOMPARE(box->icon, MsgIcon::Critical);
    // What was built before the bad line stays; nothing after it is read.
    QCOMPARE(f.vars().ItemCount, 1);
    QCOMPARE(f.vars().CategoryCount, 1);
}

void TestMapLoader::lineEnds_data()
{
    QTest::addColumn<QByteArray>("content");
    // Every editor's line end gives the same board: a comment, a header and two rows.
    QTest::newRow("CR LF") << QByteArray("#notes\r\n:Weapons\r\nRail : 5\r\nQuad : 120\r\n");
    // What every editor on this platform writes; read as one line, the leading "#" made the
    // whole file a comment and an empty board passed for a loaded map.
    QTest::newRow("LF alone") << QByteArray("#notes\n:Weapons\nRail : 5\nQuad : 120\n");
    QTest::newRow("CR alone") << QByteArray("#notes\r:Weapons\rRail : 5\rQuad : 120");
    QTest::newRow("mixed in one file") << QByteArray("#notes\n:Weapons\r\nRail : 5\rQuad : 120");
}

void TestMapLoader::lineEnds()
{
    QFETCH(QByteArray, content);
    MainWindowFixture f;
    f.loadMap(content);
    QCOMPARE(f.messageCount(), 0);
    QCOMPARE(f.vars().CategoryCount, 1);
    QCOMPARE(f.window().board().header(1).lblCat->text(), QStringLiteral("Weapons"));
    QCOMPARE(f.vars().ItemCount, 2);
    QCOMPARE(f.row(1).lblItem->text(), QStringLiteral("RAIL "));
    QCOMPARE(f.row(2).RespawnSeconds, QStringLiteral(" 120"));
    QCOMPARE(f.window().sizeTwips(), QSize(2050, 600 + 400 + 2 * 350 + 500));
}

void TestMapLoader::lineNumbersCountEveryLineEnd_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");
    // CR LF is one line end; LF CR is two, with an empty line between them.
    QTest::newRow("LF alone") << QByteArray("Rail : 5\n\n#c\nbad\nQuad : 1") << 4;
    QTest::newRow("CR LF") << QByteArray("Rail : 5\r\n\r\n#c\r\nbad") << 4;
    QTest::newRow("LF CR") << QByteArray("Rail : 5\n\r#c\n\rbad") << 5;
}

void TestMapLoader::lineNumbersCountEveryLineEnd()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    MainWindowFixture f;
    f.loadMap(content);
    QCOMPARE(f.messageCount(), 1);
    // The text shown is the line alone, without a line end of its own.
    QCOMPARE(f.lastMessage()->text, loadError(line, QStringLiteral("bad")));
    QCOMPARE(f.vars().ItemCount, 1);
}

void TestMapLoader::badLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rowsKept");
    // Not empty, so not skipped: it is an item line without ":".
    QTest::newRow("line of blanks")
        << QByteArray("Rail : 5\r\n   \r\nQuad : 120") << 2 << QStringLiteral("   ") << 1;
    QTest::newRow("no colon") << QByteArray(":Cat\r\nRail 5") << 2 << QStringLiteral("Rail 5") << 0;
    QTest::newRow("respawn is a word")
        << QByteArray("Rail : 5\r\nQuad : ten") << 2 << QStringLiteral("Quad : ten") << 1;
    QTest::newRow("second colon") << QByteArray("Rail : 5 : 5") << 1
                                  << QStringLiteral("Rail : 5 : 5") << 0;
    QTest::newRow("empty respawn part")
        << QByteArray("Rail :") << 1 << QStringLiteral("Rail :") << 0;
    QTest::newRow("icon token after the last colon")
        << QByteArray("Rail : 5 ICO_RG") << 1 << QStringLiteral("Rail : 5 ICO_RG") << 0;
    // The number names the line in the file, skipped lines included.
    QTest::newRow("comments and empty lines still count")
        << QByteArray("#one\r\n\r\n#three\r\n\r\nRail : 5\r\n\r\nbad") << 7 << QStringLiteral("bad")
        << 1;
}

void TestMapLoader::badLine()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(int, rowsKept);
    MainWindowFixture f;
    f.loadMap(content);
    QCOMPARE(f.messageCount(), 1);
    QCOMPARE(f.lastMessage()->text, loadError(line, text));
    QCOMPARE(f.vars().ItemCount, rowsKept);
    QCOMPARE(int(f.window().board().rows.size()), rowsKept + 1);
}

void TestMapLoader::halfBuiltRowLeavesNothing()
{
    // A respawn part that is not a number is found only once the row's members exist; they
    // must all go again, or a countdown could be started on a row without a respawn time.
    const QByteArray good = ":Cat\r\nRail : 5";
    std::size_t controlsOfGoodMap = 0;
    {
        MainWindowFixture f;
        f.loadMap(good);
        controlsOfGoodMap = f.window().controls().size();
    }
    MainWindowFixture f;
    f.loadMap(good + "\r\nQuad : ten");
    QCOMPARE(f.messageCount(), 1);
    QCOMPARE(f.vars().ItemCount, 1);
    QCOMPARE(f.window().board().rows.size(), std::size_t(2));
    QCOMPARE(f.window().controls().size(), controlsOfGoodMap);

    // The bad row would have had its background at y = 1350, below Rail's.
    const QPoint badRowSpot(1500, 1450);
    QCOMPARE(f.window().controlAt(badRowSpot), nullptr);
    f.startMatch();
    f.pressAt(badRowSpot);
    f.releaseAt(badRowSpot);
    QCOMPARE(f.vars().TimedItemCount, 0);
    QCOMPARE(f.messageCount(), 1);
}

void TestMapLoader::colonAloneIsUnnamedHeader()
{
    MainWindowFixture f;
    f.loadMap(":\r\nRail : 5");
    QCOMPARE(f.messageCount(), 0);
    QCOMPARE(f.vars().CategoryCount, 1);
    QCOMPARE(f.window().board().header(1).lblCat->text(), QString());
    QVERIFY(f.window().board().header(1).lblCat->isVisible());
}

void TestMapLoader::categoryNameEncoding_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("UTF-8") << QByteArray(":Arm\xc3\xa9"
                                         "e");
    // Written in a Western 8-bit editor: not UTF-8, but the coach's letters must survive.
    QTest::newRow("Latin-1") << QByteArray(":Arm\xe9"
                                           "e");
}

void TestMapLoader::categoryNameEncoding()
{
    QFETCH(QByteArray, line);
    MainWindowFixture f;
    f.loadMap(line + "\r\n");
    QCOMPARE(f.vars().CategoryCount, std::int16_t(1));
    QCOMPARE(f.window().board().header(1).lblCat->text(), QStringLiteral("Arm\u00e9e"));
}

void TestMapLoader::mapName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("mapName");
    QTest::newRow("ending removed") << "dm6.txt"
                                    << "dm6";
    QTest::newRow("ending in capitals kept") << "DM6.TXT"
                                             << "DM6.TXT";
    QTest::newRow("every .txt removed") << "a.txt.txt"
                                        << "a";
    QTest::newRow(".txt inside the name removed too") << "q3.txtdm17.txt"
                                                      << "q3dm17";
}

void TestMapLoader::mapName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, mapName);
    MainWindowFixture f;
    f.loadMap("Rail : 5", fileName);
    QCOMPARE(f.window().lblMapName(1).text(), mapName);
    QCOMPARE(f.window().lblMapName(0).text(), mapName);
    QCOMPARE(f.vars().ItemCount, 1);
}

void TestMapLoader::emptyTitleOnlyClearsTheName()
{
    MainWindowFixture f;
    f.loadMap("Rail : 5", QStringLiteral("dm6.txt"));
    f.dialogs.fileAnswers.push_back(ChosenFile{f.folder() + QStringLiteral("/dm6.txt"), QString()});
    f.window().loader().mnuLoad_Click();
    QCOMPARE(f.window().lblMapName(1).text(), QString());
    QCOMPARE(f.window().lblMapName(0).text(), QString());
    QCOMPARE(f.vars().ItemCount, 1);
    QCOMPARE(f.messageCount(), 0);
}

void TestMapLoader::newMapReplacesTheWholeBoard()
{
    const QByteArray second = ":Weapons\r\nRail : 5";
    std::size_t controlsOfSecondAlone = 0;
    {
        MainWindowFixture f;
        f.loadMap(second);
        controlsOfSecondAlone = f.window().controls().size();
    }
    MainWindowFixture f;
    f.loadMap(":Power-ups\r\nQuad : 120\r\n:Armour\r\nRA : 25\r\nYA : 25");
    f.loadMap(second);
    QCOMPARE(f.vars().CategoryCount, 1);
    QCOMPARE(f.vars().ItemCount, 1);
    QCOMPARE(f.window().controls().size(), controlsOfSecondAlone);
    QCOMPARE(f.row(1).lblFond->top(), 1000);
    QCOMPARE(f.window().sizeTwips(), QSize(2050, 1850));
}

namespace
{
// A map loaded and a match going, which a cancelled or refused choice of file must leave
// running.
void loadAndStart(MainWindowFixture& f)
{
    f.loadMap("Rail : 30", QStringLiteral("dm6.txt"));
    f.startMatch();
    f.click(*f.row(1).lblItem);
}

void chooseFile(MainWindowFixture& f, const QString& path)
{
    f.dialogs.fileAnswers.push_back(ChosenFile{path, QFileInfo(path).fileName()});
    f.window().loader().mnuLoad_Click();
}

void expectOldBoardRunning(MainWindowFixture& f)
{
    QCOMPARE(f.vars().ItemCount, 1);
    QVERIFY(f.window().timerMatch().isRunning());
    QVERIFY(f.row(1).timerItem->isRunning());
    f.advance(1000);
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:29"));
}
} // namespace

void TestMapLoader::cancelKeepsMapAndTimers()
{
    MainWindowFixture f;
    loadAndStart(f);
    f.advance(3000);
    f.window().loader().mnuLoad_Click(); // no answer queued: the dialog is cancelled
    QCOMPARE(f.dialogs.count(QStringLiteral("file")), 2);
    QCOMPARE(f.window().lblMapName(1).text(), QStringLiteral("dm6"));
    QCOMPARE(f.vars().ItemCount, 1);
    QVERIFY(f.window().timerMatch().isRunning());
    QVERIFY(f.row(1).timerItem->isRunning());
    f.advance(1000);
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:26"));
    QCOMPARE(f.window().lblMatchTimer().text(), QStringLiteral("19:56"));
}

void TestMapLoader::unopenableFile_data()
{
    QTest::addColumn<QString>("where"); // below the program folder
    QTest::newRow("no such file") << "gone/dm17.txt";
    QTest::newRow("a folder") << "dm17.txt";
}

void TestMapLoader::unopenableFile()
{
    QFETCH(QString, where);
    MainWindowFixture f;
    QVERIFY(QDir(f.folder()).mkdir(QStringLiteral("dm17.txt")));
    loadAndStart(f);
    chooseFile(f, f.folder() + QStringLiteral("/") + where);
    QCOMPARE(f.window().lblMapName(1).text(), QStringLiteral("dm17"));
    QCOMPARE(f.window().lblMapName(0).text(), QStringLiteral("dm17"));
    QCOMPARE(f.messageCount(), 1);
    QCOMPARE(f.lastMessage()->text, loadError(0, QString()));
    // Opening failed before the board was cleared: the old map and the match go on.
    QCOMPARE(f.vars().ItemCount, 1);
    QVERIFY(f.window().timerMatch().isRunning());
    QVERIFY(f.row(1).timerItem->isRunning());
}

void TestMapLoader::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    // A pipe has no end until a writer closes it, and no writer comes: reading it would
    // wait for good, with the close request never handled.
    QTest::newRow("a pipe") << "pipe";
    // A device that never ends: reading it to its end filled the memory.
    QTest::newRow("a link to /dev/zero") << "zero";
    QTest::newRow("a link to /dev/null") << "null";
}

void TestMapLoader::notARegularFile()
{
    QFETCH(QString, kind);
    MainWindowFixture f;
    const QString path = f.folder() + QStringLiteral("/x.txt");
    if (kind == QLatin1String("pipe"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/") + kind, path));
    loadAndStart(f);
    chooseFile(f, path);
    QCOMPARE(f.messageCount(), 1);
    const auto* box = f.lastMessage();
    QCOMPARE(box->title, QStringLiteral("WTF ?!"));
    QCOMPARE(box->icon, MsgIcon::Critical);
    QCOMPARE(box->buttons, MsgButtons::OK);
    QCOMPARE(box->text, QDir::toNativeSeparators(path) +
                            QStringLiteral(" is not a regular file (it is a pipe, a device or a "
                                           "socket), so it cannot be a map file. It was not "
                                           "read."));
    // As for a file that cannot be opened: the name shows, the old board goes on.
    QCOMPARE(f.window().lblMapName(1).text(), QStringLiteral("x"));
    expectOldBoardRunning(f);
}

void TestMapLoader::tooLargeFile_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("one byte over the limit") << MapLoader::MaxMapFileBytes + 1;
    // One line of 200 MB froze the window for over a minute; it is refused before a byte
    // of it is read.
    QTest::newRow("200 MB") << qint64(200) * 1024 * 1024;
}

void TestMapLoader::tooLargeFile()
{
    QFETCH(qint64, size);
    MainWindowFixture f;
    // A "%2" in the name must not take the place of a number in the message.
    const QString path = f.folder() + QStringLiteral("/big %2.txt");
    QVERIFY(writeFileBytes(path, "Rail : 5\r\n"));
    QVERIFY(QFile::resize(path, size)); // the rest is a hole of zero bytes, quick to make
    loadAndStart(f);
    chooseFile(f, path);
    QCOMPARE(f.messageCount(), 1);
    const auto* box = f.lastMessage();
    QCOMPARE(box->title, QStringLiteral("WTF ?!"));
    QCOMPARE(box->icon, MsgIcon::Critical);
    QCOMPARE(box->text, QDir::toNativeSeparators(path) +
                            QStringLiteral(" is too large for a map "
                                           "file: it holds ") +
                            QString::number(size) +
                            QStringLiteral(" bytes, and a map file holds at most 4194304 bytes "
                                           "(4 MiB). It was not read."));
    QCOMPARE(f.window().lblMapName(1).text(), QStringLiteral("big %2"));
    expectOldBoardRunning(f);
}

void TestMapLoader::fileAtTheLimitLoads()
{
    // The largest board there can be, 32767 rows, with names of over a hundred characters
    // (the last one longer still), fills the limit to its last byte and loads.
    const auto row = [](int nameLength) {
        return "ICO_RA " + QByteArray(nameLength, 'A') + " : 25\r\n";
    };
    QByteArray content = row(114).repeated(32766);
    content += row(int(MapLoader::MaxMapFileBytes - content.size()) - 14);
    QCOMPARE(content.size(), MapLoader::MaxMapFileBytes);
    MainWindowFixture f;
    f.loadMap(content);
    QCOMPARE(f.messageCount(), 0);
    QCOMPARE(f.vars().ItemCount, 32767);
}

void TestMapLoader::lineCounterLimit_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("error"); // empty: no error
    const QByteArray comments = QByteArray("#\r\n").repeated(32766);
    QTest::newRow("32767 lines, the last an item") << comments + "Rail : 5" << 1 << QString();
    QTest::newRow("32767 lines with a final line end") << comments + "Rail : 5\r\n"
                                                       << 1 << QString();
    // The 16-bit counter cannot count line 32768: the load fails naming the last line it
    // could count, with the text of the one it could not. The number is kept as users have
    // seen it, whatever the file's line ends.
    QTest::newRow("32768 lines") << comments + "Rail : 5\r\nQuad : 120" << 1
                                 << loadError(32767, QStringLiteral("Quad : 120"));
    QTest::newRow("32768 lines ended by LF")
        << QByteArray("#\n").repeated(32766) + "Rail : 5\nQuad : 120\n"
        << 1 << loadError(32767, QStringLiteral("Quad : 120"));
    QTest::newRow("32768 lines ended by CR")
        << QByteArray("#\r").repeated(32766) + "Rail : 5\rQuad : 120" << 1
        << loadError(32767, QStringLiteral("Quad : 120"));
}

void TestMapLoader::lineCounterLimit()
{
    QFETCH(QByteArray, content);
    QFETCH(int, rows);
    QFETCH(QString, error);
    MainWindowFixture f;
    f.loadMap(content);
    QCOMPARE(f.vars().ItemCount, rows);
    if (error.isEmpty()) {
        QCOMPARE(f.messageCount(), 0);
        QCOMPARE(f.window().sizeTwips().height(), 600 + 350 + 500);
    } else {
        QCOMPARE(f.messageCount(), 1);
        QCOMPARE(f.lastMessage()->text, error);
    }
}

void TestMapLoader::fileDialogQuestion()
{
    MainWindowFixture f;
    f.window().loader().mnuLoad_Click();
    f.window().loader().mnuLoad_Click();
    // Asked the same way every time, starting in the program's folder.
    QCOMPARE(f.dialogs.count(QStringLiteral("file")), 2);
    const auto* asked = f.dialogs.last(QStringLiteral("file"));
    QCOMPARE(asked->title, QStringLiteral("Load Map"));
    QCOMPARE(QDir(asked->folder).canonicalPath(), QDir(f.folder()).canonicalPath());
    QCOMPARE(asked->pattern, QStringLiteral("*.txt"));
}

void TestMapLoader::failedLoadKeepsResetSize_data()
{
    QTest::addColumn<bool>("showItemsTimers");
    QTest::newRow("next-respawn column off") << false;
    // The width is fitted to the column only after the last line, which a failed load never
    // reaches.
    QTest::newRow("next-respawn column on") << true;
}

void TestMapLoader::failedLoadKeepsResetSize()
{
    QFETCH(bool, showItemsTimers);
    MainWindowFixture f(
        MainWindowFixture::settingsWith("ShowItemsTimers", showItemsTimers ? "True" : "False"));
    f.loadMap(":A\r\nQuad : 120\r\nRA : 25\r\nYA : 25");
    QCOMPARE(f.window().sizeTwips(), QSize(showItemsTimers ? 2530 : 2050, 2550));
    f.loadMap(":A\r\nQuad : 120\r\nRA : 25\r\nYA : 25\r\nbad");
    QCOMPARE(f.window().sizeTwips(), QSize(2050, 700));
    QCOMPARE(f.vars().ItemCount, 3);
}

void TestMapLoader::failedLoadSkipsFinishing()
{
    // Backgrounds and header colours are set only after the last line: the rows and headers
    // built before a bad line keep the looks they were created with.
    MainWindowFixture f(MainWindowFixture::settingsWith(
        "ListColor", "False", MainWindowFixture::settingsWith("ShowItemsTimers", "True")));
    f.loadMap(":Weapons\r\nRail : 5\r\nbad");
    const CategoryHeader& h = f.window().board().header(1);
    QCOMPARE(h.lblCat->foreColor(), 8421504.0);
    QVERIFY(!h.lblCat->bold());
    QCOMPARE(h.lineCat->x2(), 1800);
    QCOMPARE(f.row(1).lblFond->backColor(), 12632256.0);
    QCOMPARE(f.row(1).lblFond->width(), 1700);
    QVERIFY(f.row(1).lblFond->opaque());
    // Still a working row.
    f.startMatch();
    f.click(*f.row(1).lblItem);
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:05"));
}

void TestMapLoader::emptyFile()
{
    MainWindowFixture f;
    f.loadMap("Rail : 5");
    f.loadMap(QByteArray(), QStringLiteral("empty.txt"));
    QCOMPARE(f.messageCount(), 0);
    QCOMPARE(f.vars().ItemCount, 0);
    QCOMPARE(f.window().lblMapName(1).text(), QStringLiteral("empty"));
    QCOMPARE(f.window().sizeTwips(), QSize(2050, 1100));
}

void TestMapLoader::doubleClickOnMapName_data()
{
    QTest::addColumn<bool>("onShadow");
    QTest::newRow("map name") << false;
    // The shadow lies 20 twips lower and to the right: its last corner is not covered.
    QTest::newRow("uncovered corner of its shadow") << true;
}

void TestMapLoader::doubleClickOnMapName()
{
    QFETCH(bool, onShadow);
    MainWindowFixture f;
    const QString path = f.folder() + QStringLiteral("/dm6.txt");
    QVERIFY(writeFileBytes(path, ":Weapons\r\nRail : 5"));
    f.dialogs.fileAnswers.push_back(ChosenFile{path, QStringLiteral("dm6.txt")});
    frmMain& w = f.window();
    if (onShadow) {
        const QPoint corner(1705, 265);
        QCOMPARE(w.controlAt(corner), &w.lblMapName(0));
        f.doubleClickAt(corner);
    } else {
        f.doubleClick(w.lblMapName(1));
    }
    QCOMPARE(f.dialogs.count(QStringLiteral("file")), 1);
    QCOMPARE(w.lblMapName(1).text(), QStringLiteral("dm6"));
    QCOMPARE(f.vars().ItemCount, 1);
}

QTEST_MAIN(TestMapLoader)
#include "tst_maploader.moc"
