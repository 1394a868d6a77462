#include "teamview/GateServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace
{
// One place among the open connections, taken while its socket lives.
class Seat : public QObject
{
public:
    Seat(QObject* socket, std::shared_ptr<GateServer::Shared> shared)
        : QObject(socket), shared_(std::move(shared))
    {
        ++shared_->open;
    }
    ~Seat() override { --shared_->open; }

private:
    std::shared_ptr<GateServer::Shared> shared_;
};

// Writes the refusal and waits for the browser to close, reading and dropping whatever else
// it sends: a connection closed on unread bytes is reset, and a reset can take the refusal
// with it before the browser has read it. One that does not close is cut after a second.
void answerAndClose(QTcpSocket* socket, int status)
{
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    socket->write(refusal(status));
    socket->readAll();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    if (auto* deadline = socket->findChild<QTimer*>(QStringLiteral("deadline")))
        deadline->stop();
    QTimer::singleShot(1000, socket, [socket] { socket->abort(); });
}

} // namespace

GateServer::GateServer(std::shared_ptr<Shared> shared, QObject* parent)
    : QTcpServer(parent), shared_(std::move(shared))
{
    // The gate takes every connection at once; its own count is the limit.
    setMaxPendingConnections(1 << 20);
}

void GateServer::incomingConnection(qintptr handle)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // The socket reads no more than a whole head and one byte, whatever the browser sends.
    socket->setReadBufferSize(MaxHeadBytes + 1);
    // A change goes out as it is written, not held back for the browser's acknowledgement.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    std::shared_ptr<Shared> shared = shared_;
    if (shared->open >= shared->maxClients) {
        answerAndClose(socket, 503);
        return;
    }
    // Held by the socket as its child, whoever deletes it: Qt's upgrade to a WebSocket drops
    // the socket's own connections, this one's among them would it be a connection.
    new Seat(socket, shared);
    // One deadline for the head, and for the answer to a page once it has been handed on.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    deadline->setObjectName(QStringLiteral("deadline"));
    connect(deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
    deadline->start(shared->deadlineMs);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { look(socket); });
    if (socket->bytesAvailable() > 0)
        look(socket);
}

void GateServer::look(QTcpSocket* socket)
{
    const GateVerdict verdict = checkRequest(socket->peek(MaxHeadBytes + 1), shared_->token);
    if (verdict.status == 0)
        return;
    if (verdict.status != 200) {
        answerAndClose(socket, verdict.status);
        return;
    }
    handOn(socket, verdict);
}

void GateServer::handOn(QTcpSocket* socket, GateVerdict verdict)
{
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const bool feed = verdict.route == GateVerdict::Route::Feed;
    if (feed) {
        // The WebSocket's handshake has a deadline of its own, and then the feed's heartbeat.
        if (auto* deadline = socket->findChild<QTimer*>(QStringLiteral("deadline")))
            deadline->stop();
        socket->setReadBufferSize(0);
    }
    if (shared_->passed)
        shared_->passed(socket, verdict.route);
    // Qt HttpServer takes the connection here (it is told by the pending-connection signal),
    // then reads the request that already waits.
    QPointer<QTcpSocket> alive(socket);
    addPendingConnection(socket);
    if (alive)
        emit socket->readyRead();
    if (!alive)
        return;
    if (feed) {
        // Qt's upgrade took our own end of the connection away; it still frees its place.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        return;
    }
    // One request per connection: the answer is written by now; the connection closes once it
    // has gone out, and whatever else comes on it is never read by the web server.
    if (shared_->webServer)
        disconnect(socket, &QTcpSocket::readyRead, shared_->webServer, nullptr);
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->abort(); });
    socket->disconnectFromHost();
}
