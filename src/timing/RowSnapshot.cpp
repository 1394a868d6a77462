/*
 * Copies what a start changes in a row and puts it back, for the undo of a start. The name's text
 * and the icon's picture are left out because a start does not touch them.
 */
#include "timing/RowSnapshot.h"

#include "window/Board.h"

namespace
{

RowSnapshot::Text textOf(const platform::Label& label)
{
    return {label.text(), label.foreColor(), label.fontSize(), label.bold(), label.isVisible()};
}

void restoreText(platform::Label& label, const RowSnapshot::Text& text)
{
    label.setText(text.text);
    label.setForeColor(text.foreColor);
    label.setFontSize(text.fontSize);
    label.setBold(text.bold);
    label.setVisible(text.visible);
}

void run(platform::PeriodicTimer& timer, bool running)
{
    if (running)
        timer.start();
    else
        timer.stop();
}

} // namespace

// Reads the row as it is at the call, even in the middle of a flash with its label hidden.
RowSnapshot RowSnapshot::of(const ItemRow& row)
{
    RowSnapshot s;
    s.timer = textOf(*row.lblTimer);
    s.timerGlobal = textOf(*row.lblTimerGlobal);
    s.itemColor = row.lblItem->foreColor();
    s.itemBold = row.lblItem->bold();
    s.itemVisible = row.lblItem->isVisible();
    s.backVisible = row.lblFond->isVisible();
    s.iconVisible = row.ico->isVisible();
    s.counting = row.timerItem->isRunning();
    s.flashing = row.timerFlash->isRunning();
    s.blinking = row.timerClick->isRunning();
    s.clickCount = row.ClickCount;
    s.flashCount = row.FlashCount;
    return s;
}

void RowSnapshot::restore(ItemRow& row) const
{
    restoreText(*row.lblTimer, timer);
    restoreText(*row.lblTimerGlobal, timerGlobal);
    row.lblItem->setForeColor(itemColor);
    row.lblItem->setBold(itemBold);
    row.lblItem->setVisible(itemVisible);
    row.lblFond->setVisible(backVisible);
    row.ico->setVisible(iconVisible);
    // Timers are stopped as well as started: undoing a start on a flashing row ends the new
    // countdown and lets the flash go on with the FlashCount it had left.
    run(*row.timerItem, counting);
    run(*row.timerFlash, flashing);
    run(*row.timerClick, blinking);
    row.ClickCount = clickCount;
    row.FlashCount = flashCount;
}
