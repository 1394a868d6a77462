#pragma once

#include "settings/SectionProblems.h"
#include "teamview/TeamViewSettings.h"
#include "window/TimingObserver.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

struct MainParts;
class TeamViewServer;
namespace platform
{
class ProfileFile;
}

// The team view: while the settings turn it on (section "TeamView"), the board is served
// read-only to browsers on the coach's computer or, with Listen=lan and its token, on the
// network. It only watches the window and never changes it.
//
// The feed tells a browser the whole state when it connects ("type": "state") and then each
// change ("type": "change", the parts of the state that changed and the match's events that
// caused them). Both carry "now", the wall clock of this computer when they were sent, so a
// page whose own clock is off counts from the right time. A change is looked for once in each
// turn of the event loop that had one of the match's events or a paint of the window (which
// follows every change it shows), after that turn's paint, so the window is never kept waiting
// for the browsers; the countdowns themselves change no state (it holds absolute times), so a
// ticking board sends nothing.
class TeamView : public QObject, public TimingObserver
{
public:
    // Milliseconds since 1970 on the wall clock, as the browsers' clocks count.
    using WallClock = std::function<std::int64_t()>;
    using Listener = std::function<void(const QByteArray& message)>;

    TeamView(MainParts& parts, WallClock wallClock);
    ~TeamView() override;

    void readSettings(const platform::ProfileFile& settings);
    const TeamViewSettings& settings() const { return settings_; }

    // The address a browser opens, the token included; empty while nothing listens.
    QString address() const;
    // The port listened on; 0 while nothing listens.
    int port() const;

    // The whole state as the feed's first message, and its board alone for /state.
    QByteArray stateMessage();
    QJsonObject state();
    // Sends what changed since the last message, if anything did, at once.
    void publish();
    // Told every message the feed sends, besides the browsers (for tests and benchmarks).
    void setListener(Listener listener);

    void rowStarted(int item) override { note("rowStarted", item); }
    void rowHeld(int item) override { note("rowHeld", item); }
    void rowResumed(int item) override { note("rowResumed", item); }
    void rowReset(int item) override { note("rowReset", item); }
    void rowLastSeconds(int item) override { note("rowLastSeconds", item); }
    void rowBack(int item) override { note("rowBack", item); }
    void matchStarted() override { note("matchStarted"); }
    void matchPaused() override { note("matchPaused"); }
    void matchResumed() override { note("matchResumed"); }
    void matchLastMinute() override { note("matchLastMinute"); }
    void matchEnded() override { note("matchEnded"); }
    void mapLoaded() override { note("mapLoaded"); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void note(const char* event, int item = 0);
    // publish() once the event loop is done with this turn, its paint included.
    void publishSoon();
    static QEvent::Type publishEventType();
    void send(const QByteArray& message);
    // The wall clock's time minus the scheduler's, kept while the two agree within a quarter
    // second, so that states built apart in time give the same absolute times.
    std::int64_t wallOffset();
    void problem(const QString& text);
    void applySettings();
    // Watches the window's paints while a server or a listener is told of the changes.
    void watchWindow();

    MainParts& p_;
    WallClock wallClock_;
    TeamViewSettings settings_;
    Listener listener_;
    std::unique_ptr<TeamViewServer> server_;
    QString listeningKey_;
    QJsonObject sent_;
    QJsonArray events_;
    bool publishDue_ = false;
    bool haveOffset_ = false;
    std::int64_t offset_ = 0;
    SectionProblems problems_{QStringLiteral("TeamView"), QStringLiteral("Team view"),
                              QStringLiteral("team view"),
                              QStringLiteral("The team view setting of %1 is not in use")};
};

// The address the settings file serves the board at, the token included (made and stored
// first when Listen=lan has none yet, as a start of the window would), for scripts. Empty when
// the team view is off or this build has none, with the reason in why.
QString teamViewUrl(const QString& settingsPath, QString& why);

// The page's address for the settings on a port: "http://HOST:PORT/", HOST being 127.0.0.1 or,
// with Listen=lan, this computer's first address on the network; then the token with lan.
QString teamViewAddress(const TeamViewSettings& settings, std::uint16_t port);
