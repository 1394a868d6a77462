#pragma once

#include "dialogs/CoachingServices.h"
#include "platform/OpenWeb.h"

#include <QObject>
#include <functional>

class QMenu;
class QWidget;
class OptionsHost;
class MapLoader;
class TunePanel;

// The two pop-up menus of the main window, "Coach" and "Match Timer", and their commands.
class MainMenu : public QObject
{
    Q_OBJECT
public:
    // openWebPage is the about box's way to the browser; coaching gives what the "Coaching ..."
    // dialog reaches, at each opening.
    MainMenu(OptionsHost& host, MapLoader& loader, TunePanel& tune, WebPageOpener openWebPage,
             std::function<void()> endNow, std::function<CoachingServices()> coaching);
    ~MainMenu() override;

    QMenu* mnuCoach() const { return mnuCoach_; }
    QMenu* mnuMatchTimer() const { return mnuMatchTimer_; }

    void cmdPopup_Click();
    void popUpMatchTimer();
    void mnuOptions_Click();
    void mnuCoaching_Click();
    void mnuAbout_Click();
    void mnuExit_Click();

private:
    template <class Dialog, class... Args> void showModal(Args&&... args);

    OptionsHost& host_;
    MapLoader& loader_;
    TunePanel& tune_;
    WebPageOpener openWebPage_;
    std::function<void()> endNow_;
    std::function<CoachingServices()> coaching_;
    QMenu* mnuCoach_;
    QMenu* mnuMatchTimer_;
};
