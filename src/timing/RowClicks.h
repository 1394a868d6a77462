#pragma once

#include "controls/Controls.h"

struct MainParts;
class ItemCountdown;

// Mouse handling of the five controls of a row, the blink that acknowledges a start and the
// flash of a respawned item.
class RowClicks
{
public:
    RowClicks(MainParts& parts, ItemCountdown& countdown) : p_(parts), countdown_(countdown) {}

    // Any of the row's controls: a left press holds, a right release resets, any other
    // release starts or resumes.
    void rowMouse(int Index, platform::MouseAction action, Qt::MouseButton button);
    void timerClick_Timer(int Index);
    void timerFlash_Timer(int Index);

private:
    MainParts& p_;
    ItemCountdown& countdown_;
};
