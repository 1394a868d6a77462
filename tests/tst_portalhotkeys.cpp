#include "support/Files.h"
#include "support/TestFixture.h"

#include "hotkeys/Hotkeys.h"
#include "platform/GlobalHotkeys.h"
#include "platform/PortalGlobalHotkeys.h"
#include "platform/PortalShortcutText.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The hotkeys of a Wayland desktop, through its portal's global shortcuts: against a mock of
// the portal (python3-dbusmock, tests/support/mock_global_shortcuts.py) on a session bus of the
// test's own, which checks what is asked and sends the presses and releases.

namespace
{

const QString Portal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString MockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString BusName = QStringLiteral("tavik-test-bus");

const QByteArray Keys = "[Hotkeys]\r\nRow1=Ctrl+Alt+1\r\nItem.RA=Meta+F9\r\nReset.RA=Shift+PgUp\r\n"
                        "Undo=Ctrl+Num+5\r\nMatchClock=F10\r\n";
const QByteArray Map = "ICO_RA RA : 25\r\nICO_YA YA : 25\r\n";

// A listening Unix socket at a path, as a compositor makes one.
class CompositorSocket
{
public:
    explicit CompositorSocket(const QByteArray& path) : path_(path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        listening_ =
            ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(fd_, 4) == 0;
    }
    ~CompositorSocket()
    {
        ::close(fd_);
        ::unlink(path_.constData());
    }
    bool listening() const { return listening_; }

private:
    QByteArray path_;
    int fd_ = -1;
    bool listening_ = false;
};

QDBusConnection bus()
{
    return QDBusConnection(BusName);
}

// Calls a method of the mock's own interface. (A plain call: QDBusInterface would introspect
// the mock and keep what it learnt to the end of the process.)
template <class... Args> QDBusMessage callMock(const QString& method, Args... args)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(Portal, PortalPath, MockInterface, method);
    ((message << QVariant::fromValue(args)), ...);
    return bus().call(message);
}

QStringList texts(const QDBusMessage& reply)
{
    return reply.arguments().value(0).toStringList();
}

// The mock's Bound(): session, id, description, preferred trigger of each shortcut bound.
QList<QStringList> bound()
{
    const QDBusMessage reply = callMock(QStringLiteral("Bound"));
    QList<QStringList> shortcuts;
    const QDBusArgument argument = reply.arguments().value(0).value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString session, id, description, preferred;
        argument.beginStructure();
        argument >> session >> id >> description >> preferred;
        argument.endStructure();
        shortcuts << QStringList{session, id, description, preferred};
    }
    argument.endArray();
    return shortcuts;
}

QStringList mockList(const char* method)
{
    return texts(callMock(QString::fromLatin1(method)));
}

void signalKey(const char* method, const QString& id, bool elsewhere = false)
{
    const QDBusMessage reply = callMock(QString::fromLatin1(method), id, elsewhere);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

QStringList desktopKeys(Hotkeys& hotkeys)
{
    QStringList keys;
    for (const Hotkeys::DesktopKey& key : hotkeys.desktopKeys())
        keys << key.name + u'=' + key.onDesktop;
    return keys;
}

} // namespace

class TestPortalHotkeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void portalText_data();
    void portalText();
    void keysOfferedWithDescriptions_data();
    void keysOfferedWithDescriptions();
    void activationsPressAndRelease();
    void readingAgainMakesANewSession();
    void desktopChangesAKey();
    void chosenForAWaylandSession_data();
    void chosenForAWaylandSession();

private:
    // Starts the mock portal with the template's parameters; false when it did not come up.
    bool startPortal(const QJsonObject& parameters = {});
    void stopPortal();
    // A main window whose hotkeys come from the portal, with the settings' keys read.
    std::unique_ptr<MainWindowFixture> portalWindow(const QByteArray& keys = Keys);

    QProcess daemon_;
    QProcess portal_;
    QTemporaryDir runtime_;
};

void TestPortalHotkeys::initTestCase()
{
    QVERIFY(runtime_.isValid());
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                          QStringLiteral("--print-address=1")});
    daemon_.start();
    QVERIFY2(daemon_.waitForStarted(), "dbus-daemon (package dbus) is needed");
    QByteArray address;
    QTRY_VERIFY_WITH_TIMEOUT((address += daemon_.readAllStandardOutput()).contains('\n'), 10000);
    address = address.trimmed();
    // The program's own session bus is this one too (createGlobalHotkeys), and no X display.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("WAYLAND_SOCKET");
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    QVERIFY(QDBusConnection::connectToBus(QString::fromLocal8Bit(address), BusName).isConnected());
}

