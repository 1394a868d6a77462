#pragma once

#include "teamview/RequestGate.h"

#include <QTcpServer>
#include <functional>
#include <memory>

class QTcpSocket;

// A listening socket that keeps the web server's limits, which Qt HttpServer 6.4 does not
// have: it takes each connection itself, reads the request's head (RequestGate), answers a
// refused one, and hands on only a request that may go on, one per connection. What it holds:
//   - at most maxClients connections open at once, over every gate sharing the count; another
//     gets 503 at once;
//   - a head that has not come whole within deadlineMs is closed (a slow or half-open
//     connection); a page's answer not taken by then is closed too;
//   - after the request handed on, anything more on the connection closes it: the web server
//     never sees a second request it has not been shown.
// The feed's connections are the web server's (its WebSocket keeps its own heartbeat) once the
// handshake has been handed on.
class GateServer : public QTcpServer
{
public:
    static constexpr int DefaultMaxClients = 64;
    static constexpr int DefaultDeadlineMs = 10'000;

    struct Shared {
        QString token;
        int maxClients = DefaultMaxClients;
        int deadlineMs = DefaultDeadlineMs;
        int open = 0; // the connections open now, over every gate
        // Told for each request that may go on; the server hands it on once it returns.
        std::function<void(QTcpSocket* socket, GateVerdict::Route route)> passed;
        // The web server object whose slots take the handed-on connection's data.
        QObject* webServer = nullptr;
    };

    GateServer(std::shared_ptr<Shared> shared, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    void look(QTcpSocket* socket);
    void handOn(QTcpSocket* socket, GateVerdict verdict);

    std::shared_ptr<Shared> shared_;
};
