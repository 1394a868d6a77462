#include "teamview/RequestGate.h"

#include "core/ItemCatalogue.h"

#include <QList>
#include <algorithm>
#include <array>

namespace
{
using Route = GateVerdict::Route;

GateVerdict refuse(int status)
{
    return {status, Route::None};
}

bool isTokenChar(char c)
{
    // RFC 9110's token characters, for the method and header names.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

bool hasControlBytes(QByteArrayView text)
{
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
            return true;
    return false;
}

Route routeOf(QByteArrayView path)
{
    if (path == "/")
        return Route::Page;
    if (path == "/overlay")
        return Route::Overlay;
    if (path == "/state")
        return Route::State;
    if (path == "/feed")
        return Route::Feed;
    for (const CatalogueEntry& entry : ItemCatalogue)
        if (path == QByteArray("/icons/") + entry.iconFile + ".svg")
            return Route::Icon;
    return Route::None;
}

// The value of t= in a query; nothing when it has none.
std::optional<QByteArrayView> tokenOf(QByteArrayView query)
{
    std::optional<QByteArrayView> found;
    while (!query.isEmpty()) {
        const qsizetype amp = query.indexOf('&');
        const QByteArrayView part = amp < 0 ? query : query.first(amp);
        query = amp < 0 ? QByteArrayView() : query.sliced(amp + 1);
        if (part.startsWith("t=")) {
            // Two tokens in one query: neither is taken.
            if (found)
                return std::nullopt;
            found = part.sliced(2);
        }
    }
    return found;
}

// The names by which a request may reach this computer's loopback address.
constexpr std::array<QByteArrayView, 3> LoopbackNames{"[::1]", "127.0.0.1", "localhost"};

// Whether a host (with or without its port) names this computer's loopback address.
bool isLoopbackHost(QByteArrayView host)
{
    const QByteArray name = host.toByteArray().toLower();
    const auto loopback = std::find_if(
        LoopbackNames.begin(), LoopbackNames.end(),
        [&name](QByteArrayView loopbackName) { return name.startsWith(loopbackName); });
    if (loopback == LoopbackNames.end())
        return false;
    const QByteArrayView port = QByteArrayView(name).sliced(loopback->size());
    if (port.isEmpty())
        return true;
    if (port.front() != ':' || port.size() == 1)
        return false;
    return std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

bool sameInConstantTime(QByteArrayView a, QByteArrayView b)
{
    // Every byte of the longer one is looked at, whatever the other holds.
    const qsizetype n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0U : 1U;
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0U;
        const auto y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0U;
        diff |= x ^ y;
    }
    return diff == 0;
}

GateVerdict checkRequest(QByteArrayView received, const QString& token)
{
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0)
        return received.size() > MaxHeadBytes ? refuse(431) : GateVerdict{};
    const qsizetype headBytes = end + 4;
    if (headBytes > MaxHeadBytes)
        return refuse(431);
    const QByteArrayView head = received.first(end);
    if (head.contains('\0'))
        return refuse(400);

    QList<QByteArrayView> lines;
    for (qsizetype from = 0;;) {
        const qsizetype at = head.indexOf("\r\n", from);
        lines.append(head.sliced(from, (at < 0 ? head.size() : at) - from));
        if (at < 0)
            break;
        from = at + 2;
    }

    // The request line: METHOD SP TARGET SP HTTP/1.x, nothing more.
    const QByteArrayView requestLine = lines.front();
    const qsizetype sp1 = requestLine.indexOf(' ');
    const qsizetype sp2 = sp1 < 0 ? -1 : requestLine.indexOf(' ', sp1 + 1);
    if (sp1 <= 0 || sp2 < 0 || hasControlBytes(requestLine))
        return refuse(400);
    const QByteArrayView method = requestLine.first(sp1);
    const QByteArrayView target = requestLine.sliced(sp1 + 1, sp2 - sp1 - 1);
    const QByteArrayView version = requestLine.sliced(sp2 + 1);
    if (!isToken(method) || !target.startsWith('/') || target.contains(' ') ||
        (version != "HTTP/1.1" && version != "HTTP/1.0"))
        return refuse(400);

    bool upgrade = false;
    bool body = false;
    bool foreign = false; // a host or origin that is not this computer's loopback address
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.first(colon)) || hasControlBytes(line))
            return refuse(400);
        const QByteArray name = line.first(colon).toByteArray().toLower();
        // A line holds no control byte but a tab by now: the blanks around the value are spaces
        // and tabs.
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (name == "upgrade")
            upgrade = value.toByteArray().toLower() == "websocket";
        else if (name == "transfer-encoding" || (name == "content-length" && value != "0"))
            body = true;
        else if (name == "host")
            foreign = foreign || !isLoopbackHost(value);
        else if (name == "origin")
            foreign = foreign || !(value.startsWith("http://") && isLoopbackHost(value.sliced(7)));
    }
    if (method != "GET")
        return refuse(405);
    if (body)
        return refuse(413);
    if (received.size() > headBytes)
        return refuse(400);

    const qsizetype q = target.indexOf('?');
    const QByteArrayView path = q < 0 ? target : target.first(q);
    const QByteArrayView query = q < 0 ? QByteArrayView() : target.sliced(q + 1);
    // Without a token only this computer is served: a page of another site that reaches the
    // loopback address (a WebSocket it opens, a name of its own pointed at 127.0.0.1) names
    // itself in Origin or Host.
    if (token.isEmpty() && foreign)
        return refuse(403);
    if (!token.isEmpty()) {
        const auto given = tokenOf(query);
        const QByteArray wanted = token.toLatin1();
        if (!given || !sameInConstantTime(*given, wanted))
            return refuse(403);
    }
    const Route route = routeOf(path);
    if (route == Route::None)
        return refuse(404);
    if (upgrade != (route == Route::Feed))
        return refuse(400);
    return {200, route};
}

QByteArray refusal(int status)
{
    QByteArray words;
    switch (status) {
    case 400:
        words = "Bad Request";
        break;
    case 403:
        words = "Forbidden";
        break;
    case 404:
        words = "Not Found";
        break;
    case 405:
        words = "Method Not Allowed";
        break;
    case 408:
        words = "Request Timeout";
        break;
    case 413:
        words = "Content Too Large";
        break;
    case 431:
        words = "Request Header Fields Too Large";
        break;
    case 503:
        words = "Service Unavailable";
        break;
    default:
        words = "Error";
        break;
    }
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + words + "\r\n";
    if (status == 405)
        answer += "Allow: GET\r\n";
    if (status == 503)
        answer += "Retry-After: 5\r\n";
    answer += "Content-Type: text/plain; charset=utf-8\r\n"
              "Content-Length: " +
              QByteArray::number(words.size() + 1) +
              "\r\n"
              "Cache-Control: no-store\r\n"
              "X-Content-Type-Options: nosniff\r\n"
              "Connection: close\r\n\r\n" +
              words + "\n";
    return answer;
}
