/*
 * Serves the team view's page, icons, state and live feed over HTTP and WebSocket. The constructor
 * builds the page and the routes, and listen() then opens the gates, which share one block of
 * limits, token and connection count. A request on "/feed" becomes a WebSocket that addFeed()
 * greets with the whole state and keeps in the feed list. broadcast() writes to that list, and two
 * timers prune it: one pings, the other drops the browsers that stayed silent. Each way out of the
 * list while the server runs goes through dropFeed().
 */
#include "teamview/HttpTeamViewServer.h"

#include "core/ItemCatalogue.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QHttpServerResponse>
#include <QNetworkInterface>
#include <algorithm>

namespace
{
// A resource that cannot be opened reads as empty, with no error told.
QByteArray resource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A source expression for the page's policy. The browser hashes the exact text between the tags,
// so one byte added to the inlined text, even a line break, would block it.
QByteArray sourceHash(const QByteArray& text)
{
    return "'sha256-" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toBase64() + "'";
}
} // namespace

// The first IPv4 address listed that other computers may reach; with several network adapters the
// system's order decides. Without one, the loopback address stands in.
QString teamViewHost(bool lan)
{
    if (lan) {
        for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() &&
                !a.isLinkLocal())
                return a.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

// NoTeamViewServer.cpp defines the same three functions, so a build links one of the two files.
bool haveTeamViewServer()
{
    return true;
}

std::unique_ptr<TeamViewServer> makeTeamViewServer(TeamViewServer::StateSource state)
{
    return std::make_unique<HttpTeamViewServer>(std::move(state));
}

HttpTeamViewServer::HttpTeamViewServer(StateSource state)
    : HttpTeamViewServer(std::move(state), Limits())
{
}

HttpTeamViewServer::HttpTeamViewServer(StateSource state, Limits limits)
    : state_(std::move(state)), limits_(limits), shared_(std::make_shared<GateServer::Shared>())
{
    // The resources have to be registered before the first resource() call below.
    Q_INIT_RESOURCE(teamview);
    shared_->maxClients = limits.maxClients;
    shared_->deadlineMs = limits.deadlineMs;
    shared_->webServer = &http_;

    // One document: the style and the script go into the page, so it needs nothing else but
    // the icons, and the policy allows exactly these two and nothing from outside.
    const QByteArray style = resource(QStringLiteral(":/teamview/board.css"));
    const QByteArray script = resource(QStringLiteral(":/teamview/board.js"));
    page_ = resource(QStringLiteral(":/teamview/board.html"));
    // The replacement looks for the empty tag pair exactly as written: with anything between the
    // tags in board.html, the page would go out without its style.
    page_.replace("<style></style>", "<style>" + style + "</style>");
    page_.replace("<script></script>", "<script>" + script + "</script>");
    pagePolicy_ = "default-src 'none'; img-src 'self'; connect-src 'self'; style-src " +
                  sourceHash(style) + "; script-src " + sourceHash(script) +
                  "; base-uri 'none'; form-action 'none'; frame-ancestors *";

    using Method = QHttpServerRequest::Method;
    auto page = [this] {
        QHttpServerResponse response = answer("text/html; charset=utf-8", page_);
        response.setHeader("Content-Security-Policy", pagePolicy_);
        return response;
    };
    // The gate lets through only the paths routeOf() in RequestGate.cpp knows, so a new route has
    // to be added there too, or it gets 404.
    http_.route(QStringLiteral("/"), Method::Get, page);
    http_.route(QStringLiteral("/overlay"), Method::Get, page);
    http_.route(QStringLiteral("/state"), Method::Get,
                [this] { return answer("application/json", state_()); });
    for (const CatalogueEntry& entry : ItemCatalogue) {
        const QString name = QString::fromLatin1(entry.iconFile);
        // Read once here; the handler keeps its own copy of the bytes.
        const QByteArray svg = resource(QStringLiteral(":/icons/%1.svg").arg(name));
        http_.route(QStringLiteral("/icons/%1.svg").arg(name), Method::Get, [this, svg] {
            QHttpServerResponse response = answer("image/svg+xml", svg);
            // Replaces the no-store that answer() set: an icon may be kept for 86400 seconds, one
            // day.
            response.setHeader("Cache-Control", "max-age=86400");
            return response;
        });
    }
    // Qt HttpServer 6.4 upgrades a WebSocket's request only when a route takes it: this one
    // takes it and writes nothing, and the WebSocket's handshake answers.
    http_.route(QStringLiteral("/feed"), Method::Get,
                [](const QHttpServerRequest&, QHttpServerResponder&&) {});
    connect(&http_, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        // One signal may stand for several waiting sockets, so the queue is emptied.
        while (http_.hasPendingWebSocketConnections())
            addFeed(http_.nextPendingWebSocketConnection());
    });

    heartbeat_.setInterval(limits_.heartbeatMs);
    connect(&heartbeat_, &QTimer::timeout, this, &HttpTeamViewServer::heartbeat);
    pongCheck_.setSingleShot(true);
    connect(&pongCheck_, &QTimer::timeout, this, &HttpTeamViewServer::checkPongs);
}

