#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// The web server of the team view, kept behind this one interface: Qt HttpServer is a
// technology preview in Qt 6.4. It serves the page "/", the overlay "/overlay", the state
// "/state" and the feed "/feed" (a WebSocket), and nothing else.
class TeamViewServer
{
public:
    struct Options {
        std::uint16_t port = 0; // 0: any free port (for tests)
        bool lan = false;       // every interface; else 127.0.0.1 and ::1 only
        QString token;          // needed by every request when not empty
    };
    // The feed's first message for a browser that connects, and the body of /state.
    using StateSource = std::function<QByteArray()>;

    virtual ~TeamViewServer() = default;

    // Starts listening; an empty text when it does, else why not.
    virtual QString listen(const Options& options) = 0;
    // The port listened on; 0 when none.
    virtual std::uint16_t port() const = 0;
    // Sends a message to every browser on the feed.
    virtual void broadcast(const QByteArray& message) = 0;
    // The connections open now, the feed's and the pages' alike.
    virtual int clientCount() const = 0;
};

// The host in the page's address: 127.0.0.1, or with lan this computer's first address on the
// network (127.0.0.1 when it has none).
QString teamViewHost(bool lan);

// Whether this build has the team view's server (Qt HttpServer and Qt WebSockets were found).
bool haveTeamViewServer();
// The server; null where the build has none.
std::unique_ptr<TeamViewServer> makeTeamViewServer(TeamViewServer::StateSource state);
