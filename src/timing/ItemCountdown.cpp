/*
 * Runs the respawn countdowns of the rows, numbered from 1, with the text of lblTimer as the
 * counter itself: each tick reads it, takes one off and writes it back. DeclencheTimer starts or
 * resumes a row, timerItem_Timer brings it down to zero, and TimerReset then starts the flash that
 * ends in TimerInit. A ClickCount of 2 marks a started row. Beside the labels, recentStarts_ holds
 * what undoLastStart needs and order_ what lastStartedRowOf compares; a reset removes the row from
 * both.
 */
#include "timing/ItemCountdown.h"

#include "controls/ControlSurface.h"
#include "core/TextConversions.h"
#include "core/TimeText.h"
#include "platform/Dialogs.h"
#include "window/MainParts.h"
#include "window/TimingObserver.h"

#include <algorithm>

void showBlinkedMembers(ItemRow& row)
{
    row.lblFond->setVisible(true);
    row.lblItem->setVisible(true);
    // Only a row made with an icon has a picture; without one its image stays hidden.
    row.ico->setVisible(!row.ico->picture().isNull());
    // A running flash shows and hides this label itself, so it is left to the flash.
    if (!row.timerFlash->isRunning())
        row.lblTimer->setVisible(true);
}

bool canTimeItems(const MainParts& parts)
{
    return parts.timerMatch.isRunning();
}

namespace
{
// Compares the text, so code that puts a row to zero must write exactly this form.
bool atZero(const ItemRow& row)
{
    return row.lblTimer->text() == QStringLiteral("00:00");
}
} // namespace

int firstIdleRowOf(const MainParts& parts, int icon)
{
    for (int i = 1; i <= parts.vars.ItemCount; ++i) {
        const ItemRow& row = *parts.board.rows[std::size_t(i)];
        if (row.IconIndex == icon && atZero(row))
            return i;
    }
    return 0;
}

bool mapHasItem(const MainParts& parts, int icon)
{
    for (int i = 1; i <= parts.vars.ItemCount; ++i)
        if (parts.board.rows[std::size_t(i)]->IconIndex == icon)
            return true;
    return false;
}

void ItemCountdown::TimerInit(int item)
{
    // A row that has been reset must not be brought back by undoLastStart.
    forget(item);
    const Vars& v = p_.vars;
    ItemRow& row = p_.board.row(item);
    row.lblTimer->setBold(v.IdleTimerBold);
    row.lblTimer->setForeColor(v.IdleTimerColor);
    row.lblTimer->setFontSize(8);
    row.lblTimer->setVisible(true);
    row.lblTimer->setText(QStringLiteral("00:00"));

    row.lblTimerGlobal->setBold(v.IdleTimerBold);
    row.lblTimerGlobal->setForeColor(v.IdleTimerColor);
    row.lblTimerGlobal->setFontSize(8);
    // While the match is going an idle row has no respawn time to show, so this label is hidden;
    // otherwise the setting decides.
    row.lblTimerGlobal->setVisible(v.MatchState == matchstate::Going ? false : v.ShowItemsTimers);
    row.lblTimerGlobal->setText(QStringLiteral("00:00"));

    row.lblItem->setForeColor(v.IdleItemColor);
    row.lblItem->setBold(v.IdleItemBold);

    row.timerItem->stop();
    row.timerFlash->stop();
    row.timerClick->stop();
    showBlinkedMembers(row);
    row.FlashCount = v.LastFlash;
    // Any value but 2 would do here: it makes the next DeclencheTimer start afresh instead of
    // resuming.
    row.ClickCount = 3;
}

void ItemCountdown::DeclencheTimer(int item)
{
    Vars& v = p_.vars;
    if (!canTimeItems(p_)) {
        p_.dialogs.messageBox(&p_.form, QStringLiteral("Cannot time items now !"),
                              QStringLiteral("Match ") + v.MatchState +
                                  QStringLiteral("\r\nStart/unpause the Match Timer first !"),
                              platform::MsgButtons::OK, platform::MsgIcon::None);
        return;
    }
    ItemRow& row = p_.board.row(item);
    // A row at "00:00" that was started before (flashing, or marked by the end of a match)
    // has nothing left to resume: the click starts a fresh countdown as for an idle row.
    if (row.ClickCount == 2 && row.lblTimer->text() != QStringLiteral("00:00")) {
        // The observer hears of a resume only if the countdown stood still. A middle-button
        // release on a counting row, which no press has held, reports nothing.
        const bool wasCounting = row.timerItem->isRunning();
        row.timerItem->start();
        if (!wasCounting)
            p_.timingObserver.rowResumed(item);
        return;
    }

    // The snapshot has to be taken before TimerInit below wipes the row, or an undo would always
    // give back an idle row.
    Start start{item, p_.scheduler.now(), RowSnapshot::of(row), false};
    const std::int16_t timedBefore = v.TimedItemCount;
    v.TimedItemCount = incrementCounter(v.TimedItemCount);
    // incrementCounter may leave the count as it was; undoLastStart then has nothing to take off.
    start.counted = v.TimedItemCount != timedBefore;
    TimerInit(item);
    row.timerClick->start();
    row.timerItem->stop();

    // A respawn text that is no number counts as 0, and the check for zero or less in
    // timerItem_Timer ends such a countdown.
    const double respawn = platform::toNumber(row.RespawnSeconds).value_or(0.0);
    row.lblTimer->setText(Minutes(toTimeValue(respawn)));
    row.lblTimer->setForeColor(v.ActiveTimerColor);
    row.lblTimer->setBold(v.ActiveTimerBold);

    const double matchClock = Secondes(p_.lblMatchTimer.text());
    const double r = platform::leadingNumber(row.RespawnSeconds);
    // The clock reading at which the item is back. With the clock at 600 seconds and a respawn of
    // 25, a clock running down gives 600 - 25 = 575, one running up 600 + 25 = 625.
    const double f = v.MatchTimerReverse ? 1.0 : -1.0;
    row.lblTimerGlobal->setVisible(true);
    row.lblTimerGlobal->setText(Minutes(toTimeValue(matchClock - f * r)));
    row.lblTimerGlobal->setForeColor(v.ActiveTimerColor);

    row.lblItem->setForeColor(v.ActiveItemColor);
    row.lblItem->setBold(v.ActiveItemBold);

    row.timerItem->start();
    // Marks the row as started and also gives the blink begun above its two steps, hidden and
    // shown again.
    row.ClickCount = 2;
    // The list is oldest first, so everything before the first start still young enough can go.
    // With starts at 1000 and 4000 and a new one at 7000, the first is 6000 old and dropped, the
    // second is kept.
    const auto old =
        std::find_if(recentStarts_.begin(), recentStarts_.end(),
                     [&start](const Start& s) { return start.at - s.at <= UndoMilliseconds; });
    recentStarts_.erase(recentStarts_.begin(), old);
    recentStarts_.push_back(std::move(start));
    if (order_.size() <= std::size_t(item))
        order_.resize(std::size_t(item) + 1, 0);
    // Incremented before use, so the first start gets 1 and 0 stays free for rows not started.
    order_[std::size_t(item)] = ++starts_;
    p_.timingObserver.rowStarted(item);
}

