#pragma once

#include "platform/OpenWeb.h"

#include <QDialog>
#include <array>
#include <memory>

class QPushButton;
struct Vars;

namespace platform
{
class ControlSurface;
class Image;
class Label;
class Line;
class PeriodicTimer;
class Scheduler;
} // namespace platform

// The about box: name, version, description, usage counts, the link to the program's page,
// and a panel of thanks that scrolls while it is open. When the main window serves its board to
// browsers, a line under the counts gives the address (the window's "teamViewAddress"). It is made
// for one showing: the opener creates it, runs it as a modal window and destroys it once it has
// closed.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    // Geometry of the box in twips.
    static constexpr int InnerHeight = 3765;
    static constexpr int ClosedWidth = 5610;
    static constexpr int OpenWidth = 7725;
    // Where the thanks start and where a pass ends.
    static constexpr int ThxStartTop = 2300;
    static constexpr int ThxEndTop = -4000;
    static constexpr int ThxStep = 25;
    static constexpr int ThxIntervalMs = 200;

    // openWebPage takes the program's page to the browser, for a click on the link or the icon.
    frmAbout(const Vars& vars, platform::Scheduler& scheduler, WebPageOpener openWebPage,
             QWidget* parent = nullptr);
    ~frmAbout() override;

    // The inner size in twips.
    int formWidth() const { return formWidth_; }
    int formHeight() const { return InnerHeight; }

    void cmdOK_Click();
    void cmdThx_Click();
    void timerThx_Timer();
    void Label2_Click();
    void picIcon_Click();
    void Label2_MouseMove();
    void Form_MouseMove();
    void StartScroll();
    void StopScroll();

    // Esc and the window's close button act as "OK".
    void reject() override;
    void done(int result) override;

    platform::ControlSurface* surface() const { return surface_; }
    const platform::Image& picIcon() const { return *picIcon_; }
    const platform::Label& lblMapName(int index) const { return *lblMapName_.at(index); }
    const platform::Label& lblVersion() const { return *lblVersion_; }
    const platform::Label& lblDescription() const { return *lblDescription_; }
    const platform::Label& lblStats() const { return *lblStats_; }
    const platform::Label& Label2() const { return *Label2_; }
    const platform::Line& Line1() const { return *Line1_; }
    const platform::Label& Label3() const { return *Label3_; }
    const platform::Label& Label4() const { return *Label4_; }
    const platform::Label& Label5() const { return *Label5_; }
    const platform::Label& lblThx() const { return *lblThx_; }
    // The team view's address, when the main window serves its board; null otherwise.
    const platform::Label* lblTeamView() const { return lblTeamView_.get(); }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdThx() const { return cmdThx_; }
    const platform::PeriodicTimer& timerThx() const { return *timerThx_; }

private:
    void createControls();
    void wireMouse();
    void Form_Load(const Vars& vars);
    void showTeamViewAddress();
    void setFormWidth(int twips);
    void setPanelVisible(bool visible);
    void setHandCursor(bool hand);

    WebPageOpener openWebPage_;
    int formWidth_ = 0;
    platform::ControlSurface* surface_ = nullptr;
    // Members, so they are gone before Qt deletes the surface with the dialog's children.
    std::unique_ptr<platform::Image> picIcon_;
    std::array<std::unique_ptr<platform::Label>, 2> lblMapName_;
    std::unique_ptr<platform::Label> lblVersion_;
    std::unique_ptr<platform::Label> lblDescription_;
    std::unique_ptr<platform::Label> lblStats_;
    std::unique_ptr<platform::Label> Label2_;
    std::unique_ptr<platform::Line> Line1_;
    std::unique_ptr<platform::Label> lblThx_;
    std::unique_ptr<platform::Label> Label5_;
    std::unique_ptr<platform::Label> Label3_;
    std::unique_ptr<platform::Label> Label4_;
    std::unique_ptr<platform::Label> lblTeamView_;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdThx_ = nullptr;
    std::unique_ptr<platform::PeriodicTimer> timerThx_;
};
