#pragma once

#include <QString>

struct MainParts;

// The respawn countdown of each item row: start, hold, resume, reset and the tick.
class ItemCountdown
{
public:
    explicit ItemCountdown(MainParts& parts) : p_(parts) {}

    // Back to idle: "00:00" in idle colours, every timer of the row stopped.
    void TimerInit(int item);
    // Starts a countdown, or resumes a held one; refused while the match clock is stopped.
    void DeclencheTimer(int item);
    // Holds the countdown of the row whose index is given as decimal text.
    void PauseTimer(const QString& Index);
    void TimerReset(int item);
    void timerItem_Timer(int Index);

private:
    MainParts& p_;
};
