/*
 * Checks how the environment and the command line decide which window system Qt is to use, and
 * what is reported when no display can be opened. Each data row describes a small world: a socket
 * or plain file in a temporary runtime folder, a few environment variables and an argument list.
 * The test function builds that world from guard objects, calls one function of the platform
 * namespace while they are alive, and lets their destructors undo it for the next row. Rows that
 * need a working X display share one Xvfb, which has to be up before the first of them runs.
 */
#include "platform/PlatformChoice.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{
// A Unix socket at a path, as a compositor makes one. Closed without removing the file, it is
// what a compositor that ended leaves behind.
class UnixSocket
{
public:
    explicit UnixSocket(const QByteArray& path, bool listening = true) : path_(path)
    {
        // The zero fill supplies the terminator after the path, since path.size() does not count
        // one.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            qFatal("cannot bind %s", path.constData());
        // Nothing ever calls accept: the kernel completes a client's connect as soon as it is
        // queued on a listening socket, which is all a reachability check needs. Without listen,
        // connect is refused although the file exists.
        if (listening)
            ::listen(fd_, 4);
        else
            closeFd();
    }
    // The file must go even when the socket was closed early as a stale one: rows reuse the same
    // names, and bind fails on a path that already exists, which ends the whole run through
    // qFatal.
    ~UnixSocket()
    {
        closeFd();
        ::unlink(path_.constData());
    }

private:
    void closeFd()
    {
        if (fd_ >= 0)
            ::close(fd_);
        // Marks the descriptor as closed, so that the destructor does not close the number a
        // second time after it may have been given to something else.
        fd_ = -1;
    }
    QByteArray path_;
    int fd_ = -1;
};

// Sets or clears a variable for one test and puts back what was there.
class ScopedEnv
{
public:
    // All three members are read before the body changes the variable. Only the pointer to the
    // name is kept, so the name must outlive the guard; the callers pass string literals.
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    // Needed beside old_, because qgetenv gives an empty array both for an unset variable and for
    // one set to nothing, and the two must be restored differently.
    bool had_;
    QByteArray old_;
};

// Builds a writable argc and argv as main gets them. argv points into this object's own vectors,
// so a copy would still point into the original.
struct Arguments {
    explicit Arguments(const QStringList& list)
    {
        for (const QString& a : list)
            bytes.push_back(a.toLocal8Bit());
        // A second loop, so that pointers are taken only once bytes has stopped growing. data()
        // also detaches each array, so the code under test may write to it.
        for (QByteArray& b : bytes)
            pointers.push_back(b.data());
        // The closing null that C promises at argv[argc]; it is not counted in argc. It has to be
        // added before argv is taken, as growing the vector may move its storage.
        pointers.push_back(nullptr);
        argc = int(bytes.size());
        argv = pointers.data();
    }
    // Reads through argc and argv rather than the vectors, and so shows what a called function
    // made of them, even if argv now points to another array.
    QStringList now() const
    {
        QStringList list;
        for (int i = 0; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }
    std::vector<QByteArray> bytes;
    std::vector<char*> pointers;
    int argc;
    char** argv;
};

// As a ScopedEnv value this removes the variable; an optional holding "" sets it to an empty value
// instead. The rows rely on that difference.
const std::optional<QByteArray> Unset;

enum class Found { Nothing, Listening, ListeningAsDefault, Stale, PlainFile };
} // namespace

// Lets Found be carried in a QVariant, as the data table's columns are. The macro specialises a Qt
// template and so has to stand outside the namespace.
Q_DECLARE_METATYPE(Found)

class TestPlatformChoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void userChoice_data();
    void userChoice();
    void waylandReachable_data();
    void waylandReachable();
    void xReachable_data();
    void xReachable();
    void choice_data();
    void choice();
    void noDisplay_data();
    void noDisplay();

private:
    // Serves as XDG_RUNTIME_DIR. The tests share it, so every socket or file made in it must be
    // removed before another takes the same name.
    QTemporaryDir runtime_;
    QProcess xServer_;
    QByteArray xDisplay_;
};

