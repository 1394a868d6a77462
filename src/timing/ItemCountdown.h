#pragma once

#include "timing/RowSnapshot.h"

#include <QString>
#include <cstdint>
#include <vector>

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

// The first row of the item (its catalogue index), in the order of the map, whose countdown
// reads "00:00": idle, or flashing because its item is back. 0 when every row of the item
// counts (held ones and those stopped by a paused match included) or the map has none.
int firstIdleRowOf(const MainParts& parts, int icon);
// Whether the loaded map has a row of the item.
bool mapHasItem(const MainParts& parts, int icon);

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

    // Of the item's rows whose countdown is under way (counting, held, or stopped by a paused
    // match), the one started last; 0 when there is none.
    int lastStartedRowOf(int icon) const;
    // Puts the row started last back as it was before that start, when the start is at most
    // UndoMilliseconds old and the row has not been reset or started again since; the count
    // of timed items loses that start again. Each call goes one start further back. Returns
    // the row, or 0 when there is no such start.
    int undoLastStart();
    // Forgets every start, for a board whose rows go.
    void forgetStarts();

    static constexpr std::int64_t UndoMilliseconds = 5000;

private:
    struct Start {
        int item = 0;
        std::int64_t at = 0; // the scheduler's time
        RowSnapshot before;
        bool counted = false; // the start raised the count of timed items
    };
    void forget(int item);

    MainParts& p_;
    std::vector<Start> recentStarts_;  // oldest first, none older than UndoMilliseconds
    std::vector<std::uint64_t> order_; // by row: when it was started, 0 for never or reset
    std::uint64_t starts_ = 0;
};
