/*
 * Keeps the match clock, whose time is the text of lblMatchTimer, and moves MatchState between
 * NotStarted, Going and Paused. StartStopGlobalTimer switches the timer and takes the rows'
 * countdowns along; each tick moves the text by one second and either ends the match or reports
 * the last minute. The end sets NotStarted again, which makes the next start a new match and not a
 * resume.
 */
#include "timing/MatchTimer.h"

#include "core/TimeText.h"
#include "window/MainParts.h"
#include "window/TimingObserver.h"

void MatchTimer::StartStopGlobalTimer()
{
    Vars& v = p_.vars;
    if (p_.timerMatch.isRunning())
        p_.timerMatch.stop();
    else
        p_.timerMatch.start();

    // Asked again after the switch above, so this branch is the clock that has just begun to run.
    if (p_.timerMatch.isRunning()) {
        const bool starting = v.MatchState == matchstate::NotStarted;
        if (starting) {
            // Matters for a match whose first tick already lies in its last minute: a value left
            // from the match before would keep matchLastMinute from being told.
            lastMinuteTold_ = false;
            p_.lblMatchTimer.setText(v.MatchTimerReverse ? v.MatchDuration
                                                         : QStringLiteral("00:00"));
        }
        p_.lblMatchTimer.setForeColor(v.MatchTimerColor);
        p_.lblMatchTimer.setBold(true);
        p_.lblMatchStatus.setText(QString());
        p_.lblMatchStatus.setForeColor(v.MatchTimerColor);
        v.MatchState = matchstate::Going;
        for (int i = 1; i <= v.ItemCount; ++i) {
            ItemRow& row = p_.board.row(i);
            // Every row with time left goes on, one held by hand before the pause included. A row
            // at zero is idle or flashing and needs no tick.
            if (row.lblTimer->text() != QStringLiteral("00:00")) {
                row.timerItem->start();
                row.lblTimerGlobal->setVisible(true);
            } else {
                row.lblTimerGlobal->setVisible(false);
            }
        }
        if (starting)
            p_.timingObserver.matchStarted();
        else
            p_.timingObserver.matchResumed();
    } else {
        p_.lblMatchTimer.setForeColor(v.PausedMatchTimerColor);
        p_.lblMatchTimer.setBold(false);
        p_.lblMatchStatus.setForeColor(v.PausedMatchTimerColor);
        p_.lblMatchStatus.setText(QStringLiteral("Paused"));
        v.MatchState = matchstate::Paused;
        // The flash timers run on; timerFlash_Timer stops counting their steps while the state is
        // Paused.
        for (int i = 1; i <= v.ItemCount; ++i)
            p_.board.row(i).timerItem->stop();
        p_.timingObserver.matchPaused();
    }
}

void MatchTimer::timerMatch_Timer()
{
    const Vars& v = p_.vars;
    platform::Label& clock = p_.lblMatchTimer;
    if (v.MatchTimerReverse) {
        clock.setText(Minutes(toTimeValue(Secondes(clock.text()) - 1)));
        const double t = Secondes(clock.text());
        const bool lastMinute = t <= 60;
        if (lastMinute)
            clock.setForeColor(v.LastMinuteMatchTimerColor);
        // At or below, so a clock set past its end still ends the match. The final tick reports
        // the end and not the last minute.
        if (t <= 0)
            EndOfMatch();
        else
            tellLastMinute(lastMinute);
    } else {
        const double d = Secondes(v.MatchDuration);
        clock.setText(Minutes(toTimeValue(Secondes(clock.text()) + 1)));
        const double t = Secondes(clock.text());
        // With a duration of 20:00, d is 1200 and the last minute begins at 1141.
        const bool lastMinute = t > d - 60;
        if (lastMinute)
            clock.setForeColor(v.LastMinuteMatchTimerColor);
        if (t >= d)
            EndOfMatch();
        else
            tellLastMinute(lastMinute);
    }
}

void MatchTimer::tellLastMinute(bool inLastMinute)
{
    // Told on the first tick of the last minute; a clock tuned back out of it is told again
    // when it comes back in. A pause and resume is the same last minute.
    if (inLastMinute && !lastMinuteTold_)
        p_.timingObserver.matchLastMinute();
    lastMinuteTold_ = inLastMinute;
}

void MatchTimer::EndOfMatch()
{
    Vars& v = p_.vars;
    p_.timerMatch.stop();
    p_.lblMatchStatus.setText(QStringLiteral("Match Ended"));
    v.MatchState = matchstate::NotStarted;
    for (int i = 1; i <= v.ItemCount; ++i) {
        ItemRow& row = p_.board.row(i);
        // Four blink steps for every row, after which timerClick_Timer puts the count back to 2.
        row.ClickCount = 4;
        row.timerClick->start();
    }
    p_.timingObserver.matchEnded();
}
