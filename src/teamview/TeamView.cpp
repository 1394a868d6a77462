#include "teamview/TeamView.h"

#include "controls/ControlSurface.h"
#include "ini/IniProfile.h"
#include "settings/modIniFiles.h"
#include "teamview/BoardState.h"
#include "teamview/TeamViewServer.h"
#include "window/MainParts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <cstdlib>
#include <utility>

TeamView::TeamView(MainParts& parts, WallClock wallClock)
    : p_(parts), wallClock_(std::move(wallClock))
{
}

TeamView::~TeamView()
{
    p_.form.removeEventFilter(this);
}

void TeamView::readSettings(const platform::ProfileFile& settings)
{
    settings_ = readTeamViewSection(settings);
    if (settings_.enabled && !haveTeamViewServer()) {
        settings_.problems << QStringLiteral(
            "This build of Tavik has no team view (it was built without Qt HttpServer and Qt "
            "WebSockets); Enabled=True has no effect.");
        settings_.enabled = settings_.needsToken = false;
    }
    // Made once, on the first start that needs it, and kept: the phones keep their address.
    if (QString why;
        settings_.needsToken && !storeNewTeamViewToken(iniFilePath(), settings_, why)) {
        settings_.problems << QStringLiteral("The token for Listen=lan cannot be stored (%1); "
                                             "the team view listens on this computer only.")
                                  .arg(why);
        settings_.lan = false;
    }
    problems_.report(p_.dialogs, &p_.form, settings_.problems);
    applySettings();
}

void TeamView::applySettings()
{
    if (!settings_.enabled) {
        server_.reset();
        listeningKey_.clear();
        watchWindow();
        return;
    }
    const QString key = QStringLiteral("%1 %2 %3")
                            .arg(settings_.port)
                            .arg(settings_.lan)
                            .arg(settings_.lan ? settings_.token : QString());
    // The same settings read again keep the server and its browsers.
    if (key == listeningKey_)
        return;
    server_.reset();
    listeningKey_ = key;
    auto server = makeTeamViewServer([this] { return stateMessage(); });
    TeamViewServer::Options options;
    options.port = settings_.port;
    options.lan = settings_.lan;
    options.token = settings_.lan ? settings_.token : QString();
    const QString why = server->listen(options);
    if (!why.isEmpty()) {
        // Told once for these settings; the window goes on without the team view.
        problem(QStringLiteral("The team view cannot listen on port %1 (%2); it stays off.")
                    .arg(settings_.port)
                    .arg(why));
        watchWindow();
        return;
    }
    server_ = std::move(server);
    watchWindow();
    sent_ = {};
    publish();
}

void TeamView::setListener(Listener listener)
{
    listener_ = std::move(listener);
    watchWindow();
}

void TeamView::watchWindow()
{
    // The window's paints are looked at only while someone is told of the changes, so a team
    // view that is off costs the window nothing.
    if (listener_ || server_)
        p_.form.installEventFilter(this);
    else
        p_.form.removeEventFilter(this);
}

QString TeamView::address() const
{
    return server_ ? teamViewAddress(settings_, server_->port()) : QString();
}

int TeamView::port() const
{
    return server_ ? server_->port() : 0;
}

void TeamView::problem(const QString& text)
{
    problems_.report(p_.dialogs, &p_.form, {text});
}

std::int64_t TeamView::wallOffset()
{
    const std::int64_t offset = wallClock_() - p_.scheduler.now();
    // A wall clock set to another time moves the offset for good; the milliseconds between
    // two readings do not.
    if (!haveOffset_ || std::llabs(offset - offset_) > 250) {
        offset_ = offset;
        haveOffset_ = true;
    }
    return offset_;
}

QJsonObject TeamView::state()
{
    return boardState(p_, wallOffset());
}

QByteArray TeamView::stateMessage()
{
    // What the others were last told comes first, so the newcomer's state is the one every
    // later change is taken from.
    publish();
    QJsonObject message = sent_.isEmpty() ? state() : sent_;
    message[QStringLiteral("type")] = QStringLiteral("state");
    message[QStringLiteral("now")] = double(wallClock_());
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

void TeamView::note(const char* event, int item)
{
    QJsonObject entry{{QStringLiteral("event"), QLatin1String(event)}};
    if (item > 0)
        entry[QStringLiteral("item")] = item;
    events_.append(entry);
    publishSoon();
}

void TeamView::publishSoon()
{
    if (!listener_ && !server_) {
        events_ = {};
        return;
    }
    if (std::exchange(publishDue_, true))
        return;
    // The window asks for its paint at the low priority too, so this comes after that paint:
    // the window shows the change first.
    QCoreApplication::postEvent(this, new QEvent(publishEventType()), Qt::LowEventPriority);
}

QEvent::Type TeamView::publishEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool TeamView::event(QEvent* event)
{
    if (event->type() != publishEventType())
        return QObject::event(event);
    if (publishDue_)
        publish();
    return true;
}

void TeamView::publish()
{
    publishDue_ = false;
    if (!listener_ && !server_) {
        events_ = {};
        return;
    }
    QJsonObject now = state();
    QJsonObject change = stateChange(sent_, now);
    if (change.isEmpty() && events_.isEmpty())
        return;
    sent_ = std::move(now);
    change[QStringLiteral("type")] = QStringLiteral("change");
    change[QStringLiteral("now")] = double(wallClock_());
    if (!events_.isEmpty())
        change[QStringLiteral("events")] = events_;
    events_ = {};
    send(QJsonDocument(change).toJson(QJsonDocument::Compact));
}

void TeamView::send(const QByteArray& message)
{
    if (server_)
        server_->broadcast(message);
    if (listener_)
        listener_(message);
}

bool TeamView::eventFilter(QObject* watched, QEvent* event)
{
    // The window paints after every change it shows: the options' colours, a map loaded, the
    // clock tuned, as well as the match's events.
    if (event->type() == QEvent::Paint && watched == &p_.form)
        publishSoon();
    return QObject::eventFilter(watched, event);
}

QString teamViewUrl(const QString& settingsPath, QString& why)
{
    if (!haveTeamViewServer()) {
        why = QStringLiteral("this build of Tavik has no team view (it was built without Qt "
                             "HttpServer and Qt WebSockets).");
        return {};
    }
    TeamViewSettings s = readTeamViewSection(platform::ProfileFile(settingsPath));
    if (!s.enabled) {
        why = QStringLiteral("the team view is off; turn it on with Enabled=True in the "
                             "[TeamView] section of %1.")
                  .arg(settingsPath);
        return {};
    }
    if (s.needsToken && !storeNewTeamViewToken(settingsPath, s, why)) {
        why = QStringLiteral("the token for Listen=lan cannot be stored (%1).").arg(why);
        return {};
    }
    return teamViewAddress(s, s.port);
}

QString teamViewAddress(const TeamViewSettings& settings, std::uint16_t port)
{
    QString url = QStringLiteral("http://%1:%2/").arg(teamViewHost(settings.lan)).arg(port);
    if (settings.lan)
        url += QStringLiteral("?t=") + settings.token;
    return url;
}
