/*
 * Copies the colour and bold options from the shared variables onto controls that already exist,
 * so a changed option shows without rebuilding the board. The methods touch separate controls and
 * can run in any order. Two of them also read live state: a row's look depends on its timer and
 * text, the match clock's on the match state and the time it displays.
 */
#include "board/Appearance.h"

#include "controls/ControlSurface.h"
#include "core/TimeText.h"
#include "window/MainParts.h"

void Appearance::ChangeFormColor()
{
    p_.form.setBackColor(p_.vars.FormColor);
}

// Row 1 gets ListColor2, row 2 ListColor1, and so on. The colour shows only while lblFond is
// opaque, which BoardLayout::ItemBackground switches.
void Appearance::ChangeListColor()
{
    const Vars& v = p_.vars;
    for (int i = 1; i <= v.ItemCount; ++i)
        p_.board.row(i).lblFond->setBackColor(i % 2 == 0 ? v.ListColor1 : v.ListColor2);
}

void Appearance::ChangeMapNameColor()
{
    p_.lblMapName[1]->setForeColor(p_.vars.MapNameColor);
    p_.lblMapName[0]->setVisible(p_.vars.MapName3D);
}

void Appearance::ChangeCategoryColor()
{
    const Vars& v = p_.vars;
    for (int k = 1; k <= v.CategoryCount; ++k) {
        CategoryHeader& h = p_.board.header(k);
        h.lblCat->setForeColor(v.CategoryColor);
        h.lineCat->setColor(v.CategoryColor);
        h.lblCat->setBold(v.CategoryBold);
    }
}

void Appearance::ChangeTimerColor()
{
    const Vars& v = p_.vars;
    for (int i = 1; i <= v.ItemCount; ++i) {
        ItemRow& row = p_.board.row(i);
        // A stopped row still counts as active while its text differs from "00:00", so a countdown
        // halted at "00:12" keeps the active look.
        const bool active =
            row.timerItem->isRunning() || row.lblTimer->text() != QStringLiteral("00:00");
        if (active) {
            row.lblTimer->setForeColor(v.ActiveTimerColor);
            row.lblTimer->setBold(v.ActiveTimerBold);
            row.lblItem->setForeColor(v.ActiveItemColor);
            row.lblItem->setBold(v.ActiveItemBold);
            row.lblTimerGlobal->setVisible(v.ShowItemsTimers);
            row.lblTimerGlobal->setForeColor(v.ActiveTimerColor);
        } else {
            row.lblTimer->setForeColor(v.IdleTimerColor);
            row.lblTimer->setBold(v.IdleTimerBold);
            row.lblItem->setForeColor(v.IdleItemColor);
            row.lblItem->setBold(v.IdleItemBold);
            row.lblTimerGlobal->setForeColor(v.IdleTimerColor);
        }
    }
}

void Appearance::ChangeGlobalTimerColor()
{
    const Vars& v = p_.vars;
    if (v.MatchState == matchstate::Paused) {
        p_.lblMatchTimer.setForeColor(v.PausedMatchTimerColor);
        p_.lblMatchStatus.setForeColor(v.PausedMatchTimerColor);
    } else if (v.MatchState == matchstate::NotStarted || v.MatchState.isEmpty()) {
        p_.lblMatchTimer.setForeColor(v.MatchTimerColor);
        p_.lblMatchStatus.setForeColor(v.MatchTimerColor);
    } else {
        const double t = Secondes(p_.lblMatchTimer.text());
        const double d = Secondes(v.MatchDuration);
        // Counting down, the last minute includes 60 itself; counting up with d = 600, it begins
        // at 541, not 540.
        const bool lastMinute = v.MatchTimerReverse ? t <= 60 : t > d - 60;
        p_.lblMatchTimer.setForeColor(lastMinute ? v.LastMinuteMatchTimerColor : v.MatchTimerColor);
    }
}
