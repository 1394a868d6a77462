#pragma once

struct MainParts;

// The match clock: start, pause and resume, the once-a-second tick and the end of a match.
class MatchTimer
{
public:
    explicit MatchTimer(MainParts& parts) : p_(parts) {}

    void StartStopGlobalTimer();
    void timerMatch_Timer();
    void EndOfMatch();

private:
    void tellLastMinute(bool inLastMinute);

    MainParts& p_;
    bool lastMinuteTold_ = false;
};