HttpTeamViewServer::~HttpTeamViewServer()
{
    // A socket destroyed while open can still signal disconnected, and dropFeed() would then
    // change the list while it is being cleared.
    for (Feed& feed : feeds_)
        feed.socket->disconnect(this);
    feeds_.clear();
}

QHttpServerResponse HttpTeamViewServer::answer(const QByteArray& type, const QByteArray& body) const
{
    QHttpServerResponse response(type, body);
    response.setHeader("Cache-Control", "no-store");
    response.setHeader("X-Content-Type-Options", "nosniff");
    // The token travels in the address: no page the board links to may learn it.
    response.setHeader("Referrer-Policy", "no-referrer");
    response.setHeader("Connection", "close");
    return response;
}

// Returns an empty text on success, else the reason. After a failure port_ stays 0, and a gate
// bound earlier in the loop keeps listening until this object is destroyed.
QString HttpTeamViewServer::listen(const Options& options)
{
    shared_->token = options.token;
    const QList<QHostAddress> addresses =
        options.lan ? QList<QHostAddress>{QHostAddress(QHostAddress::Any)}
                    : QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost),
                                          QHostAddress(QHostAddress::LocalHostIPv6)};
    std::uint16_t port = options.port;
    for (const QHostAddress& address : addresses) {
        auto* gate = new GateServer(shared_);
        if (!gate->listen(address, port)) {
            // Both the text and the error code have to be read before the gate is deleted.
            QString why = gate->errorString();
            const bool noSuchAddress =
                gate->serverError() == QAbstractSocket::SocketAddressNotAvailableError ||
                gate->serverError() == QAbstractSocket::UnsupportedSocketOperationError;
            delete gate;
            // A computer without IPv6 has no ::1; 127.0.0.1 then serves alone.
            if (address == QHostAddress(QHostAddress::LocalHostIPv6) && noSuchAddress)
                continue;
            return why;
        }
        // With port 0 the system picks a free port for the first address; the second then asks for
        // that same number, so one port serves both.
        port = gate->serverPort();
        // Qt's server takes the gate as its child.
        http_.bind(gate);
    }
    port_ = port;
    return {};
}

// The handlers know the feed by its socket's pointer, since entries move within the vector when
// another is erased.
void HttpTeamViewServer::addFeed(std::unique_ptr<QWebSocket> socket)
{
    QWebSocket* ws = socket.get();
    // A browser sends nothing but its answers to the heartbeat.
    ws->setMaxAllowedIncomingFrameSize(1024);
    ws->setMaxAllowedIncomingMessageSize(1024);
    connect(ws, &QWebSocket::disconnected, this, [this, ws] { dropFeed(ws); });
    connect(ws, &QWebSocket::pong, this, [this, ws] {
        for (Feed& feed : feeds_)
            if (feed.socket.get() == ws)
                feed.awaitingPong = false;
    });
    // The state first: making it may send the others a change this browser has no use for.
    const QString first = QString::fromUtf8(state_());
    feeds_.push_back({std::move(socket), false});
    // The heartbeat runs while a browser is on the feed, so an idle server never wakes.
    if (!heartbeat_.isActive())
        heartbeat_.start();
    ws->sendTextMessage(first);
}

// May be called twice for one socket; the second call finds no entry and returns.
void HttpTeamViewServer::dropFeed(QWebSocket* ws)
{
    const auto it = std::find_if(feeds_.begin(), feeds_.end(),
                                 [ws](const Feed& feed) { return feed.socket.get() == ws; });
    if (it == feeds_.end())
        return;
    it->socket->disconnect(this);
    // Deleted later, because this may run inside the socket's own disconnected signal.
    it->socket.release()->deleteLater();
    feeds_.erase(it);
    if (feeds_.empty()) {
        heartbeat_.stop();
        pongCheck_.stop();
    }
}

void HttpTeamViewServer::broadcast(const QByteArray& message)
{
    const QString text = QString::fromUtf8(message);
    std::vector<QWebSocket*> slow;
    for (Feed& feed : feeds_) {
        // Checked before the message is added: exactly 1,048,576 waiting bytes still pass, and one
        // message may take the queue beyond that.
        if (feed.socket->bytesToWrite() > MaxQueuedBytes)
            slow.push_back(feed.socket.get());
        else
            feed.socket->sendTextMessage(text);
    }
    // Dropped after the loop, since dropFeed() erases from the list it walks. abort() may already
    // have led there through disconnected; the pointer stays valid, as the deletion is deferred.
    for (QWebSocket* ws : slow) {
        ws->abort();
        dropFeed(ws);
    }
}

void HttpTeamViewServer::heartbeat()
{
    for (Feed& feed : feeds_) {
        feed.awaitingPong = true;
        feed.socket->ping();
    }
    // By default the pings go out every 30 s and the check follows 10 s later. Starting a running
    // timer begins its wait anew, so the deadline has to stay shorter than the heartbeat's
    // interval.
    pongCheck_.start(limits_.deadlineMs);
}

void HttpTeamViewServer::checkPongs()
{
    std::vector<QWebSocket*> silent;
    // A browser that joined after the last ping has its flag false and is kept.
    for (const Feed& feed : feeds_)
        if (feed.awaitingPong)
            silent.push_back(feed.socket.get());
    for (QWebSocket* ws : silent) {
        ws->abort();
        dropFeed(ws);
    }
}
