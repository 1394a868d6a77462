#include "serverlog/ServerLog.h"

#include "controls/ControlSurface.h"
#include "core/TimeText.h"
#include "ini/IniProfile.h"
#include "platform/Dialogs.h"
#include "serverlog/ItemClassnames.h"
#include "serverlog/LogFollower.h"
#include "settings/modIniFiles.h"
#include "timing/ItemCountdown.h"
#include "timing/MatchTimer.h"
#include "window/MainParts.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>

using Kind = ServerLogLine::Kind;

ServerLog::ServerLog(MainParts& parts, MatchTimer& matchTimer, StartNote startNote)
    : p_(parts), matchTimer_(matchTimer), startNote_(std::move(startNote)),
      confirm_(parts.scheduler, 1000)
{
    confirm_.setOnTick([this] { confirmStart(); });
}

ServerLog::~ServerLog() = default;

void ServerLog::readSettings(const platform::ProfileFile& settings)
{
    settings_ = readServerLogSection(settings);
    // A relative name is taken from the settings file's folder, as the match log's folder is,
    // not from wherever the program was started.
    if (!settings_.file.isEmpty() && QDir::isRelativePath(settings_.file))
        settings_.file = QFileInfo(iniFilePath()).absoluteDir().filePath(settings_.file);
    if (settings_.file != following_) {
        // Another file: what was known of the old one's game is no part of it.
        follower_.reset();
        following_ = settings_.file;
        pending_ = logMatch_ = warmup_ = anchored_ = false;
        confirm_.stop();
        names_.clear();
        if (!following_.isEmpty())
            follower_ = std::make_unique<FollowerThread>(
                following_, PollMs, this,
                [this](const QList<QByteArray>& lines) { takeLines(lines); },
                [this](const QString& text, bool aboutFile) { problem(text, aboutFile); });
    }
    problems_.report(p_.dialogs, &p_.form, settings_.problems);
}

void ServerLog::problem(const QString& text, bool aboutFile)
{
    // A file that cannot be followed is told in a box, as a setting that cannot be used; a line
    // skipped in the middle of a game only on standard error, for a box would take the focus
    // from the game.
    if (aboutFile)
        problems_.report(p_.dialogs, &p_.form, {text});
    else
        problems_.notify(&p_.form, {text});
}

void ServerLog::takeLines(const QList<QByteArray>& lines)
{
    for (const QByteArray& line : lines)
        takeLine(line);
}

void ServerLog::takeLine(QByteArrayView text)
{
    const auto line = parseServerLogLine(text);
    if (!line)
        return;
    const std::int64_t now = p_.scheduler.now();
    if (line->kind == Kind::InitGame) {
        // The time restarts here on Quake III's servers, though not on OpenArena's.
        anchored_ = false;
    }
    if (!anchored_ || line->seconds > serverSeconds()) {
        anchored_ = true;
        anchorSeconds_ = line->seconds;
        anchorMs_ = now;
    }
    // A later second, or a pickup, tells that no warm-up follows the game begun.
    if (pending_ && (line->seconds > pendingSeconds_ || line->kind == Kind::Item))
        confirmStart();

    switch (line->kind) {
    case Kind::InitGame:
        initGame(*line);
        break;
    case Kind::Warmup:
        warmup_ = true;
        pending_ = false;
        confirm_.stop();
        break;
    case Kind::ShutdownGame:
        pending_ = false;
        confirm_.stop();
        break;
    case Kind::Exit:
        endMatch();
        break;
    case Kind::Item:
        pickup(*line);
        break;
    case Kind::PlayerInfo:
        names_.insert(line->client, line->name);
        break;
    case Kind::Other:
        break;
    }
    correctClock();
}

void ServerLog::initGame(const ServerLogLine& line)
{
    if (logMatch_ && !line.mapname.isEmpty() && line.mapname != map_)
        endMatch();
    map_ = line.mapname;
    warmup_ = false;
    pending_ = true;
    pendingSeconds_ = line.seconds;
    confirm_.stop();
    confirm_.start();
}

void ServerLog::confirmStart()
{
    pending_ = false;
    confirm_.stop();
    if (warmup_)
        return;
    logMatch_ = true;
    startSeconds_ = pendingSeconds_;
    if (settings_.matchClock && p_.vars.MatchState == matchstate::NotStarted)
        matchTimer_.StartStopGlobalTimer();
    // Started late (the second waited for): shown as if at the game's start.
    correctClock();
}

void ServerLog::endMatch()
{
    const bool wasLogMatch = std::exchange(logMatch_, false);
    pending_ = false;
    confirm_.stop();
    if (settings_.matchClock && (wasLogMatch || p_.timerMatch.isRunning()) &&
        p_.vars.MatchState != matchstate::NotStarted)
        matchTimer_.EndOfMatch();
}

int ServerLog::serverSeconds() const
{
    return anchorSeconds_ + int((p_.scheduler.now() - anchorMs_) / 1000);
}

int ServerLog::shownElapsed() const
{
    const double shown = Secondes(p_.lblMatchTimer.text());
    return int(p_.vars.MatchTimerReverse ? Secondes(p_.vars.MatchDuration) - shown : shown);
}

void ServerLog::showElapsed(int elapsed)
{
    const double duration = Secondes(p_.vars.MatchDuration);
    const double shown = p_.vars.MatchTimerReverse ? duration - elapsed : elapsed;
    p_.lblMatchTimer.setText(Minutes(toTimeValue(shown)));
    // The next tick comes a whole second after the second just shown began.
    p_.timerMatch.stop();
    p_.timerMatch.start();
    if (elapsed >= duration)
        matchTimer_.EndOfMatch();
}

void ServerLog::correctClock()
{
    if (!settings_.matchClock || !logMatch_ || p_.vars.MatchState != matchstate::Going)
        return;
    const int elapsed = serverSeconds() - startSeconds_;
    if (elapsed >= 0 && std::abs(elapsed - shownElapsed()) >= 1)
        showElapsed(elapsed);
}

void ServerLog::pickup(const ServerLogLine& line)
{
    if (!settings_.rows || warmup_ || !canTimeItems(p_))
        return;
    const auto icon = iconOfClassname(line.classname);
    if (!icon)
        return;
    for (int i = 1; i <= p_.vars.ItemCount; ++i) {
        ItemRow& row = p_.board.row(i);
        if (row.IconIndex != *icon || row.lblTimer->text() != QStringLiteral("00:00"))
            continue;
        // As a click on the row: its press, then its release.
        if (startNote_)
            startNote_(QStringLiteral("server"), names_.value(line.client));
        row.lblItem->sendMouse(platform::MouseAction::Press, Qt::LeftButton);
        row.lblItem->sendMouse(platform::MouseAction::Release, Qt::LeftButton);
        if (startNote_)
            startNote_(QString(), QString());
        const int late = serverSeconds() - line.seconds;
        if (late >= 1 && row.timerItem->isRunning()) {
            const double left = Secondes(row.lblTimer->text()) - late;
            row.lblTimer->setText(Minutes(toTimeValue(std::max(left, 1.0))));
            const double f = p_.vars.MatchTimerReverse ? 1.0 : -1.0;
            const double back = Secondes(row.lblTimerGlobal->text()) + f * late;
            row.lblTimerGlobal->setText(Minutes(toTimeValue(back)));
        }
        return;
    }
    // Every row of the item counts: a dropped one was picked up.
}
