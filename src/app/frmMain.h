#pragma once

#include "board/IconSamples.h"
#include "controls/ControlSurface.h"
#include "controls/WindowDrag.h"
#include "core/modVars.h"
#include "dialogs/CoachingServices.h"
#include "dialogs/OptionsHost.h"
#include "platform/OpenWeb.h"
#include "window/Board.h"
#include "window/MainParts.h"
#include "window/TimingObserver.h"

#include <QPixmap>
#include <array>
#include <functional>
#include <memory>

class QPushButton;
class BoardLayout;
class MapLoader;
class ItemCountdown;
class RowClicks;
class MatchTimer;
class TunePanel;
class Appearance;
class MainMenu;
class Hotkeys;
class SoundCues;
class MatchLog;
class ServerLog;
class ProblemNotices;
class ProblemMark;
class TeamView;
struct Services;
namespace platform
{
class ProfileFile;
}
namespace usagecounters
{
class LockedUpdate;
}

// The main window: it owns the program-wide variables, the fixed controls and the board,
// and wires their events to the subsystems that do the work. It hands each of the services to
// the subsystem that uses it.
class frmMain : public platform::ControlSurface, public OptionsHost
{
    Q_OBJECT
public:
    frmMain(platform::Scheduler& scheduler, platform::DialogService& dialogs,
            const Services& services, QWidget* parent = nullptr);
    ~frmMain() override;

    // OptionsHost
    Vars& vars() override { return vars_; }
    platform::DialogService& dialogs() override { return dialogs_; }
    platform::Scheduler& scheduler() override { return scheduler_; }
    QWidget* mainWindow() override { return this; }
    void ChangeFormColor() override;
    void ChangeTimerColor() override;
    void ChangeCategoryColor() override;
    void ChangeMapNameColor() override;
    void ChangeGlobalTimerColor() override;
    void ItemBackground(bool test) override;
    void AjusteLargeur() override;
    bool ReadIniFile(const QString& IniFile = QString()) override;
    IniWriteReport WriteIniFile(const QString& IniFile = QString()) override;
    // Reads the additions' sections of the settings file again and applies them.
    void readAdditions();
    void setMatchTimerText(const QString& text) override;

    void AlwaysOnTop(bool Top);
    // The window's left and top edges, in twips.
    QPoint positionTwips() const;
    void moveTwips(int left, int top);

    // The fixed controls and the board, for the subsystems' tests.
    Board& board() { return board_; }
    platform::Label& lblMapName(int index) { return *lblMapName_[std::size_t(index)]; }
    platform::Label& lblMatchStatus() { return *lblMatchStatus_; }
    platform::Label& lblMatchTimer() { return *lblMatchTimer_; }
    platform::PeriodicTimer& timerMatch() { return *timerMatch_; }
    QPushButton& cmdPopup() { return *cmdPopup_; }
    TunePanel& picTune() { return *picTune_; }
    MainMenu& menu() { return *menu_; }
    MapLoader& loader() { return *loader_; }
    ItemCountdown& countdown() { return *countdown_; }
    MatchTimer& matchTimer() { return *matchTimer_; }
    RowClicks& rowClicks() { return *rowClicks_; }
    BoardLayout& layout() { return *layout_; }
    SoundCues& soundCues() { return *sounds_; }
    MatchLog& matchLog() { return *matchLog_; }
    ServerLog& serverLog() { return *serverLog_; }
    Hotkeys& hotkeys() { return *hotkeys_; }
    TeamView& teamView() { return *teamView_; }
    const IconSamples& icoSample() const { return icoSample_; }
    ProblemNotices& notices() { return *notices_; }
    ProblemMark& problemMark() { return *problemMark_; }

    // Closes the window as the coach would, for a request from outside it (a termination
    // signal, the end of the desktop session), whatever box or dialog is open: each is
    // dismissed, what a close writes is written, once, and the program ends. Nothing when the
    // program is ending already.
    void closeFromOutside();

    // How "Exit" ends the program; tests replace it so the test run goes on.
    void setEndProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The start counted in the settings file, once the first paint is on the screen.
    void countLaunch();
    void createFixedControls();
    void readAdditions(const platform::ProfileFile& settings);
    // What the "Coaching ..." dialog reaches; open shows a folder.
    CoachingServices coachingServices(const WebPageOpener& open);
    void wireRow(int index);
    void Form_Load();
    void Form_Unload();
    void Form_Click();
    void dragWindow(platform::MouseAction action, Qt::MouseButton button);

    platform::Scheduler& scheduler_;
    platform::DialogService& dialogs_;
    Vars vars_;
    Board board_;
    IconSamples icoSample_;

    std::array<std::unique_ptr<platform::Label>, 2> lblMapName_;
    std::unique_ptr<platform::Label> lblMatchStatus_;
    std::unique_ptr<platform::Label> lblMatchTimer_;
    std::unique_ptr<platform::PeriodicTimer> timerMatch_;
    QPushButton* cmdPopup_ = nullptr;
    TunePanel* picTune_ = nullptr;

    // Told about the match as it happens: the sound cues and the match log. It outlives
    // parts_, which hands it to the timing code.
    TimingObservers timingObservers_;
    std::unique_ptr<MainParts> parts_;
    std::unique_ptr<Appearance> appearance_;
    std::unique_ptr<ItemCountdown> countdown_;
    std::unique_ptr<RowClicks> rowClicks_;
    std::unique_ptr<MatchTimer> matchTimer_;
    std::unique_ptr<BoardLayout> layout_;
    std::unique_ptr<MapLoader> loader_;
    std::unique_ptr<MainMenu> menu_;
    std::unique_ptr<Hotkeys> hotkeys_;
    std::unique_ptr<SoundCues> sounds_;
    std::unique_ptr<MatchLog> matchLog_;
    std::unique_ptr<ServerLog> serverLog_;
    ProblemNotices* notices_ = nullptr; // a child object, found by the additions' reports
    std::unique_ptr<ProblemMark> problemMark_;
    std::unique_ptr<TeamView> teamView_;

    // Every control of every row reports to this one handler with its row's index.
    platform::Control::IndexedMouseHandler rowMouse_;
    platform::PeriodicTimer::IndexedTick rowCountdownTick_;
    platform::PeriodicTimer::IndexedTick rowFlashTick_;
    platform::PeriodicTimer::IndexedTick rowBlinkTick_;
    std::function<void()> endProgram_;
    bool ending_ = false;
    bool launchCountAsked_ = false; // the first paint has asked for countLaunch()
    platform::WindowDrag drag_{*this};
    QPoint placedPixels_{-1, -1};
    QPoint placedTwips_;
    // The update of the settings file under way: the start's, then the close's. Last, so it
    // goes first, while everything its writing reads is still there.
    std::unique_ptr<usagecounters::LockedUpdate> counterUpdate_;
};
