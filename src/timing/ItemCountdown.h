#pragma once

#include <QString>

struct MainParts;
struct ItemRow;

// Shows the members of a row that its blink hides: background, name, its icon when it has
// one, and the countdown unless a flash is showing and hiding it. Wherever a blink is
// stopped, before or after its last step, the row is seen whole again.
void showBlinkedMembers(ItemRow& row);

// Whether a row can be started or resumed now: only while the match clock runs. A click that
// comes while it cannot gets the refusal box of DeclencheTimer; a hotkey is refused without one
// (it must never take the focus from the game), so it asks here before it acts.
bool canTimeItems(const MainParts& parts);

// The respawn countdown of each item row: start, hold, resume, reset and the tick.
class ItemCountdown
{
public:
    explicit ItemCountdown(MainParts& parts) : p_(parts) {}

    // Back to idle: "00:00" in idle colours, every timer of the row stopped, every member
    // of the row shown again should a blink have been cut short.
    void TimerInit(int item);
    // Starts a countdown, or resumes a held one; refused with a message box while items
    // cannot be timed (canTimeItems).
    void DeclencheTimer(int item);
    // Holds the countdown of the row whose index is given as decimal text.
    void PauseTimer(const QString& Index);
    void TimerReset(int item);
    void timerItem_Timer(int Index);

private:
    MainParts& p_;
};
