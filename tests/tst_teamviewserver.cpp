/*
 * Runs the team view server on real loopback sockets, first by itself with a fixed state and then
 * inside the main window, started and stopped through the settings file. Plain requests are
 * written as raw bytes and read until the server closes, while the feed is followed with a
 * QWebSocket that gets the current state first and later messages after it. Connections open and
 * close through the event loop, so the tests wait for counts and messages instead of reading them
 * once. The limits are small to keep these waits short.
 */
#include "dialogs/frmAbout.h"
#include "support/Files.h"
#include "support/TestFixture.h"
#include "teamview/HttpTeamViewServer.h"
#include "teamview/TeamView.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <memory>

namespace
{
const QString Token = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");
// How long a connection may take to send a whole head. The slow connection test measures against
// it, so it must stay well above that test's leeway of 100 ms.
constexpr int DeadlineMs = 400;

// A server on 127.0.0.1, a free port, with small limits so the test need not wait long.
struct Server {
    // The limits go in before listen is called. A failed listen ends the whole test program, since
    // no test could say anything useful without a server.
    explicit Server(const QString& token = {}, int maxClients = 3)
        : server([this] { return state; },
                 HttpTeamViewServer::Limits{maxClients, DeadlineMs, 60'000})
    {
        TeamViewServer::Options options;
        options.token = token;
        const QString why = server.listen(options);
        if (!why.isEmpty())
            qFatal("listen: %s", qPrintable(why));
    }

    // Declared before the server, whose callback reads it: members are built in this order and
    // destroyed in reverse, so the text exists for as long as the server does.
    QByteArray state = R"({"type":"state","now":1})";
    HttpTeamViewServer server;
};

// Sends bytes on a new connection and reads the whole answer until the server closes it (or
// the time is up).
QByteArray exchange(std::uint16_t port, const QByteArray& request, int waitMs = 3000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The system can complete a connection before the server has accepted it, so success here does
    // not yet mean that the server counts this client.
    if (!socket.waitForConnected(2000))
        return "not connected";
    socket.write(request);
    QByteArray answer;
    QElapsedTimer time;
    time.start();
    while (socket.state() == QAbstractSocket::ConnectedState && time.elapsed() < waitMs) {
        // qWait runs the event loop, which lets objects of this thread, such as the server and its
        // sockets, work while the client waits. A plain sleep would hold them up.
        QTest::qWait(5);
        answer += socket.readAll();
    }
    answer += socket.readAll();
    return answer;
}

int statusOf(const QByteArray& answer)
{
    // "HTTP/1.1 " is 9 characters long and the status is the 3 after it. An empty answer, or the
    // text "not connected", gives 0.
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

// The feed's address on a port, with a query when given.
QUrl feedUrl(std::uint16_t port, const QString& query = {})
{
    // The query is appended as it is and must bring its own question mark: "?t=x" gives an address
    // ending in "/feed?t=x".
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/feed").arg(port) + query);
}

QByteArray get(const QByteArray& target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}
} // namespace

class TestTeamViewServer : public QObject
{
    Q_OBJECT

private slots:
    void answers_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<int>("status");
        // What the answer holds (or, after "!", must not hold).
        QTest::addColumn<QByteArray>("holds");

        QTest::newRow("page, style and script in it")
            << get("/") << false << 200 << QByteArray("\"use strict\";");
        QTest::newRow("page's policy allows nothing from outside")
            << get("/") << false << 200
            << QByteArray("Content-Security-Policy: default-src 'none'");
        QTest::newRow("page keeps the token to itself")
            << get("/") << false << 200 << QByteArray("Referrer-Policy: no-referrer");
        QTest::newRow("overlay") << get("/overlay?width=400") << false << 200
                                 << QByteArray("text/html");
        QTest::newRow("state is the state")
            << get("/state") << false << 200 << QByteArray("{\"type\":\"state\",\"now\":1}");
        QTest::newRow("icon") << get("/icons/ra.svg") << false << 200 << QByteArray("<svg");
        // Both requests arrive in one write. Neither is served: the answer is the 400 alone,
        // without the page that the second one asks for.
        QTest::newRow("one request per connection")
            << get("/state") + get("/") << false << 400 << QByteArray("!text/html");
        QTest::newRow("POST") << QByteArray("POST /state HTTP/1.1\r\nContent-Length: 0\r\n\r\n")
                              << false << 405 << QByteArray("Allow: GET");
        // The word "script" stands in both the encoded and the decoded path, so its absence shows
        // that neither form comes back.
        QTest::newRow("path not reflected")
            << get("/%3Cscript%3Ealert(1)%3C/script%3E") << false << 404 << QByteArray("!script");
        // "root:" is how that file usually begins on Unix, so it would betray a path that left the
        // served pages.
        QTest::newRow("dot dot") << get("/../../etc/passwd") << false << 404
                                 << QByteArray("!root:");
        QTest::newRow("huge header")
            << "GET / HTTP/1.1\r\nX: " + QByteArray(20000, 'x') + "\r\n\r\n"
            << false << 431 << QByteArray("!xxxx");
        QTest::newRow("token right")
            << get("/state?t=" + Token.toLatin1()) << true << 200 << QByteArray("\"state\"");
        QTest::newRow("token wrong")
            << get("/state?t=nope") << true << 403 << QByteArray("!\"state\"");
        // The value is a word that no fixed text of the server would hold by chance, so finding it
        // could only mean an echo.
        QTest::newRow("token wrong is not reflected")
            << get("/state?t=guessed-value") << true << 403 << QByteArray("!guessed");
        QTest::newRow("icon needs the token too")
            << get("/icons/ra.svg") << true << 403 << QByteArray("!<svg");
    }

    void answers()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, withToken);
        QFETCH(int, status);
        QFETCH(QByteArray, holds);
        Server s(withToken ? Token : QString());
        const QByteArray answer = exchange(s.server.port(), request);
        QCOMPARE(statusOf(answer), status);
        // The mark is cut off before the search: "!<svg" asks that "<svg" is nowhere in the
        // answer. A failure prints the first 400 bytes, enough for the status and headers.
        if (holds.startsWith('!'))
            QVERIFY2(!answer.contains(holds.mid(1)), answer.left(400).constData());
        else
            QVERIFY2(answer.contains(holds), answer.left(400).constData());
        // Every connection is gone again.
        QTRY_COMPARE(s.server.clientCount(), 0);
    }