void TestPortalHotkeys::cleanupTestCase()
{
    stopPortal();
    QDBusConnection::disconnectFromBus(BusName);
    daemon_.terminate();
    daemon_.waitForFinished();
}

void TestPortalHotkeys::cleanup()
{
    stopPortal();
}

bool TestPortalHotkeys::startPortal(const QJsonObject& parameters)
{
    // Debian's python3-dbusmock lives with the system's Python.
    portal_.setProgram(QStringLiteral("/usr/bin/python3"));
    portal_.setArguments(
        {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
         QStringLiteral(TAVIK_SOURCE_DIR "/tests/support/mock_global_shortcuts.py"),
         QStringLiteral("--parameters"),
         QString::fromUtf8(QJsonDocument(parameters).toJson(QJsonDocument::Compact))});
    portal_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    portal_.start();
    if (!portal_.waitForStarted())
        return false;
    QDBusConnectionInterface* names = bus().interface();
    for (int i = 0; i < 200 && portal_.state() == QProcess::Running; ++i) {
        if (names->isServiceRegistered(Portal))
            return true;
        QTest::qWait(50);
    }
    return false;
}

void TestPortalHotkeys::stopPortal()
{
    if (portal_.state() == QProcess::NotRunning)
        return;
    portal_.terminate();
    portal_.waitForFinished();
    // The bus forgets the name once the mock is gone.
    QTRY_VERIFY(!bus().interface()->isServiceRegistered(Portal));
}

std::unique_ptr<MainWindowFixture> TestPortalHotkeys::portalWindow(const QByteArray& keys)
{
    auto f = std::make_unique<MainWindowFixture>();
    f->services.makeHotkeys = [] { return platform::createPortalHotkeys(bus()); };
    writeFileBytes(f->settingsPath(), MainWindowFixture::defaultTestSettings() + keys);
    f->window().ReadIniFile();
    return f;
}

void TestPortalHotkeys::portalText_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("modifiers in the portal's order") << "Shift+Meta+Alt+Ctrl+A"
                                                     << "CTRL+ALT+SHIFT+LOGO+a";
    QTest::newRow("digit and function key") << "Ctrl+Alt+1"
                                            << "CTRL+ALT+1";
    QTest::newRow("F35") << "F35"
                         << "F35";
    QTest::newRow("keys named as X names them") << "Ctrl+PgUp"
                                                << "CTRL+Prior";
    QTest::newRow("space and punctuation") << "Alt+Space"
                                           << "ALT+space";
    QTest::newRow("a bracket") << "Ctrl+]"
                               << "CTRL+bracketright";
    QTest::newRow("keypad digit: its own keysym, no NumLock") << "Num+5"
                                                              << "KP_5";
    QTest::newRow("keypad plus") << "Shift+Num++"
                                 << "SHIFT+KP_Add";
    QTest::newRow("a key without a name here: none, the desktop asks") << "Ctrl+VolumeUp"
                                                                       << "";
    QTest::newRow("a keypad key without a keypad name") << "Num+Pause"
                                                        << "";
}

void TestPortalHotkeys::portalText()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
    QCOMPARE(sequence.count(), 1);
    QCOMPARE(platform::portalShortcutText(sequence[0]), text);
}

void TestPortalHotkeys::keysOfferedWithDescriptions_data()
{
    QTest::addColumn<QJsonObject>("parameters");
    QTest::addColumn<QStringList>("onDesktop"); // Hotkeys::desktopKeys once the portal answered
    QTest::addColumn<QString>("reported");      // the "Hotkeys" message's lines

    const QStringList all{"Row1=Press CTRL+ALT+1", "Item.RA=Press LOGO+F9",
                          "Reset.RA=Press SHIFT+Prior", "Undo=Press CTRL+KP_5",
                          "MatchClock=Press F10"};
    QTest::newRow("every key bound as asked") << QJsonObject{} << all << QString();
    QStringList twoLeft = all;
    twoLeft[1] = "Item.RA=";
    twoLeft[4] = "MatchClock=";
    QTest::newRow("the desktop gives two keys none")
        << QJsonObject{{"untriggered", QJsonArray{"Item.RA", "MatchClock"}}} << twoLeft
        << "\"Item.RA=Meta+F9\": the desktop gave it no key; choose one in the desktop's "
           "shortcut settings.\n\"MatchClock=F10\": the desktop gave it no key; choose one in "
           "the desktop's shortcut settings.";
    const QStringList none{"Row1=", "Item.RA=", "Reset.RA=", "Undo=", "MatchClock="};
    const QString refusal = QStringLiteral("The desktop turned Tavik's hotkeys down; they are "
                                           "asked for again when the settings are read again.");
    QTest::newRow("the user cancels: one line for all")
        << QJsonObject{{"response", 1}} << none << refusal;
    QTest::newRow("the portal ends the request otherwise")
        << QJsonObject{{"response", 2}} << none << refusal;
}

