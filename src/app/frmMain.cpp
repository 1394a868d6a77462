#include "app/frmMain.h"

#include "app/MainMenu.h"
#include "app/Services.h"
#include "board/Appearance.h"
#include "board/BoardLayout.h"
#include "board/IconSamples.h"
#include "board/MapLoader.h"
#include "controls/Twips.h"
#include "controls/WindowColor.h"
#include "hotkeys/Hotkeys.h"
#include "ini/IniProfile.h"
#include "matchlog/MatchLog.h"
#include "platform/AlwaysOnTop.h"
#include "platform/Dialogs.h"
#include "platform/PlatformChoice.h"
#include "platform/SettingsLocation.h"
#include "serverlog/ServerLog.h"
#include "settings/IniSettings.h"
#include "settings/ProblemNotices.h"
#include "settings/UsageCounters.h"
#include "settings/modIniFiles.h"
#include "sounds/SoundCues.h"
#include "teamview/TeamView.h"
#include "teamview/TeamViewServer.h"
#include "timing/ItemCountdown.h"
#include "timing/MatchTimer.h"
#include "timing/RowClicks.h"
#include "timing/TunePanel.h"
#include "window/ProblemMark.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <utility>

using platform::MouseAction;

frmMain::frmMain(platform::Scheduler& scheduler, platform::DialogService& dialogs,
                 const Services& services, QWidget* parent)
    : platform::ControlSurface(parent), scheduler_(scheduler), dialogs_(dialogs),
      // exit() rather than quit(): quit() does nothing while the main event loop has not
      // started yet (a box at start-up runs its own), and exit() ends every loop that runs.
      endProgram_([] { QCoreApplication::exit(0); })
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Tavik"));
    setWindowIcon(programIcon());
    createFixedControls();
    notices_ = new ProblemNotices(this);
    notices_->setBoxesHeld([this] { return vars_.MatchState == matchstate::Going; });
    problemMark_ = std::make_unique<ProblemMark>(*this, *lblMapName_[1], *notices_);

    parts_ = std::make_unique<MainParts>(MainParts{vars_,
                                                   board_,
                                                   *this,
                                                   scheduler_,
                                                   dialogs_,
                                                   {lblMapName_[0].get(), lblMapName_[1].get()},
                                                   *lblMatchStatus_,
                                                   *lblMatchTimer_,
                                                   *timerMatch_,
                                                   *cmdPopup_,
                                                   *picTune_,
                                                   icoSample_,
                                                   timingObservers_});
    appearance_ = std::make_unique<Appearance>(*parts_);
    countdown_ = std::make_unique<ItemCountdown>(*parts_);
    rowClicks_ = std::make_unique<RowClicks>(*parts_, *countdown_);
    matchTimer_ = std::make_unique<MatchTimer>(*parts_);
    layout_ = std::make_unique<BoardLayout>(*parts_, *countdown_, *appearance_,
                                            [this](int i) { wireRow(i); });
    layout_->createTemplates();
    loader_ = std::make_unique<MapLoader>(*parts_, *layout_, *appearance_);
    menu_ = std::make_unique<MainMenu>(
        *this, *loader_, *picTune_, services.openWebPage,
        [this] {
            ending_ = true;
            endProgram_();
        },
        [this, open = services.openWebPage] { return coachingServices(open); });
    hotkeys_ = std::make_unique<Hotkeys>(*parts_, *countdown_, services.makeHotkeys,
                                         [this] { sounds_->hotkeyRefused(); });
    // The cue is played before the line is written, so the disk never delays a sound.
    sounds_ = std::make_unique<SoundCues>(scheduler_, dialogs_, services.makeCuePlayer, this);
    matchLog_ = std::make_unique<MatchLog>(*parts_, services.logClock, services.openLogFile);
    timingObservers_.add(*sounds_);
    timingObservers_.add(*matchLog_);
    serverLog_ = std::make_unique<ServerLog>(*parts_, *matchTimer_,
                                             [this](const QString& source, const QString& player) {
                                                 matchLog_->noteNextStart(source, player);
                                             });
    teamView_ = std::make_unique<TeamView>(
        *parts_, [clock = services.logClock] { return clock().toMSecsSinceEpoch(); });
    timingObservers_.add(*teamView_);

    timerMatch_->setOnTick([this] { matchTimer_->timerMatch_Timer(); });
    rowMouse_ = [this](int index, MouseAction action, Qt::MouseButton button) {
        rowClicks_->rowMouse(index, action, button);
    };
    rowCountdownTick_ = [this](int index) { countdown_->timerItem_Timer(index); };
    rowFlashTick_ = [this](int index) { rowClicks_->timerFlash_Timer(index); };
    rowBlinkTick_ = [this](int index) { rowClicks_->timerClick_Timer(index); };
    connect(cmdPopup_, &QPushButton::clicked, this, [this] { menu_->cmdPopup_Click(); });
    auto clockMouse = [this](MouseAction action, Qt::MouseButton button) {
        if (action == MouseAction::Press && button == Qt::LeftButton)
            matchTimer_->StartStopGlobalTimer();
        else if (action == MouseAction::Release && button == Qt::RightButton)
            menu_->popUpMatchTimer();
    };
    lblMatchStatus_->setMouseHandler(clockMouse);
    lblMatchTimer_->setMouseHandler(clockMouse);
    for (platform::Label* label :
         {lblMapName_[0].get(), lblMapName_[1].get(), &problemMark_->mark()}) {
        label->setMouseHandler([this](MouseAction action, Qt::MouseButton button) {
            if (action == MouseAction::DoubleClick && button == Qt::LeftButton) {
                drag_.end();
                loader_->mnuLoad_Click();
            } else if (action == MouseAction::Click) {
                Form_Click();
            } else {
                dragWindow(action, button);
            }
        });
    }
    setBackgroundMouseHandler([this](MouseAction action, Qt::MouseButton button) {
        if (action == MouseAction::Click)
            Form_Click();
        else
            dragWindow(action, button);
    });

    // Should the application quit by another way than a close, its settings are saved on the
    // way out. (Signals and the end of the session come through OutsideClose.)
    connect(qApp, &QCoreApplication::aboutToQuit, this, &frmMain::closeFromOutside);

    Form_Load();
}