void TestPlatformChoice::initTestCase()
{
    QVERIFY(runtime_.isValid());
    // A real X server: the X display check speaks the X protocol, not only to a socket.
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    // A failure here rather than a skip: QtTest then runs none of the test functions.
    if (xvfb.isEmpty())
        QFAIL("Xvfb is missing (scripts/setup.sh --test installs it)");
    // -displayfd 1: Xvfb takes a free display and writes its number to standard output.
    // -noreset: by default it starts afresh when its last client leaves, refusing connections
    // for that moment, and every check here is such a last client.
    xServer_.start(xvfb,
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-noreset")});
    QVERIFY(xServer_.waitForStarted());
    // Waits for the whole line, so that a number is not read half written; the macro keeps the
    // event loop running while the output arrives.
    QTRY_VERIFY_WITH_TIMEOUT(xServer_.canReadLine(), 10000);
    // Turns the number into a display name: "99\n" becomes ":99".
    xDisplay_ = ':' + xServer_.readLine().trimmed();
}

void TestPlatformChoice::cleanupTestCase()
{
    xServer_.terminate();
    xServer_.waitForFinished();
}

void TestPlatformChoice::userChoice_data()
{
    QTest::addColumn<std::optional<QByteArray>>("qpaPlatform");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("chose");

    const QStringList plain{QStringLiteral("Tavik")};
    QTest::newRow("nothing named") << Unset << plain << false;
    QTest::newRow("QT_QPA_PLATFORM=wayland")
        << std::optional<QByteArray>("wayland") << plain << true;
    QTest::newRow("QT_QPA_PLATFORM=xcb") << std::optional<QByteArray>("xcb") << plain << true;
    // Qt itself takes an empty value for no value.
    QTest::newRow("QT_QPA_PLATFORM empty") << std::optional<QByteArray>("") << plain << false;
    QTest::newRow("-platform argument")
        << Unset << QStringList{"Tavik", "-platform", "wayland"} << true;
    QTest::newRow("--platform argument")
        << Unset << QStringList{"Tavik", "--platform", "offscreen"} << true;
    QTest::newRow("a map file argument")
        << Unset << QStringList{"Tavik", "maps/q3dm6.txt"} << false;
    // The same word that counts as a choice further on is ignored at index 0.
    QTest::newRow("the program's own name is no argument")
        << Unset << QStringList{"-platform"} << false;
}

void TestPlatformChoice::userChoice()
{
    QFETCH(std::optional<QByteArray>, qpaPlatform);
    QFETCH(QStringList, arguments);
    QFETCH(bool, chose);
    ScopedEnv env("QT_QPA_PLATFORM", qpaPlatform);
    Arguments args(arguments);
    QCOMPARE(platform::userChosePlatform(args.argc, args.argv), chose);
}

void TestPlatformChoice::waylandReachable_data()
{
    QTest::addColumn<Found>("found"); // what lies where the name points
    QTest::addColumn<std::optional<QByteArray>>("waylandDisplay"); // "" for the socket's full path
    QTest::addColumn<bool>("withRuntimeDir");
    QTest::addColumn<bool>("waylandSocketHandedDown");
    QTest::addColumn<bool>("reachable");

    const std::optional<QByteArray> name("wayland-test");
    // Only a marker: the temporary folder's path is filled in by the test function.
    const std::optional<QByteArray> fullPath("");
    QTest::newRow("compositor listening") << Found::Listening << name << true << false << true;
    QTest::newRow("full path, no runtime folder")
        << Found::Listening << fullPath << false << false << true;
    QTest::newRow("nothing there") << Found::Nothing << name << true << false << false;
    // A crashed compositor leaves its socket file; nobody answers on it.
    QTest::newRow("socket of an ended compositor")
        << Found::Stale << name << true << false << false;
    QTest::newRow("plain file") << Found::PlainFile << name << true << false << false;
    QTest::newRow("name without runtime folder")
        << Found::Listening << name << false << false << false;
    // Unset, the name is wayland-0, as libwayland takes it.
    QTest::newRow("unset, only another name listening")
        << Found::Listening << Unset << true << false << false;
    QTest::newRow("unset, wayland-0 listening")
        << Found::ListeningAsDefault << Unset << true << false << true;
    // WAYLAND_SOCKET alone makes the display count as reachable, though nothing listens at the
    // name.
    QTest::newRow("socket handed down") << Found::Nothing << name << true << true << true;
}

void TestPlatformChoice::waylandReachable()
{
    QFETCH(Found, found);
    QFETCH(std::optional<QByteArray>, waylandDisplay);
    QFETCH(bool, withRuntimeDir);
    QFETCH(bool, waylandSocketHandedDown);
    QFETCH(bool, reachable);

    const QByteArray dir = QFile::encodeName(runtime_.path());
    // With WAYLAND_DISPLAY unset and found as Listening, the socket lies at wayland-test while
    // wayland-0 is looked for, hence the expected false.
    const QByteArray path =
        dir + (found == Found::ListeningAsDefault ? "/wayland-0" : "/wayland-test");
    // Stays empty for Nothing and PlainFile. Declared at function level so that the socket still
    // listens when the check runs.
    std::optional<UnixSocket> server;
    if (found == Found::Listening || found == Found::ListeningAsDefault)
        server.emplace(path);
    else if (found == Found::Stale)
        server.emplace(path, false);
    else if (found == Found::PlainFile) {
        QFile file(QFile::decodeName(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The first test keeps an unset value unset, since an empty optional must not be dereferenced.
    if (waylandDisplay && waylandDisplay->isEmpty())
        waylandDisplay = path;

    ScopedEnv display("WAYLAND_DISPLAY", waylandDisplay);
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", withRuntimeDir ? std::optional(dir) : Unset);
    ScopedEnv handedDown("WAYLAND_SOCKET",
                         waylandSocketHandedDown ? std::optional<QByteArray>("3") : Unset);
    QCOMPARE(platform::waylandDisplayReachable(), reachable);
    // Needed for the plain file, which no guard owns. For a socket, the later unlink in the
    // destructor simply finds nothing.
    QFile::remove(QFile::decodeName(path));
}

void TestPlatformChoice::xReachable_data()
{
    QTest::addColumn<bool>("testServer");
    QTest::addColumn<std::optional<QByteArray>>("display");
    QTest::addColumn<bool>("reachable");

    QTest::newRow("X server running") << true << Unset << true;
    QTest::newRow("DISPLAY unset") << false << Unset << false;
    QTest::newRow("DISPLAY empty") << false << std::optional<QByteArray>("") << false;
    QTest::newRow("no server on that display")
        << false << std::optional<QByteArray>(":7777") << false;
    QTest::newRow("not a display name")
        << false << std::optional<QByteArray>("no display") << false;
}

void TestPlatformChoice::xReachable()
{
    QFETCH(bool, testServer);
    QFETCH(std::optional<QByteArray>, display);
    QFETCH(bool, reachable);
    // With testServer true the display column is not used; the running server's name takes its
    // place.
    ScopedEnv env("DISPLAY", testServer ? std::optional(xDisplay_) : display);
    QCOMPARE(platform::xDisplayReachable(), reachable);
}

void TestPlatformChoice::choice_data()
{
    QTest::addColumn<std::optional<QByteArray>>("qpaPlatform");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("x");
    QTest::addColumn<QStringList>("chosen");

    const QStringList map{"Tavik", "q3dm6.txt"};
    // Qt reads -platform anywhere and takes it out; first, it cannot be taken for a file name.
    QTest::newRow("Wayland and X: the X display, Wayland as fallback")
        << Unset << map << true << true
        << QStringList{"Tavik", "-platform", "xcb;wayland", "q3dm6.txt"};
    QTest::newRow("the user's QT_QPA_PLATFORM=wayland wins")
        << std::optional<QByteArray>("wayland") << map << true << true << map;
    const QStringList ownPlatform{"Tavik", "-platform", "wayland"};
    QTest::newRow("the user's -platform wins")
        << Unset << ownPlatform << true << true << ownPlatform;
    QTest::newRow("Wayland only: Qt's own choice") << Unset << map << true << false << map;
    QTest::newRow("X only: Qt's own choice") << Unset << map << false << true << map;
}

void TestPlatformChoice::choice()
{
    QFETCH(std::optional<QByteArray>, qpaPlatform);
    QFETCH(QStringList, arguments);
    QFETCH(bool, wayland);
    QFETCH(bool, x);
    QFETCH(QStringList, chosen);

    const QByteArray dir = QFile::encodeName(runtime_.path());
    std::optional<UnixSocket> compositor;
    // WAYLAND_DISPLAY is set below in either case, so without a compositor the name points at
    // nothing, instead of being unset.
    if (wayland)
        compositor.emplace(dir + "/wayland-choice");
    ScopedEnv platformEnv("QT_QPA_PLATFORM", qpaPlatform);
    ScopedEnv waylandEnv("WAYLAND_DISPLAY", QByteArray("wayland-choice"));
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", dir);
    // A value inherited from the caller's session would count as a reachable Wayland display and
    // spoil the rows without one.
    ScopedEnv socketEnv("WAYLAND_SOCKET", Unset);
    ScopedEnv displayEnv("DISPLAY", x ? std::optional(xDisplay_) : Unset);

    Arguments args(arguments);
    platform::choosePlatform(args.argc, args.argv);
    // In the first row argc goes from 2 to 4, which the two-argument array cannot hold with its
    // null, so both argc and argv must come back changed.
    QCOMPARE(args.now(), chosen);
    // The null must still close the list after arguments were inserted.
    QCOMPARE(args.argv[args.argc], nullptr);
}

void TestPlatformChoice::noDisplay_data()
{
    QTest::addColumn<std::optional<QByteArray>>("qpaPlatform");
    QTest::addColumn<QStringList>("arguments");
    // "there" is also the socket's real name in the runtime folder, so it goes into
    // WAYLAND_DISPLAY unchanged.
    QTest::addColumn<std::optional<QByteArray>>("waylandDisplay"); // "there": a compositor
    QTest::addColumn<std::optional<QByteArray>>("display");        // "test": the test's X
    QTest::addColumn<QString>("problem");

    const QStringList plain{"Tavik"};
    const std::optional<QByteArray> compositor("there");
    const std::optional<QByteArray> noCompositor("wayland-nothing");
    const std::optional<QByteArray> testX("test");
    const std::optional<QByteArray> noServer(":7777");
    const QString tail = QStringLiteral(": set DISPLAY or run it from a desktop session");
    const QString nothingSet =
        QStringLiteral("cannot open the display (neither DISPLAY nor WAYLAND_DISPLAY is set)") +
        tail;
    QTest::newRow("an X display") << Unset << plain << Unset << testX << QString();
    QTest::newRow("a Wayland display") << Unset << plain << compositor << Unset << QString();
    QTest::newRow("nothing set") << Unset << plain << Unset << Unset << nothingSet;
    QTest::newRow("nothing set, a bad argument too")
        << Unset << QStringList{"Tavik", "--bogus"} << Unset << Unset << nothingSet;
    QTest::newRow("neither display answers")
        << Unset << plain << noCompositor << noServer
        << QStringLiteral("cannot open the display :7777 or wayland-nothing") + tail;
    // Only the window system that was asked for counts: the listening compositor neither helps nor
    // appears in the text.
    QTest::newRow("QT_QPA_PLATFORM=xcb without X, Wayland there")
        << std::optional<QByteArray>("xcb") << plain << compositor << noServer
        << QStringLiteral("cannot open the display :7777") + tail;
    QTest::newRow("-platform wayland without Wayland, X there")
        << Unset << QStringList{"Tavik", "-platform", "wayland"} << noCompositor << testX
        << QStringLiteral("cannot open the display wayland-nothing") + tail;
    // wayland leads to nothing, but one answering entry is enough; the option after the colon does
    // not keep xcb from being recognised.
    QTest::newRow("a list of window systems, the last one there")
        << std::optional<QByteArray>("wayland;xcb:nomitshm") << plain << noCompositor << testX
        << QString();
    QTest::newRow("offscreen needs no display")
        << std::optional<QByteArray>("offscreen") << plain << Unset << Unset << QString();
    // No display is reachable here, yet no problem is expected.
    QTest::newRow("-display is left to Qt")
        << Unset << QStringList{"Tavik", "-display", ":7777"} << Unset << Unset << QString();
}

void TestPlatformChoice::noDisplay()
{
    QFETCH(std::optional<QByteArray>, qpaPlatform);
    QFETCH(QStringList, arguments);
    QFETCH(std::optional<QByteArray>, waylandDisplay);
    QFETCH(std::optional<QByteArray>, display);
    QFETCH(QString, problem);

    const QByteArray dir = QFile::encodeName(runtime_.path());
    std::optional<UnixSocket> compositor;
    // An unset optional compares unequal to any value, so such rows make no compositor.
    if (waylandDisplay == QByteArray("there"))
        compositor.emplace(dir + "/there");
    ScopedEnv platformEnv("QT_QPA_PLATFORM", qpaPlatform);
    ScopedEnv waylandEnv("WAYLAND_DISPLAY", waylandDisplay);
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", dir);
    ScopedEnv socketEnv("WAYLAND_SOCKET", Unset);
    ScopedEnv displayEnv("DISPLAY",
                         display == QByteArray("test") ? std::optional(xDisplay_) : display);

    Arguments args(arguments);
    // An empty text means that a display can be opened or that none is needed.
    QCOMPARE(platform::displayProblem(args.argc, args.argv), problem);
}

// Creates a QCoreApplication only, so the test program loads no platform plugin and needs no
// display itself while the rows change these variables.
QTEST_GUILESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