void ItemCountdown::forget(int item)
{
    std::erase_if(recentStarts_, [item](const Start& s) { return s.item == item; });
    if (std::size_t(item) < order_.size())
        order_[std::size_t(item)] = 0;
}

void ItemCountdown::forgetStarts()
{
    // Both go together: undoLastStart relies on order_ having a slot for every start in the list.
    // starts_ may run on, as its values are only compared.
    recentStarts_.clear();
    order_.clear();
}

int ItemCountdown::lastStartedRowOf(int icon) const
{
    int last = 0;
    std::uint64_t lastOrder = 0;
    // Rows past the end of order_ have not been started since it was last cleared.
    for (int i = 1; i <= p_.vars.ItemCount && std::size_t(i) < order_.size(); ++i) {
        const ItemRow& row = p_.board.row(i);
        // A flashing row keeps its number until TimerInit, so it is the zero test that leaves it
        // out. Starting from lastOrder 0 also skips rows whose number is 0.
        if (row.IconIndex != icon || atZero(row) || order_[std::size_t(i)] <= lastOrder)
            continue;
        last = i;
        lastOrder = order_[std::size_t(i)];
    }
    return last;
}

int ItemCountdown::undoLastStart()
{
    const std::int64_t now = p_.scheduler.now();
    std::erase_if(recentStarts_, [now](const Start& s) { return now - s.at > UndoMilliseconds; });
    if (recentStarts_.empty())
        return 0;
    const Start start = std::move(recentStarts_.back());
    // Taken off the list before the row is checked, so a start whose row no longer exists is used
    // up and the next call goes on to the one before.
    recentStarts_.pop_back();
    if (start.item > p_.vars.ItemCount)
        return 0;
    ItemRow& row = p_.board.row(start.item);
    start.before.restore(row);
    order_[std::size_t(start.item)] = 0;
    // The count may have been set back since the start, so it is kept from going below zero.
    if (start.counted && p_.vars.TimedItemCount > 0)
        --p_.vars.TimedItemCount;
    p_.timingObserver.rowReset(start.item);
    return start.item;
}

void ItemCountdown::PauseTimer(const QString& Index)
{
    const auto item = platform::roundToInt16(platform::leadingNumber(Index));
    if (!item || *item < 1 || *item > p_.vars.ItemCount)
        return;
    ItemRow& row = p_.board.row(*item);
    // ClickCount is left at 2, which is how the next DeclencheTimer knows to resume. An idle or
    // already held row is not reported.
    if (row.timerItem->isRunning()) {
        row.timerItem->stop();
        p_.timingObserver.rowHeld(*item);
    }
}

// Does not make the row idle yet: the flash runs until RowClicks::timerFlash_Timer has used up
// FlashCount and calls TimerInit.
void ItemCountdown::TimerReset(int item)
{
    ItemRow& row = p_.board.row(item);
    row.timerItem->stop();
    row.timerFlash->start();
}

void ItemCountdown::timerItem_Timer(int Index)
{
    const Vars& v = p_.vars;
    ItemRow& row = p_.board.row(Index);
    row.lblTimer->setText(Minutes(toTimeValue(Secondes(row.lblTimer->text()) - 1)));
    const double left = Secondes(row.lblTimer->text());
    if (left <= v.LastSeconds) {
        // Size 9 is the last-seconds look, which stays until the next reset: the first tick
        // that gives it is the one that enters the last seconds.
        const bool entering = row.lblTimer->fontSize() != 9;
        row.lblTimer->setForeColor(v.LastSecondsTimerColor);
        row.lblTimer->setFontSize(9);
        if (entering && left > 0)
            p_.timingObserver.rowLastSeconds(Index);
    }
    // At or below zero: a row whose respawn time is 0 or negative must not count on forever.
    if (left <= 0) {
        // The respawn time on the match clock has passed. The observer is told last, when the
        // countdown has stopped and the flash is running.
        row.lblTimerGlobal->setText(QString());
        TimerReset(Index);
        p_.timingObserver.rowBack(Index);
    }
}