frmMain::~frmMain()
{
    // The rows go before the scheduler-facing parts they reference.
    board_.rows.clear();
    board_.headers.clear();
}

void frmMain::createFixedControls()
{
    using platform::Label;
    auto makeLabel = [this](int l, int t, int w, int h, Qt::Alignment align, const char* font,
                            double size, bool bold, const QString& text) {
        auto label = std::make_unique<Label>(*this);
        label->setGeometry(l, t, w, h);
        label->setAlignment(align);
        label->setOpaque(false);
        label->setFontName(QString::fromLatin1(font));
        label->setFontSize(size);
        label->setBold(bold);
        label->setText(text);
        return label;
    };
    const QString noMap = QStringLiteral("( load a map )");
    // The shadow is created first, so it lies behind the map name.
    lblMapName_[0] =
        makeLabel(20, 20, 1695, 255, Qt::AlignHCenter, "MS Sans Serif", 9.75, false, noMap);
    lblMapName_[0]->setForeColor(64);
    lblMapName_[1] =
        makeLabel(0, 0, 1695, 255, Qt::AlignHCenter, "MS Sans Serif", 9.75, false, noMap);
    lblMapName_[1]->setToolTip(QStringLiteral("Double-Click to load a map"));
    const QString clockTip = QStringLiteral("Clic to start/pause, right clic to set");
    lblMatchStatus_ = makeLabel(0, 405, 1315, 255, Qt::AlignHCenter, "Arial", 9, true,
                                QStringLiteral("Not Started"));
    lblMatchStatus_->setToolTip(clockTip);
    lblMatchTimer_ = makeLabel(1320, 400, 495, 255, Qt::AlignRight, "Arial", 9.75, true,
                               QStringLiteral("20:00"));
    lblMatchTimer_->setToolTip(clockTip);
    timerMatch_ = std::make_unique<platform::PeriodicTimer>(scheduler_, 1000);

    cmdPopup_ = new QPushButton(QStringLiteral(">"), this);
    QFont popupFont(platform::availableFontFamily(QStringLiteral("MS Sans Serif")));
    popupFont.setPointSizeF(8.25);
    popupFont.setBold(true);
    cmdPopup_->setFont(popupFont);
    cmdPopup_->setToolTip(QStringLiteral("Menu"));
    cmdPopup_->setFocusPolicy(Qt::NoFocus);
    platform::placeTwips(cmdPopup_, 1680, 40, 220, 220);

    picTune_ = new TunePanel(this, *lblMatchTimer_);
    platform::placeTwips(picTune_, 1200, 630, 660, 735);
    setSizeTwips(2050, 700);
}

