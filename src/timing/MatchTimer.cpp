#include "timing/MatchTimer.h"

#include "board/MainParts.h"
#include "core/TimeText.h"

void MatchTimer::StartStopGlobalTimer()
{
    Vars& v = p_.vars;
    if (p_.timerMatch.isRunning())
        p_.timerMatch.stop();
    else
        p_.timerMatch.start();

    if (p_.timerMatch.isRunning()) {
        if (v.MatchState == matchstate::NotStarted)
            p_.lblMatchTimer.setText(v.MatchTimerReverse ? v.MatchDuration
                                                         : QStringLiteral("00:00"));
        p_.lblMatchTimer.setForeColor(v.MatchTimerColor);
        p_.lblMatchTimer.setBold(true);
        p_.lblMatchStatus.setText(QString());
        p_.lblMatchStatus.setForeColor(v.MatchTimerColor);
        v.MatchState = matchstate::Going;
        for (int i = 1; i <= v.ItemCount; ++i) {
            ItemRow& row = p_.board.row(i);
            if (row.lblTimer->text() != QStringLiteral("00:00")) {
                row.timerItem->start();
                row.lblTimerGlobal->setVisible(true);
            } else {
                row.lblTimerGlobal->setVisible(false);
            }
        }
    } else {
        p_.lblMatchTimer.setForeColor(v.PausedMatchTimerColor);
        p_.lblMatchTimer.setBold(false);
        p_.lblMatchStatus.setForeColor(v.PausedMatchTimerColor);
        p_.lblMatchStatus.setText(QStringLiteral("Paused"));
        v.MatchState = matchstate::Paused;
        for (int i = 1; i <= v.ItemCount; ++i)
            p_.board.row(i).timerItem->stop();
    }
}

void MatchTimer::timerMatch_Timer()
{
    const Vars& v = p_.vars;
    platform::Label& clock = p_.lblMatchTimer;
    if (v.MatchTimerReverse) {
        clock.setText(Minutes(toTimeValue(Secondes(clock.text()) - 1)));
        const double t = Secondes(clock.text());
        if (t <= 60)
            clock.setForeColor(v.LastMinuteMatchTimerColor);
        if (t <= 0)
            EndOfMatch();
    } else {
        const double d = Secondes(v.MatchDuration);
        clock.setText(Minutes(toTimeValue(Secondes(clock.text()) + 1)));
        const double t = Secondes(clock.text());
        if (t > d - 60)
            clock.setForeColor(v.LastMinuteMatchTimerColor);
        if (t >= d)
            EndOfMatch();
    }
}

void MatchTimer::EndOfMatch()
{
    Vars& v = p_.vars;
    p_.timerMatch.stop();
    p_.lblMatchStatus.setText(QStringLiteral("Match Ended"));
    v.MatchState = matchstate::NotStarted;
    for (int i = 1; i <= v.ItemCount; ++i) {
        ItemRow& row = p_.board.row(i);
        row.ClickCount = 4;
        row.timerClick->start();
    }
}