    // The limit counts every open connection; the next one is refused at once, and a place
    // freed is taken again.
    void clientsOverTheLimitAreRefused()
    {
        Server s({}, 3);
        std::vector<std::unique_ptr<QWebSocket>> feeds;
        for (int i = 0; i < 3; ++i) {
            feeds.push_back(std::make_unique<QWebSocket>());
            // The spy is in place before the feed is opened, so the first message cannot be
            // missed. Waiting for it makes sure that this feed is accepted and counted before the
            // next one starts.
            QSignalSpy got(feeds.back().get(), &QWebSocket::textMessageReceived);
            feeds.back()->open(feedUrl(s.server.port()));
            QVERIFY(got.wait(3000));
            QCOMPARE(got.front().front().toString(), QString::fromUtf8(s.state));
        }
        QCOMPARE(s.server.feedCount(), 3);
        // The three feeds fill all places, so this fourth connection gets 503 although its request
        // is a good one.
        QCOMPARE(statusOf(exchange(s.server.port(), get("/state"))), 503);
        feeds.back()->close();
        // The closing handshake takes a few rounds of the event loop. Asking for the state before
        // the count falls to 2 could still meet a full server.
        QTRY_COMPARE(s.server.clientCount(), 2);
        QCOMPARE(statusOf(exchange(s.server.port(), get("/state"))), 200);
    }

