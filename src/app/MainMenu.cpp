#include "app/MainMenu.h"

#include "board/MapLoader.h"
#include "core/modVars.h"
#include "dialogs/OptionsHost.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmCoaching.h"
#include "dialogs/frmOptions.h"
#include "platform/AlwaysOnTop.h"
#include "platform/Dialogs.h"
#include "settings/SettingsWriteMessage.h"
#include "timing/TunePanel.h"

#include <QCursor>
#include <QMenu>
#include <utility>

MainMenu::MainMenu(OptionsHost& host, MapLoader& loader, TunePanel& tune, WebPageOpener openWebPage,
                   std::function<void()> endNow, std::function<CoachingServices()> coaching)
    : host_(host), loader_(loader), tune_(tune), openWebPage_(std::move(openWebPage)),
      endNow_(std::move(endNow)), coaching_(std::move(coaching)),
      mnuCoach_(new QMenu(QStringLiteral("Coach"), host.mainWindow())),
      mnuMatchTimer_(new QMenu(QStringLiteral("Match Timer"), host.mainWindow()))
{
    mnuCoach_->addAction(QStringLiteral("Load Map"), this, [this] { loader_.mnuLoad_Click(); });
    mnuCoach_->addAction(QStringLiteral("Options ..."), this, [this] { mnuOptions_Click(); });
    // The one entry the additions add: where the coach sets them.
    mnuCoach_->addAction(QStringLiteral("Coaching ..."), this, [this] { mnuCoaching_Click(); });
    mnuCoach_->addSeparator();
    mnuCoach_->addAction(QStringLiteral("About Tavik"), this, [this] { mnuAbout_Click(); });
    mnuCoach_->addAction(QStringLiteral("Exit"), this, [this] { mnuExit_Click(); });
    mnuMatchTimer_->addAction(QStringLiteral("Tune timer ..."), this,
                              [this] { tune_.mnuMatchTimerSet_Click(); });
}

MainMenu::~MainMenu() = default;

void MainMenu::cmdPopup_Click()
{
    mnuCoach_->popup(QCursor::pos());
}

void MainMenu::popUpMatchTimer()
{
    mnuMatchTimer_->popup(QCursor::pos());
}

template <class Dialog, class... Args> void MainMenu::showModal(Args&&... args)
{
    // The main window leaves the always-on-top band while the dialog is open, so the dialog
    // is never hidden behind it; afterwards OnTop as it is then applies again.
    Vars& v = host_.vars();
    if (v.OnTop)
        platform::SetTopMost(host_.mainWindow(), false);
    {
        Dialog dialog(std::forward<Args>(args)..., host_.mainWindow());
        host_.dialogs().runModal(dialog);
    }
    platform::SetTopMost(host_.mainWindow(), v.OnTop);
}

void MainMenu::mnuOptions_Click()
{
    showModal<frmOptions>(host_);
}

void MainMenu::mnuCoaching_Click()
{
    showModal<frmCoaching>(coaching_());
}

void MainMenu::mnuAbout_Click()
{
    showModal<frmAbout>(std::as_const(host_.vars()), host_.scheduler(), openWebPage_);
}

void MainMenu::mnuExit_Click()
{
    // A save that failed is said as "OK" says it; the program ends once the coach has read it.
    reportSettingsWrite(host_.dialogs(), host_.mainWindow(), host_.WriteIniFile());
    endNow_();
}
