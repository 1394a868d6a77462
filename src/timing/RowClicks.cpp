/*
 * Turns mouse actions on a row into calls of ItemCountdown and steps the row's two blinks. A left
 * click is two actions: the press holds a running countdown and the release resumes it, or starts
 * one on an idle row.
 */
#include "timing/RowClicks.h"

#include "timing/ItemCountdown.h"
#include "window/MainParts.h"
#include "window/TimingObserver.h"

void RowClicks::rowMouse(int Index, platform::MouseAction action, Qt::MouseButton button)
{
    if (action == platform::MouseAction::Press) {
        if (button == Qt::LeftButton)
            countdown_.PauseTimer(QString::number(Index));
    } else if (action == platform::MouseAction::Release) {
        if (button == Qt::RightButton) {
            countdown_.TimerInit(Index);
            p_.timingObserver.rowReset(Index);
        } else
            countdown_.DeclencheTimer(Index);
    }
}

void RowClicks::timerClick_Timer(int Index)
{
    ItemRow& row = p_.board.row(Index);
    row.lblFond->setVisible(!row.lblFond->isVisible());
    row.lblTimer->setVisible(!row.lblTimer->isVisible());
    row.lblItem->setVisible(!row.lblItem->isVisible());
    row.ico->setVisible(!row.ico->isVisible());
    // The count set by a start is 2: the first step hides the row, the second shows it and stops
    // the timer.
    row.ClickCount = static_cast<std::int16_t>(row.ClickCount - 1);
    if (row.ClickCount <= 0) {
        row.ClickCount = 2;
        row.timerClick->stop();
        // An even count ends as it began, but a blink restarted part-way (the end of the
        // match giving a hidden row a count of 4) would end hidden.
        showBlinkedMembers(row);
    }
}

void RowClicks::timerFlash_Timer(int Index)
{
    ItemRow& row = p_.board.row(Index);
    row.lblTimer->setVisible(!row.lblTimer->isVisible());
    // During a pause the label goes on flashing but uses up no steps, so the flash is still there
    // when the match resumes.
    if (p_.vars.MatchState != matchstate::Paused)
        row.FlashCount = static_cast<std::int16_t>(row.FlashCount - 1);
    // TimerInit stops this timer and refills FlashCount for the next respawn.
    if (row.FlashCount <= 0)
        countdown_.TimerInit(Index);
}
