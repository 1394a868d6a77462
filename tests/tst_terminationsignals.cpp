// The bridge that turns termination signals into events of the event loop, and the close of
// the window it leads to, whatever box of Tavik is open.

#include "app/CommandLine.h"
#include "app/MainMenu.h"
#include "app/OutsideClose.h"
#include "app/Services.h"
#include "board/MapLoader.h"
#include "dialogs/frmOptions.h"
#include "ini/IniProfile.h"
#include "platform/ProgramInfo.h"
#include "platform/TerminationSignals.h"
#include "support/FakeGlobalHotkeys.h"
#include "support/TestFixture.h"

#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <csignal>

namespace
{
std::atomic<int> earlierHandlerRan{0};
extern "C" void earlierHandler(int)
{
    ++earlierHandlerRan;
}
QString stored(const QString& settingsPath, const char* section, const char* key)
{
    return platform::readProfileString(settingsPath, QLatin1String(section), QLatin1String(key));
}

// Raises the signal from inside an open box and lets the box's own event loop run until the
// program has ended, as it runs while the coach has the box open.
void raiseInsideTheBox(int signalNumber, const std::function<bool()>& ended)
{
    std::raise(signalNumber);
    QDeadlineTimer deadline(5000);
    while (!ended() && !deadline.hasExpired())
        QTest::qWait(5);
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The boxes and dialogs a signal may find open.
enum class OpenBox {
    RefusedMap,         // "WTF ?!" of a map that cannot be read
    RefusedMapArgument, // the same for a map given on the command line
    NotGoing,           // "Cannot time items now !" of a row clicked while the match is paused
    LoadMap,            // the file dialog, a map already chosen in it
    Options,            // the options dialog, a change made in it
    ColorOverOptions,   // the colour dialog of the options dialog, after a colour change
    SetNameOverOptions, // the name box of "Save as ...", a name typed in it
    DeleteOverOptions,  // the delete question of an option set, "Yes" about to be clicked
    About,              // the about box
};

// A program folder with its settings file and the window built in it as main() builds it: the
// bridge and the outside close are there before the window is.
class StartUp
{
public:
    explicit StartUp(const QByteArray& settings)
    {
        platform::overrideProgramFolder(dir_.path());
        platform::overrideProgramBaseName(QStringLiteral("Tavik"));
        writeFile(settingsPath(), settings);
        QObject::connect(&bridge, &platform::TerminationSignals::received, &outsideClose,
                         &OutsideClose::request);
    }
    ~StartUp()
    {
        window.reset();
        platform::overrideProgramFolder(QString());
        platform::overrideProgramBaseName(QString());
        // A window closed before any event loop ran ends the one that starts next at once:
        // this one, so the test run goes on.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
    void build()
    {
        Services services = programServices();
        services.makeHotkeys = [keys = keyboard_] { return FakeKeyboard::makeFor(keys); };
        window = std::make_unique<frmMain>(clock, dialogs, services);
        outsideClose.windowBuilt(*window);
    }
    QString settingsPath() const { return dir_.filePath(QStringLiteral("Tavik.ini")); }

    platform::Scheduler clock;
    platform::ScriptedDialogs dialogs;
    platform::TerminationSignals bridge;
    OutsideClose outsideClose{dialogs};
    std::unique_ptr<frmMain> window;

private:
    QTemporaryDir dir_;
    std::shared_ptr<FakeKeyboard> keyboard_ = std::make_shared<FakeKeyboard>();
};

} // namespace

Q_DECLARE_METATYPE(OpenBox)

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachSignalArrivesInTheEventLoop_data();
    void eachSignalArrivesInTheEventLoop();
    void ignoredSignalStaysIgnored();
    void earlierHandlerComesBack();
    void oneBridgeAtATime();
    void signalWhileABoxIsOpen_data();
    void signalWhileABoxIsOpen();
    void signalWhileStartUpShowsABox();
};

void TestTerminationSignals::init()
{
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        std::signal(s, SIG_DFL);
}

void TestTerminationSignals::cleanup()
{
    init();
}

void TestTerminationSignals::eachSignalArrivesInTheEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestTerminationSignals::eachSignalArrivesInTheEventLoop()
{
    QFETCH(int, signalNumber);
    platform::TerminationSignals bridge;
    QVERIFY(bridge.isActive());
    QSignalSpy spy(&bridge, &platform::TerminationSignals::received);
    // Two at once, as a logout and a kill may come together: each is reported, none is lost
    // and none ends the program.
    std::raise(signalNumber);
    std::raise(signalNumber);
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
    QCOMPARE(spy.at(1).at(0).toInt(), signalNumber);
}

void TestTerminationSignals::ignoredSignalStaysIgnored()
{
    // A program started with nohup keeps running when its terminal closes.
    std::signal(SIGHUP, SIG_IGN);
    platform::TerminationSignals bridge;
    QSignalSpy spy(&bridge, &platform::TerminationSignals::received);
    std::raise(SIGHUP);
    std::raise(SIGTERM);
    QTRY_COMPARE(spy.count(), 1);
    QTest::qWait(50);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), int(SIGTERM));
}