// Every key is offered in one request with its name, what it does and the settings' key as
// the preferred trigger; the desktop's choice is what the hotkeys report, and a key it leaves
// without one is named as any other unusable key.
void TestPortalHotkeys::keysOfferedWithDescriptions()
{
    QFETCH(QJsonObject, parameters);
    QFETCH(QStringList, onDesktop);
    QFETCH(QString, reported);
    QVERIFY(startPortal(parameters));
    auto f = portalWindow();
    int changes = 0;
    f->window().hotkeys().setDesktopKeysChanged([&changes] { ++changes; });
    // Until the portal answers, no key is bound.
    QCOMPARE(desktopKeys(f->window().hotkeys()),
             (QStringList{"Row1=", "Item.RA=", "Reset.RA=", "Undo=", "MatchClock="}));
    QTRY_VERIFY(changes > 0);
    QCOMPARE(desktopKeys(f->window().hotkeys()), onDesktop);
    QCOMPARE(mockList("Sessions").size(), 1);
    if (parameters.value("response").toInt() == 1) {
        // A refused session has no shortcuts to bind.
        QCOMPARE(bound().size(), 0);
    } else if (parameters.value("response").toInt() == 0) {
        const QString session = mockList("Sessions").front();
        QCOMPARE(bound(),
                 (QList<QStringList>{
                     {session, "Row1", "Start or resume row 1 of the board", "CTRL+ALT+1"},
                     {session, "Item.RA", "Start the next RA row", "LOGO+F9"},
                     {session, "Reset.RA", "Reset the RA row started last", "SHIFT+Prior"},
                     {session, "Undo", "Take back the last start of a row", "CTRL+KP_5"},
                     {session, "MatchClock", "Start, pause or resume the match clock", "F10"}}));
    }
    QCoreApplication::processEvents();
    QCOMPARE(f->messageCount(), reported.isEmpty() ? 0 : 1);
    if (!reported.isEmpty())
        QCOMPARE(f->lastMessage()->text,
                 QStringLiteral("Some hotkeys of Tavik.ini are not in use:\n\n") + reported);
}

// The portal's Activated and Deactivated are the key's press and release: an item's key holds
// its row while down and starts it when let go. Signals for another session are not ours.
void TestPortalHotkeys::activationsPressAndRelease()
{
    QVERIFY(startPortal());
    auto f = portalWindow();
    QTRY_COMPARE(desktopKeys(f->window().hotkeys()).value(0),
                 QStringLiteral("Row1=Press CTRL+ALT+1"));
    f->loadMap(Map);
    signalKey("Activate", "MatchClock");
    signalKey("Deactivate", "MatchClock");
    QTRY_COMPARE(f->vars().MatchState, QStringLiteral("going"));

    signalKey("Activate", "Item.RA", true);
    signalKey("Deactivate", "Item.RA", true);
    signalKey("Activate", "Nothing");
    signalKey("Activate", "Item.RA");
    QTest::qWait(200);
    QCOMPARE(f->row(1).lblTimer->text(), QStringLiteral("00:00"));
    QVERIFY(!f->row(1).timerItem->isRunning());
    signalKey("Deactivate", "Item.RA");
    QTRY_VERIFY(f->row(1).timerItem->isRunning());
    QCOMPARE(f->row(1).lblTimer->text(), QStringLiteral("00:25"));

    signalKey("Activate", "Undo");
    signalKey("Deactivate", "Undo");
    QTRY_VERIFY(!f->row(1).timerItem->isRunning());
    QCOMPARE(f->vars().TimedItemCount, 0);
    QCOMPARE(f->messageCount(), 0);
}

