#pragma once

#include "teamview/GateServer.h"
#include "teamview/TeamViewServer.h"

#include <QHttpServer>
#include <QObject>
#include <QTimer>
#include <QWebSocket>
#include <memory>
#include <vector>

// The team view's server on Qt HttpServer and Qt WebSockets 6.4, the one class that knows them.
// Its listening sockets are gates of our own (GateServer) bound to Qt's server, which keep the
// limits Qt's does not.
//
// The feed: each browser gets the whole state when it connects, then every broadcast. A
// heartbeat pings each browser every HeartbeatMs; one that has not answered within the
// gate's deadline is closed (a phone gone to sleep, a cable pulled). A browser that does not
// read is closed once MaxQueuedBytes wait for it, so it never holds up the others.
class HttpTeamViewServer : public QObject, public TeamViewServer
{
public:
    static constexpr int HeartbeatMs = 30'000;
    static constexpr qint64 MaxQueuedBytes = 1 << 20;

    struct Limits {
        int maxClients = GateServer::DefaultMaxClients;
        int deadlineMs = GateServer::DefaultDeadlineMs;
        int heartbeatMs = HeartbeatMs;
    };

    explicit HttpTeamViewServer(StateSource state);
    HttpTeamViewServer(StateSource state, Limits limits);
    ~HttpTeamViewServer() override;

    QString listen(const Options& options) override;
    std::uint16_t port() const override { return port_; }
    void broadcast(const QByteArray& message) override;
    int clientCount() const override { return shared_->open; }

    int feedCount() const { return int(feeds_.size()); }

private:
    void addFeed(std::unique_ptr<QWebSocket> socket);
    void dropFeed(QWebSocket* socket);
    void heartbeat();
    void checkPongs();
    QHttpServerResponse answer(const QByteArray& type, const QByteArray& body) const;

    StateSource state_;
    Limits limits_;
    std::shared_ptr<GateServer::Shared> shared_;
    QHttpServer http_;
    std::uint16_t port_ = 0;
    QByteArray page_;
    QByteArray pagePolicy_;
    struct Feed {
        std::unique_ptr<QWebSocket> socket;
        bool awaitingPong = false;
    };
    std::vector<Feed> feeds_;
    QTimer heartbeat_;
    QTimer pongCheck_;
};
