/*
 * Checks, on plain byte arrays and without a socket, how a request head is judged, how two byte
 * strings are compared and what a refusal looks like on the wire. Qt Test runs each test slot once
 * per row of the _data slot of the same name, so a new case needs a new row and no new code. The
 * requests come from the small helpers below or are spelled out where a row needs a malformed
 * head. Nothing is kept from one row to the next.
 */
#include "teamview/RequestGate.h"

#include <QTest>

namespace
{
const QString Token = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");

// The last "\r\n" is the blank line that ends the head, so each header passed in must bring its
// own line end. With "Broken\r\n" the head is still complete and that one line alone is at fault.
QByteArray get(const QByteArray& target, const QByteArray& headers = {})
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:8787\r\n" + headers + "\r\n";
}

// Ends with a line end, so a row can put one more header behind it, as the rows with an Origin do.
const QByteArray Upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                           "Sec-WebSocket-Version: 13\r\n";
} // namespace

// The rules a request must keep before the web server sees it.
class TestTeamViewGate : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("withToken");
        // 200 lets the request through, 0 means that the head has no end yet and more bytes are
        // awaited, and the other numbers are refusals.
        QTest::addColumn<int>("status");

        QTest::newRow("page") << get("/") << false << 200;
        QTest::newRow("overlay with its size")
            << get("/overlay?width=400&height=600") << false << 200;
        QTest::newRow("state") << get("/state") << false << 200;
        QTest::newRow("icon") << get("/icons/quad.svg") << false << 200;
        QTest::newRow("feed as a websocket") << get("/feed", Upgrade) << false << 200;
        QTest::newRow("head not whole yet")
            << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n") << false << 0;
        // There is no Host here and no token either: a missing Host passes, while one that names
        // another machine gives 403 further down.
        QTest::newRow("HTTP/1.0") << QByteArray("GET / HTTP/1.0\r\n\r\n") << false << 200;

        QTest::newRow("POST") << QByteArray("POST / HTTP/1.1\r\nHost: x\r\n\r\n") << false << 405;
        QTest::newRow("HEAD") << QByteArray("HEAD / HTTP/1.1\r\n\r\n") << false << 405;
        // The method is judged before the body: this is 405, although a GET that announces a body
        // gets 413.
        QTest::newRow("PUT with a body")
            << QByteArray("PUT /state HTTP/1.1\r\nContent-Length: 2\r\n\r\n") << false << 405;
        // The target "*" is not a path, and that counts before the method does: 400, not 405.
        QTest::newRow("OPTIONS *") << QByteArray("OPTIONS * HTTP/1.1\r\n\r\n") << false << 400;
        // Bytes follow the head here as in the row with two requests, but the announced length is
        // judged first, so the answer is 413 and not 400.
        QTest::newRow("GET with a body")
            << get("/", "Content-Length: 5\r\n") + "hello" << false << 413;
        QTest::newRow("GET chunked") << get("/", "Transfer-Encoding: chunked\r\n") << false << 413;
        QTest::newRow("GET with a zero length")
            << get("/", "Content-Length: 0\r\n") << false << 200;
        QTest::newRow("a second request behind the first")
            << get("/") + get("/state") << false << 400;
        QTest::newRow("head over 8 KiB")
            << get("/", "X-Big: " + QByteArray(8200, 'a') + "\r\n") << false << 431;
        // Without a blank line this would be 0, but the 8200 letters alone already pass the limit
        // of 8192. If the size were looked at only in a finished head, an endless one would be
        // awaited for ever.
        QTest::newRow("head over 8 KiB not yet ended")
            << QByteArray("GET / HTTP/1.1\r\nX-Big: ") + QByteArray(8200, 'a') << false << 431;
        // 45 bytes of the head are the request line, the host and the blank line.
        QTest::newRow("head of exactly 8 KiB")
            << get("/", "X: " + QByteArray(8192 - 45, 'a') + "\r\n") << false << 200;
        QTest::newRow("head one byte over 8 KiB")
            << get("/", "X: " + QByteArray(8192 - 44, 'a') + "\r\n") << false << 431;
        QTest::newRow("NUL in the path")
            << QByteArray("GET /\0 HTTP/1.1\r\n\r\n", 20) << false << 400;
        // The length 8 is given because a QByteArray made from a bare literal stops at the first
        // NUL and would hold just "X: a".
        QTest::newRow("NUL in a header") << get("/", QByteArray("X: a\0b\r\n", 8)) << false << 400;
        QTest::newRow("no version") << QByteArray("GET /\r\n\r\n") << false << 400;
        QTest::newRow("other version") << QByteArray("GET / HTTP/2.0\r\n\r\n") << false << 400;
        QTest::newRow("target not a path")
            << QByteArray("GET http://x/ HTTP/1.1\r\n\r\n") << false << 400;
        QTest::newRow("header without a colon") << get("/", "Broken\r\n") << false << 400;
        // Only "\r\n\r\n" ends a head, so this one counts as unfinished and not as malformed.
        QTest::newRow("bare LF lines") << QByteArray("GET / HTTP/1.1\nHost: x\n\n") << false << 0;
        QTest::newRow("control byte in the path")
            << QByteArray("GET /\x01 HTTP/1.1\r\n\r\n") << false << 400;

        QTest::newRow("dot dot") << get("/../etc/passwd") << false << 404;
        QTest::newRow("dot dot after a page") << get("/icons/../state") << false << 404;
        QTest::newRow("encoded dot dot") << get("/%2e%2e/%2e%2e/etc/passwd") << false << 404;
        QTest::newRow("encoded slash") << get("/icons%2fquad.svg") << false << 404;
        // "%73" is the letter s. The path is compared as it was sent, so an encoded spelling of a
        // served page is not that page.
        QTest::newRow("encoded page name") << get("/%73tate") << false << 404;
        QTest::newRow("icon not of ours") << get("/icons/passwd.svg") << false << 404;
        QTest::newRow("resource path") << get("/teamview/board.js") << false << 404;
        QTest::newRow("double slash") << get("//state") << false << 404;
        QTest::newRow("trailing slash") << get("/state/") << false << 404;
        QTest::newRow("feed without the upgrade") << get("/feed") << false << 400;
        QTest::newRow("upgrade elsewhere") << get("/state", Upgrade) << false << 400;

        QTest::newRow("local: host localhost")
            << QByteArray("GET / HTTP/1.1\r\nHost: localhost:8787\r\n\r\n") << false << 200;
        QTest::newRow("local: host ::1")
            << QByteArray("GET / HTTP/1.1\r\nHost: [::1]:8787\r\n\r\n") << false << 200;
        QTest::newRow("local: host of another name")
            << QByteArray("GET /state HTTP/1.1\r\nHost: evil.example:8787\r\n\r\n") << false << 403;
        // A check of the first characters alone would accept this name, so the whole host has to
        // match.
        QTest::newRow("local: host that starts like the loopback")
            << QByteArray("GET /state HTTP/1.1\r\nHost: 127.0.0.1.evil.example\r\n\r\n") << false
            << 403;
        QTest::newRow("local: feed opened by the page itself")
            << get("/feed", Upgrade + "Origin: http://127.0.0.1:8787\r\n") << false << 200;
        QTest::newRow("local: feed opened by another site's page")
            << get("/feed", Upgrade + "Origin: https://evil.example\r\n") << false << 403;
        // With a token set, the host may be any address of the machine; the loopback rule holds
        // for requests judged without one.
        QTest::newRow("lan: any host with the token")
            << QByteArray("GET /?t=" + Token.toLatin1() +
                          " HTTP/1.1\r\nHost: 192.168.1.20:8787\r\n\r\n")
            << true << 200;
        QTest::newRow("token right") << get("/?t=" + Token.toLatin1()) << true << 200;
        QTest::newRow("token among other parameters")
            << get("/overlay?width=300&t=" + Token.toLatin1()) << true << 200;
        QTest::newRow("token for the feed")
            << get("/feed?t=" + Token.toLatin1(), Upgrade) << true << 200;
        QTest::newRow("token missing") << get("/") << true << 403;
        QTest::newRow("token empty") << get("/?t=") << true << 403;
        QTest::newRow("token one letter off")
            << get("/?t=abcdefghijklmnopqrstuvwxyz012346") << true << 403;
        QTest::newRow("token cut short") << get("/?t=abcdefghijklmnop") << true << 403;
        QTest::newRow("token with more") << get("/?t=" + Token.toLatin1() + "x") << true << 403;
        // The first value is right, yet a repeated parameter is refused rather than one of the two
        // being picked.
        QTest::newRow("token twice") << get("/?t=" + Token.toLatin1() + "&t=x") << true << 403;
        // A plain search for "t=" would find the token in "tt="; the parameter's whole name has to
        // match.
        QTest::newRow("token in another parameter")
            << get("/?tt=" + Token.toLatin1()) << true << 403;
        // The token is judged before the path, so a caller without it cannot learn from 403 or 404
        // which paths exist. The next row shows the 404 that the right token gets.
        QTest::newRow("bad token on a path not served") << get("/../x?t=no") << true << 403;
        QTest::newRow("right token on a path not served")
            << get("/x?t=" + Token.toLatin1()) << true << 404;
    }

    void verdict()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, withToken);
        QFETCH(int, status);
        QCOMPARE(checkRequest(request, withToken ? Token : QString()).status, status);
    }

    // The rows cover the result alone; the time a comparison takes is not measured. Unequal
    // lengths must give false in either order of the arguments.
    void constantTimeCompare_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << QByteArray("secret-token") << QByteArray("secret-token") << true;
        QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
        QTest::newRow("last byte differs")
            << QByteArray("secret-token") << QByteArray("secret-tokem") << false;
        QTest::newRow("first byte differs")
            << QByteArray("secret") << QByteArray("Secret") << false;
        QTest::newRow("a prefix") << QByteArray("secret") << QByteArray("secret-token") << false;
        QTest::newRow("a longer one")
            << QByteArray("secret-token") << QByteArray("secret") << false;
        // The length 3 keeps the NUL in the array. A comparison that fills up the shorter side
        // with zeros would call these two equal.
        QTest::newRow("padded with NUL") << QByteArray("ab") << QByteArray("ab\0", 3) << false;
        QTest::newRow("empty against text") << QByteArray() << QByteArray("x") << false;
    }

    void constantTimeCompare()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, same);
        QCOMPARE(sameInConstantTime(a, b), same);
    }

    // A refusal repeats nothing of the request: its body is the status's own words.
    void refusalsAreFixedTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("statusLine");
        QTest::newRow("405 names GET") << 405 << QByteArray("HTTP/1.1 405 Method Not Allowed");
        QTest::newRow("503") << 503 << QByteArray("HTTP/1.1 503 Service Unavailable");
        QTest::newRow("431") << 431 << QByteArray("HTTP/1.1 431 Request Header Fields Too Large");
    }

    void refusalsAreFixedTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, statusLine);
        const QByteArray answer = refusal(status);
        QVERIFY(answer.startsWith(statusLine + "\r\n"));
        QVERIFY(answer.contains("\r\nConnection: close\r\n"));
        // The body starts 4 bytes after the start of the blank line's "\r\n\r\n". If that were
        // missing, indexOf would give -1 and the comparison of the body would fail.
        const qsizetype bodyAt = answer.indexOf("\r\n\r\n") + 4;
        const QByteArray body = answer.mid(bodyAt);
        // "HTTP/1.1 405 " is 13 characters long, so the body for 405 is "Method Not Allowed" and a
        // line feed, 19 bytes, which is also the length the header has to give.
        QCOMPARE(body, statusLine.mid(13) + "\n");
        QVERIFY(answer.contains("Content-Length: " + QByteArray::number(body.size()) + "\r\n"));
        if (status == 405)
            QVERIFY(answer.contains("\r\nAllow: GET\r\n"));
    }
};

QTEST_MAIN(TestTeamViewGate)
#include "tst_teamviewgate.moc"