void frmMain::wireRow(int index)
{
    ItemRow& row = board_.row(index);
    row.ico->setMouseHandler(&rowMouse_, index);
    row.lblFond->setMouseHandler(&rowMouse_, index);
    row.lblItem->setMouseHandler(&rowMouse_, index);
    row.lblTimer->setMouseHandler(&rowMouse_, index);
    row.lblTimerGlobal->setMouseHandler(&rowMouse_, index);
    row.timerItem->setOnTick(&rowCountdownTick_, index);
    row.timerFlash->setOnTick(&rowFlashTick_, index);
    row.timerClick->setOnTick(&rowBlinkTick_, index);
}

void frmMain::Form_Load()
{
    // A first run has no settings yet: the defaults are written, then read like any other.
    // Where they cannot be written (a read-only folder) they are taken from the program
    // itself, so the window stays readable and no error box greets the coach.
    const bool haveSettingsFile = ensureSettingsFile();
    readStartupKeys(vars_);
    moveTwips(vars_.PosX, vars_.PosY);
    AlwaysOnTop(vars_.OnTop);
    // The start is written to the file after the first paint (countLaunch()): the write waits
    // for the lock and the disk, and nothing the window shows comes from it. A close before
    // then writes the start with the rest.
    if (haveSettingsFile)
        ReadIniFile();
    else
        loadDefaultSettings(vars_);
    appearance_->ChangeTimerColor();
    appearance_->ChangeFormColor();
    appearance_->ChangeListColor();
    appearance_->ChangeCategoryColor();
    appearance_->ChangeMapNameColor();
    appearance_->ChangeGlobalTimerColor();
    loader_->FormInit();
}

void frmMain::Form_Unload()
{
    // The whole settings and the timed items, in one replacement of the file; then the program
    // ends. Another copy's lock may hold this up for a moment, with the window already gone.
    counterUpdate_ = updateClosingSettings(vars_, positionTwips(), [this] { endProgram_(); });
}

void frmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!ending_) {
        ending_ = true;
        Form_Unload();
        return;
    }
    endProgram_();
}

void frmMain::closeFromOutside()
{
    if (ending_)
        return;
    // Every box and dialog still open backs out first, as the coach's Esc would (the options
    // dialog reads the stored settings back, as its "Cancel" does), so the close writes the
    // coach's settings and not a dialog's changes that nobody kept; none opens after it.
    dialogs_.shutDown();
    close();
}

void frmMain::showEvent(QShowEvent* event)
{
    platform::ControlSurface::showEvent(event);
    // Once the window is on screen, the item icons are drawn while the coach picks a map.
    if (!event->spontaneous())
        QTimer::singleShot(50, this, [this] { icoSample_.drawAll(); });
}

void frmMain::paintEvent(QPaintEvent* event)
{
    platform::ControlSurface::paintEvent(event);
    // Run once this paint has gone to the window system.
    if (!std::exchange(launchCountAsked_, true))
        QTimer::singleShot(0, this, [this] { countLaunch(); });
}

void frmMain::countLaunch()
{
    // A close under way (or done) writes the start itself.
    if (!ending_ && !counterUpdate_)
        counterUpdate_ = updateLaunchCount(vars_);
}

void frmMain::Form_Click()
{
    raise();
    activateWindow();
}

void frmMain::dragWindow(MouseAction action, Qt::MouseButton button)
{
    // The window has no title bar: a press and drag on its background moves it.
    if (action == MouseAction::Press && button == Qt::LeftButton)
        drag_.press(lastGlobalPos());
    else if (action == MouseAction::Release)
        drag_.end();
    else if (action == MouseAction::Move)
        drag_.moveTo(lastGlobalPos());
}