    // A head that does not come whole, or a connection that sends nothing, is closed after the
    // deadline and frees its place.
    void slowConnectionsAreClosed_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nothing sent") << QByteArray();
        QTest::newRow("half a head") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n");
    }

    void slowConnectionsAreClosed()
    {
        QFETCH(QByteArray, sent);
        Server s;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, s.server.port());
        QVERIFY(socket.waitForConnected(2000));
        socket.write(sent);
        // The server must have accepted the connection before the clock starts, or the time
        // measured would include the wait for that.
        QTRY_COMPARE(s.server.clientCount(), 1);
        QElapsedTimer time;
        time.start();
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 3000);
        // The server's deadline began a little before this clock did, so the time seen here can be
        // shorter than 400 ms; 300 ms is still accepted. It shows that the connection was not just
        // dropped at once.
        QVERIFY(time.elapsed() >= DeadlineMs - 100);
        // The connection ends without a word: a head that never came whole gets no refusal text.
        QCOMPARE(socket.readAll(), QByteArray());
        QTRY_COMPARE(s.server.clientCount(), 0);
    }

    void feedTakesEveryBroadcastInOrder()
    {
        Server s;
        QWebSocket feed;
        QStringList got;
        connect(&feed, &QWebSocket::textMessageReceived, this,
                [&got](const QString& m) { got << m; });
        feed.open(feedUrl(s.server.port()));
        // The first message shows that the feed is open. A broadcast sent before that could not be
        // expected to reach it.
        QTRY_COMPARE(got.size(), 1);
        s.server.broadcast("one");
        s.server.broadcast("two");
        // The extra parentheses keep the commas of the list from being read as further arguments
        // of the macro.
        QTRY_COMPARE(got, (QStringList{QString::fromUtf8(s.state), "one", "two"}));
    }

    void feedNeedsTheToken()
    {
        Server s(Token);
        QWebSocket wrong;
        QSignalSpy closed(&wrong, &QWebSocket::disconnected);
        QSignalSpy got(&wrong, &QWebSocket::textMessageReceived);
        wrong.open(feedUrl(s.server.port(), QStringLiteral("?t=x")));
        QVERIFY(closed.wait(3000));
        // The connection is over by now, so the state has not slipped out before the token was
        // judged.
        QCOMPARE(got.size(), 0);
        QWebSocket right;
        QSignalSpy gotRight(&right, &QWebSocket::textMessageReceived);
        right.open(feedUrl(s.server.port(), QStringLiteral("?t=") + Token));
        QVERIFY(gotRight.wait(3000));
    }

    // A taken port is told once, in a box and on standard error; the window goes on.
    void takenPortIsToldOnce()
    {
        QTcpServer taken;
        // Port 0 lets the system choose a free one. The socket stays open to the end of the test,
        // so the window cannot get this port at any time.
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        const QByteArray port = QByteArray::number(taken.serverPort());
        MainWindowFixture f(
            MainWindowFixture::settingsAnd("[TeamView]\r\nEnabled=True\r\nPort=" + port + "\r\n"));
        QCOMPARE(f.messageCount(), 1);
        QCOMPARE(f.lastMessage()->title, QStringLiteral("Team view"));
        QVERIFY(f.lastMessage()->text.contains(QStringLiteral("cannot listen on port ") + port));
        QVERIFY(f.window().teamView().address().isEmpty());
        // The same settings are read again while the port is still taken; the count must stay at
        // 1, with no second box.
        f.window().ReadIniFile();
        QCOMPARE(f.messageCount(), 1);
        f.startMatch();
        QCOMPARE(f.window().lblMatchStatus().text(), QString());
    }

    // Turned on, the window serves its board at the address it gives; turned off again,
    // nothing listens.
    void windowServesItsBoard()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const std::uint16_t port = probe.serverPort();
        // The probe only finds a free number for the settings file, which needs it before the
        // window exists. It has to let go of the port first, or the window would meet a taken one.
        probe.close();
        const QByteArray on = MainWindowFixture::settingsAnd(
            "[TeamView]\r\nEnabled=True\r\nPort=" + QByteArray::number(port) + "\r\n");
        MainWindowFixture f(on);
        QCOMPARE(f.window().teamView().address(), QStringLiteral("http://127.0.0.1:%1/").arg(port));
        QWebSocket feed;
        QList<QJsonObject> got;
        connect(&feed, &QWebSocket::textMessageReceived, this,
                [&got](const QString& m) { got << QJsonDocument::fromJson(m.toUtf8()).object(); });
        feed.open(feedUrl(port));
        QTRY_COMPARE(got.size(), 1);
        QCOMPARE(got[0].value(QStringLiteral("type")).toString(), QStringLiteral("state"));
        f.startMatch();
        // The start of the match reaches the open feed unasked, as a second message whose first
        // event is "matchStarted".
        QTRY_COMPARE(got.size(), 2);
        QCOMPARE(got[1]
                     .value(QStringLiteral("events"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("event")),
                 QJsonValue(QStringLiteral("matchStarted")));
        QCOMPARE(statusOf(exchange(port, get("/state"))), 200);
        {
            // The about box gives the address under the counts.
            frmAbout about(
                f.vars(), f.clock, [](const QString&) {}, &f.window());
            QVERIFY(about.lblTeamView());
            QCOMPARE(about.lblTeamView()->text(),
                     QStringLiteral("Team view: http://127.0.0.1:%1/").arg(port));
            // The label has to fit between the line and Label2: its top lies below the line and
            // its lower edge does not pass the top of Label2.
            QVERIFY(about.lblTeamView()->top() > about.Line1().y1());
            QVERIFY(about.lblTeamView()->top() + about.lblTeamView()->height() <=
                    about.Label2().top());
        }

        writeFileBytes(f.settingsPath(), MainWindowFixture::defaultTestSettings());
        // Reading the settings again is enough to stop the server; the window itself is not
        // restarted.
        f.window().ReadIniFile();
        QVERIFY(f.window().teamView().address().isEmpty());
        // This text comes from exchange itself when no connection can be made. A server that still
        // listened but refused would have answered with a status.
        QCOMPARE(exchange(port, get("/state")), QByteArray("not connected"));
        frmAbout about(
            f.vars(), f.clock, [](const QString&) {}, &f.window());
        // With the team view off the label does not exist at all, so code that uses it must test
        // the pointer first.
        QVERIFY(!about.lblTeamView());
    }
};

QTEST_MAIN(TestTeamViewServer)
#include "tst_teamviewserver.moc"