// Each reading of the settings closes the portal's session and offers its keys to a new one;
// the old session's keys no longer act.
void TestPortalHotkeys::readingAgainMakesANewSession()
{
    QVERIFY(startPortal());
    auto f = portalWindow();
    QTRY_COMPARE(bound().size(), 5);
    const QString first = mockList("Sessions").front();
    writeFileBytes(f->settingsPath(),
                   MainWindowFixture::defaultTestSettings() + "[Hotkeys]\r\nItem.YA=Ctrl+Y\r\n");
    f->window().ReadIniFile();
    QTRY_COMPARE(bound().size(), 6);
    QCOMPARE(mockList("Closed"), QStringList{first});
    const QStringList sessions = mockList("Sessions");
    QCOMPARE(sessions.size(), 2);
    QCOMPARE(bound().back(),
             (QStringList{sessions[1], "Item.YA", "Start the next YA row", "CTRL+y"}));
    QTRY_COMPARE(desktopKeys(f->window().hotkeys()), QStringList{"Item.YA=Press CTRL+y"});

    // Keys gone from the settings: the session is closed and nothing more is asked.
    writeFileBytes(f->settingsPath(), MainWindowFixture::defaultTestSettings());
    f->window().ReadIniFile();
    QTRY_COMPARE(mockList("Closed"), (QStringList{first, sessions[1]}));
    QTest::qWait(100);
    QCOMPARE(mockList("Sessions").size(), 2);
    QCOMPARE(desktopKeys(f->window().hotkeys()), QStringList{});
}

// The user gives a key another trigger in the desktop's settings: the hotkeys report it.
void TestPortalHotkeys::desktopChangesAKey()
{
    QVERIFY(startPortal({{"untriggered", QJsonArray{"Undo"}}}));
    auto f = portalWindow();
    QTRY_COMPARE(desktopKeys(f->window().hotkeys()).value(0),
                 QStringLiteral("Row1=Press CTRL+ALT+1"));
    QCOMPARE(desktopKeys(f->window().hotkeys()).value(3), QStringLiteral("Undo="));
    int changes = 0;
    f->window().hotkeys().setDesktopKeysChanged([&changes] { ++changes; });
    const QDBusMessage reply = callMock(QStringLiteral("Retrigger"), QStringLiteral("Undo"),
                                        QStringLiteral("Press Ctrl+Z"));
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QTRY_COMPARE(changes, 1);
    QCOMPARE(desktopKeys(f->window().hotkeys()).value(3), QStringLiteral("Undo=Press Ctrl+Z"));
    QCOMPARE(desktopKeys(f->window().hotkeys()).value(0), QStringLiteral("Row1=Press CTRL+ALT+1"));
}

void TestPortalHotkeys::chosenForAWaylandSession_data()
{
    QTest::addColumn<bool>("wayland"); // a compositor answers on WAYLAND_DISPLAY
    QTest::addColumn<bool>("portal");  // the portal is on the session bus
    QTest::addColumn<bool>("named");   // DBUS_SESSION_BUS_ADDRESS names the bus
    QTest::addColumn<bool>("chosen");  // the program's keys are the portal's
    QTest::newRow("Wayland with the portal") << true << true << true << true;
    QTest::newRow("no display but the portal") << false << true << true << true;
    QTest::newRow("Wayland without the portal: unavailable") << true << false << true << false;
    QTest::newRow("nothing at all: unavailable") << false << false << true << false;
    // The D-Bus library would start a bus of its own, which would outlive the program.
    QTest::newRow("no session bus named nor in the runtime folder: unavailable")
        << true << true << false << false;
}

// Without an X display (as here), the program's keys are the portal's where it is on the
// session bus, and otherwise not available.
void TestPortalHotkeys::chosenForAWaylandSession()
{
    QFETCH(bool, wayland);
    QFETCH(bool, portal);
    QFETCH(bool, named);
    QFETCH(bool, chosen);
    std::optional<CompositorSocket> compositor;
    if (wayland) {
        compositor.emplace(runtime_.filePath(QStringLiteral("wayland-test")).toLocal8Bit());
        QVERIFY(compositor->listening());
        qputenv("WAYLAND_DISPLAY", "wayland-test");
    }
    if (portal)
        QVERIFY(startPortal());
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!named)
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::unique_ptr<platform::GlobalHotkeys> keys = platform::createGlobalHotkeys();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qunsetenv("WAYLAND_DISPLAY");
    QVERIFY(keys);
    const platform::GlobalHotkeys::Grab grab =
        keys->grab(0, QKeySequence::fromString(QStringLiteral("F9"))[0]);
    QCOMPARE(grab == platform::GlobalHotkeys::Grab::Taken, chosen);
    if (chosen)
        QTRY_COMPARE(mockList("Sessions").size(), 1);
}

QTEST_MAIN(TestPortalHotkeys)
#include "tst_portalhotkeys.moc"