void frmMain::AlwaysOnTop(bool Top)
{
    platform::SetTopMost(this, Top);
}

QPoint frmMain::positionTwips() const
{
    // Twips given to the window read back exactly while it has not been moved since. Where the
    // window never learns its place (Wayland), the stored one is kept for the next start.
    if (pos() == placedPixels_ || !platform::windowPositionsKnown())
        return placedTwips_;
    return QPoint(platform::pixelsToTwips(pos().x()), platform::pixelsToTwips(pos().y()));
}

void frmMain::moveTwips(int left, int top)
{
    placedTwips_ = QPoint(left, top);
    move(platform::twipsToPixels(left), platform::twipsToPixels(top));
    placedPixels_ = pos();
}

void frmMain::ChangeFormColor()
{
    appearance_->ChangeFormColor();
}
void frmMain::ChangeTimerColor()
{
    appearance_->ChangeTimerColor();
}
void frmMain::ChangeCategoryColor()
{
    appearance_->ChangeCategoryColor();
}
void frmMain::ChangeMapNameColor()
{
    appearance_->ChangeMapNameColor();
}
void frmMain::ChangeGlobalTimerColor()
{
    appearance_->ChangeGlobalTimerColor();
}
void frmMain::ItemBackground(bool test)
{
    layout_->ItemBackground(test);
}
void frmMain::AjusteLargeur()
{
    layout_->AjusteLargeur();
}

bool frmMain::ReadIniFile(const QString& IniFile)
{
    // The settings file is read once, for the options and colours when it is the file asked
    // for, and for the parts that only it holds.
    const platform::ProfileFile settings(iniFilePath());
    const bool read = IniFile.isEmpty() ? ::ReadIniFile(vars_, dialogs_, this, settings)
                                        : ::ReadIniFile(vars_, dialogs_, this, IniFile);
    readAdditions(settings);
    return read;
}

CoachingServices frmMain::coachingServices(const WebPageOpener& open)
{
    return {
        .dialogs = dialogs_,
        .settingsPath = iniFilePath(),
        .notices = notices_,
        .apply = [this] { readAdditions(); },
        .audioDevice = [this] { return sounds_->audioDevice(); },
        .testCue = [this](Cue cue, const QString& file,
                          int volume) { return sounds_->testCue(cue, file, volume); },
        .logFolder = platform::logFolder(),
        .openFolder =
            [open](const QString& folder) { open(QUrl::fromLocalFile(folder).toString()); },
        .teamViewBuilt = haveTeamViewServer(),
        .teamViewAddress = [this] { return teamView_->address(); },
        .desktopKeys =
            [this] {
                QMap<QString, QString> keys;
                for (const Hotkeys::DesktopKey& k : hotkeys_->desktopKeys())
                    if (k.chosenByDesktop)
                        keys.insert(k.name, k.onDesktop);
                return keys;
            },
    };
}

void frmMain::readAdditions()
{
    readAdditions(platform::ProfileFile(iniFilePath()));
}

void frmMain::readAdditions(const platform::ProfileFile& settings)
{
    // The hotkeys live in the settings file alone; each reading of the settings takes them anew.
    hotkeys_->readSettings(settings);
    // Option sets carry no sounds or log either: those are always read from the settings file.
    sounds_->readSettings(settings);
    matchLog_->readSettings(settings);
    serverLog_->readSettings(settings);
    teamView_->readSettings(settings);
    // The about box shows where the board is served.
    setProperty("teamViewAddress", teamView_->address());
}

IniWriteReport frmMain::WriteIniFile(const QString& IniFile)
{
    // Under the lock of the usage counters: a save read before another copy's counter update
    // would otherwise put the old count back.
    const usagecounters::SettingsLock lock(iniFilePath(IniFile));
    return ::WriteIniFile(vars_, positionTwips(), IniFile);
}

void frmMain::setMatchTimerText(const QString& text)
{
    lblMatchTimer_->setText(text);
}