void TestTerminationSignals::earlierHandlerComesBack()
{
    earlierHandlerRan = 0;
    std::signal(SIGTERM, earlierHandler);
    {
        platform::TerminationSignals bridge;
        QSignalSpy spy(&bridge, &platform::TerminationSignals::received);
        std::raise(SIGTERM);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(earlierHandlerRan.load(), 0);
    }
    std::raise(SIGTERM);
    QCOMPARE(earlierHandlerRan.load(), 1);
}

void TestTerminationSignals::oneBridgeAtATime()
{
    auto first = std::make_unique<platform::TerminationSignals>();
    QVERIFY(first->isActive());
    {
        platform::TerminationSignals second;
        QVERIFY(!second.isActive());
    }
    // The second one going must leave the first one's handlers in place.
    QSignalSpy spy(first.get(), &platform::TerminationSignals::received);
    std::raise(SIGINT);
    QTRY_COMPARE(spy.count(), 1);
    first.reset();
    platform::TerminationSignals again;
    QVERIFY(again.isActive());
}

void TestTerminationSignals::signalWhileABoxIsOpen_data()
{
    QTest::addColumn<OpenBox>("box");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    const QString message = QStringLiteral("message");
    const QString modal = QStringLiteral("modal");
    QTest::newRow("\"WTF ?!\" of a refused map")
        << OpenBox::RefusedMap << int(SIGTERM) << message << "WTF ?!";
    QTest::newRow("\"WTF ?!\" of a refused map given on the command line")
        << OpenBox::RefusedMapArgument << int(SIGHUP) << message << "WTF ?!";
    QTest::newRow("\"Cannot time items now !\"")
        << OpenBox::NotGoing << int(SIGINT) << message << "Cannot time items now !";
    QTest::newRow("\"Load Map\" with a map chosen") << OpenBox::LoadMap << int(SIGTERM) << "file"
                                                    << "Load Map";
    QTest::newRow("options dialog with a change in it")
        << OpenBox::Options << int(SIGTERM) << modal << "Tavik Options";
    QTest::newRow("colour dialog over the options dialog")
        << OpenBox::ColorOverOptions << int(SIGTERM) << "color" << QString();
    QTest::newRow("option set name over the options dialog")
        << OpenBox::SetNameOverOptions << int(SIGINT) << "input"
        << "/writeconfig mykewlcfg";
    QTest::newRow("delete question over the options dialog")
        << OpenBox::DeleteOverOptions << int(SIGHUP) << message << "seta cg_deleteFile 1 ?";
    QTest::newRow("about box") << OpenBox::About << int(SIGTERM) << modal << "About Tavik";
}

