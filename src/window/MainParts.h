#pragma once

#include "core/modVars.h"
#include "window/Board.h"

#include <QPixmap>
#include <array>

class IconSamples;
class QPushButton;
class QWidget;
class TimingObserver;
namespace platform
{
class ControlSurface;
class DialogService;
class Label;
class PeriodicTimer;
class Scheduler;
} // namespace platform

// The pieces of the main window that its subsystems work on. The main window owns them
// all; each subsystem sees only this.
struct MainParts {
    Vars& vars;
    Board& board;
    platform::ControlSurface& form;
    platform::Scheduler& scheduler;
    platform::DialogService& dialogs;
    std::array<platform::Label*, 2> lblMapName;
    platform::Label& lblMatchStatus;
    platform::Label& lblMatchTimer;
    platform::PeriodicTimer& timerMatch;
    QPushButton& cmdPopup;
    QWidget& picTune;
    // The item pictures, defined with the board (board/IconSamples.h), whose layout alone
    // reads them.
    const IconSamples& icoSample;
    // Told about the events of the match.
    TimingObserver& timingObserver;
};