void TestTerminationSignals::signalWhileABoxIsOpen()
{
    QFETCH(OpenBox, box);
    QFETCH(int, signalNumber);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    MainWindowFixture f(MainWindowFixture::settingsWith("TimedItems", "10"));
    int ended = 0;
    f.window().setEndProgram([&] { ++ended; });
    // Three items timed and the window moved: what only a close stores.
    f.loadMap("Rail : 30\r\nQuad : 120\r\nMega : 35");
    f.startMatch();
    for (int i = 1; i <= 3; ++i)
        f.click(*f.row(i).lblItem);
    f.window().moveTwips(750, 450);
    const QString setPath = QDir(f.folder()).filePath(QStringLiteral("old.set"));
    writeFile(setPath, MainWindowFixture::defaultTestSettings());

    platform::TerminationSignals bridge;
    QVERIFY(bridge.isActive());
    OutsideClose outsideClose(f.dialogs);
    connect(&bridge, &platform::TerminationSignals::received, &outsideClose,
            &OutsideClose::request);
    outsideClose.windowBuilt(f.window());

    std::size_t askedBeforeTheEnd = 0;
    bool raised = false;
    // Whether the next box of the row's kind and title gets the signal.
    bool armed = box != OpenBox::Options && box != OpenBox::ColorOverOptions;
    auto raiseHere = [&] {
        raised = true;
        raiseInsideTheBox(signalNumber, [&] { return ended > 0; });
        askedBeforeTheEnd = f.dialogs.asked.size();
    };
    f.dialogs.whileOpen = [&](const platform::ScriptedDialogs::Question& q) {
        if (armed && !raised && q.kind == kind && q.title == title)
            raiseHere();
    };
    // Inside the options dialog: a change of its own first, then the row's box.
    f.dialogs.modalScript = [&](QDialog& dialog) {
        auto* options = qobject_cast<frmOptions*>(&dialog);
        if (!options)
            return;
        options->optNo_Click(2); // no shadow under the map name
        QVERIFY(!f.vars().MapName3D);
        switch (box) {
        case OpenBox::Options:
            raiseHere();
            break;
        case OpenBox::ColorOverOptions:
            f.dialogs.colorAnswers = {QColor(Qt::red), QColor(Qt::blue)};
            options->lblColor_Click(0);
            QCOMPARE(f.vars().FormColor, 255.0);
            armed = true;
            options->lblColor_Click(0);
            break;
        case OpenBox::SetNameOverOptions:
            f.dialogs.inputAnswers = {QStringLiteral("kept")};
            options->cmdSaveAs_Click();
            break;
        case OpenBox::DeleteOverOptions:
            options->lstIniFiles()->setCurrentIndex(0);
            f.dialogs.messageAnswers = {platform::MsgAnswer::Yes};
            options->cmdDelete_Click();
            break;
        default:
            break;
        }
    };

    switch (box) {
    case OpenBox::RefusedMap:
        f.loadMap("Quad : ten", QStringLiteral("refused.txt"));
        break;
    case OpenBox::RefusedMapArgument: {
        const QString path = QDir(f.folder()).filePath(QStringLiteral("refused.txt"));
        writeFile(path, "Quad : ten");
        loadMapArgument(f.window().loader(), path);
        break;
    }
    case OpenBox::NotGoing:
        f.startMatch(); // paused
        f.click(*f.row(1).lblItem);
        break;
    case OpenBox::LoadMap: {
        const QString path = QDir(f.folder()).filePath(QStringLiteral("other.txt"));
        writeFile(path, "Quad : 120");
        f.dialogs.fileAnswers.push_back(platform::ChosenFile{path, QStringLiteral("other.txt")});
        f.window().loader().mnuLoad_Click();
        break;
    }
    case OpenBox::About:
        f.window().menu().mnuAbout_Click();
        break;
    default:
        f.window().menu().mnuOptions_Click();
        break;
    }

    QVERIFY(raised);
    QCOMPARE(ended, 1);
    QVERIFY(!f.window().isVisible());
    QVERIFY(outsideClose.requested());
    // No box after the signal: the code that opened the box went on without showing another.
    QCOMPARE(f.dialogs.asked.size(), askedBeforeTheEnd);
    const QString settings = f.settingsPath();
    QCOMPARE(stored(settings, "Stats", "TimedItems"), QStringLiteral("13"));
    QCOMPARE(stored(settings, "Form", "PosX"), QStringLiteral("750"));
    QCOMPARE(stored(settings, "Form", "PosY"), QStringLiteral("450"));
    // The options dialog backed out as its "Cancel" does: its changes were never kept.
    QCOMPARE(stored(settings, "Options", "MapName3D"), QStringLiteral("True"));
    QCOMPARE(stored(settings, "Colors", "FormColor"), QStringLiteral("0"));
    QVERIFY(f.vars().MapName3D);
    // The answer queued for the box was not taken: no map loaded, no set saved or deleted.
    QCOMPARE(f.window().lblMapName(1).text(),
             box == OpenBox::RefusedMap || box == OpenBox::RefusedMapArgument
                 ? QStringLiteral("refused")
                 : QStringLiteral("test"));
    QCOMPARE(f.dialogs.fileAnswers.size(), box == OpenBox::LoadMap ? 1u : 0u);
    QVERIFY(!QFile::exists(QDir(f.folder()).filePath(QStringLiteral("kept.set"))));
    QVERIFY(QFile::exists(setPath));

    // A second signal finds the program ending already.
    std::raise(signalNumber);
    QTest::qWait(50);
    QCOMPARE(ended, 1);
}

void TestTerminationSignals::signalWhileStartUpShowsABox()
{
    // A setting that cannot be read: start-up shows its box while the window is being built.
    StartUp s(MainWindowFixture::settingsWith(
        "Launched", "4", MainWindowFixture::settingsWith("LastSeconds", "soon")));
    int boxes = 0;
    s.dialogs.whileOpen = [&](const platform::ScriptedDialogs::Question& q) {
        ++boxes;
        if (q.title == QLatin1String("WTF ?!"))
            raiseInsideTheBox(SIGTERM, [&] { return s.outsideClose.requested(); });
    };
    s.build();
    QCOMPARE(boxes, 1);
    QVERIFY(s.outsideClose.requested());
    QVERIFY(!s.window->isVisible());
    // Closed once built, with what a close writes: the first-run default the bad key took.
    QCOMPARE(stored(s.settingsPath(), "Options", "LastSeconds"), QStringLiteral("5"));
    QCOMPARE(stored(s.settingsPath(), "Stats", "Launched"), QStringLiteral("5"));
    QCOMPARE(stored(s.settingsPath(), "Stats", "TimedItems"), QStringLiteral("0"));
    QFile file(s.settingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().toLower().count("timeditems="), 1);
}

QTEST_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
