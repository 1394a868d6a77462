#include "dialogs/frmAbout.h"

#include "clock/Scheduler.h"
#include "controls/Artwork.h"
#include "controls/ControlSurface.h"
#include "controls/Controls.h"
#include "controls/DesignedPalette.h"
#include "controls/Twips.h"
#include "controls/WindowColor.h"
#include "core/modVars.h"
#include "dialogs/AboutAddresses.h"
#include "platform/OpenWeb.h"
#include "platform/ProgramInfo.h"

#include <QPainter>
#include <QPushButton>

using platform::MouseAction;

namespace
{

const QString CR = QStringLiteral("\r");
const QString LinkTip = QStringLiteral("Go to Tavik internet page");
const QString IconArtwork = QStringLiteral("quad");

// The texts of the box break their lines with carriage returns. They are kept as written and
// turned into line breaks only for drawing.
QString descriptionText()
{
    return QStringLiteral("Tavik is a small utility to help Quake Teams Coachs with items timing. "
                          "It is a manual help, not a replacement, and contains no action "
                          "triggered by Quake itself.") +
           CR + CR +
           QStringLiteral("To use it, load a map file, and simply click on an item to make its "
                          "respawn countdown begin.") +
           CR +
           QStringLiteral(
               "Map files are very simple text files that you can edit and customize or create.") +
           CR + CR +
           QStringLiteral("You should ask your league admin first, before intending to use this "
                          "tool for official matches.");
}

QString thanksText()
{
    const QStringList entries = {
        QStringLiteral("Thanks to the following :"),
        QStringLiteral("The players and coaches who tried early versions"),
        QStringLiteral("The league admins who keep matches fair"),
        QStringLiteral("Everyone who wrote a map file and shared it"),
        QStringLiteral("The authors of the free tools this program is built with"),
        QStringLiteral("The community sites that keep the game alive"),
        QStringLiteral("My mom, because we should always thank our mom"),
        QStringLiteral("And a few other folks for making Quake series and cool mods in it ..."),
        QStringLiteral("HF GL THX :)"),
    };
    return entries.join(CR + CR);
}

// The program's icon, drawn at twice its size on the screen so that it stays sharp when
// scaled. Nothing when the artwork is not among the resources.
QPixmap iconPicture(int widthTwips, int heightTwips)
{
    if (!platform::hasArtwork(IconArtwork))
        return {};
    QPixmap picture(2 * platform::twipsToPixels(widthTwips),
                    2 * platform::twipsToPixels(heightTwips));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    platform::drawArtwork(painter, IconArtwork, picture.rect());
    return picture;
}

} // namespace

frmAbout::frmAbout(const Vars& vars, platform::Scheduler& scheduler, WebPageOpener openWebPage,
                   QWidget* parent)
    : QDialog(parent), openWebPage_(std::move(openWebPage))
{
    // First, so that every control is made in the designed colours.
    platform::useDesignedPalette(*this);
    setWindowTitle(QStringLiteral("About Tavik"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    surface_ = new platform::ControlSurface(this);
    createControls();
    timerThx_ = std::make_unique<platform::PeriodicTimer>(scheduler, ThxIntervalMs,
                                                          [this] { timerThx_Timer(); });
    wireMouse();
    Form_Load(vars);
}

frmAbout::~frmAbout() = default;

void frmAbout::createControls()
{
    using platform::Label;
    const double darkRed = platform::rgbColor(128, 0, 0);

    // Creation order is z-order: each new control lies in front of the ones before it.
    picIcon_ = std::make_unique<platform::Image>(*surface_);
    picIcon_->setGeometry(240, 240, 540, 540);
    picIcon_->setToolTip(LinkTip);
    picIcon_->setPicture(iconPicture(540, 540));

    // Two copies of the name; the darker one, a little up and right and in front, is its shadow.
    auto name = [this](int left, int top, double color) {
        auto label = std::make_unique<Label>(*surface_);
        label->setGeometry(left, top, 1815, 255);
        label->setText(QStringLiteral("Tavik"));
        label->setBold(true);
        label->setFontSize(12);
        label->setForeColor(color);
        return label;
    };
    lblMapName_[1] = name(960, 240, platform::rgbColor(192, 0, 0));
    lblMapName_[0] = name(969, 232, platform::rgbColor(64, 0, 0));

    lblVersion_ = std::make_unique<Label>(*surface_);
    lblVersion_->setGeometry(2040, 304, 1485, 225);
    lblVersion_->setForeColor(darkRed);

    lblDescription_ = std::make_unique<Label>(*surface_);
    lblDescription_->setGeometry(975, 600, 4365, 2205);
    lblDescription_->setWordWrap(true);

    lblStats_ = std::make_unique<Label>(*surface_);
    lblStats_->setGeometry(960, 2895, 4455, 240);
    lblStats_->setForeColor(8421504);
    lblStats_->setFontSize(6.75);

    Label2_ = std::make_unique<Label>(*surface_);
    Label2_->setGeometry(1800, 3480, 2055, 255);
    Label2_->setAlignment(Qt::AlignHCenter);
    Label2_->setForeColor(16711680);
    Label2_->setToolTip(LinkTip);
    Label2_->setText(SiteAddressCaption);

    Line1_ = std::make_unique<platform::Line>(*surface_);
    Line1_->setEnds(240, 3187, 5400, 3187);
    Line1_->setColor(14737632);

    // The thanks scroll behind three opaque blanks, which leave them a window from 735 to
    // 3240 twips.
    lblThx_ = std::make_unique<Label>(*surface_);
    lblThx_->setGeometry(5520, ThxStartTop, 1935, 6255);
    lblThx_->setWordWrap(true);
    lblThx_->setFontName(QStringLiteral("Arial"));
    lblThx_->setFontSize(6.75);

    const double blank = surface_->backColor();
    auto band = [&](int left, int top, int width, int height) {
        auto label = std::make_unique<Label>(*surface_);
        label->setGeometry(left, top, width, height);
        label->setOpaque(true);
        label->setBackColor(blank);
        return label;
    };
    Label5_ = band(5400, 0, 2295, 255);
    Label3_ = band(5400, 240, 2175, 495);
    Label3_->setText(QStringLiteral("Thank you !"));
    Label3_->setBold(true);
    Label4_ = band(5400, 3240, 2295, 1335);

    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    platform::placeTwips(cmdOK_, 240, 2709, 540, 345);
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    cmdThx_ = new QPushButton(QStringLiteral(">>"), this);
    platform::placeTwips(cmdThx_, 5040, 240, 375, 255);
    connect(cmdThx_, &QPushButton::clicked, this, &frmAbout::cmdThx_Click);

    // OK takes the focus first, so that Enter presses it from the start.
    cmdOK_->setFocus();
}

void frmAbout::wireMouse()
{
    auto plain = [this](MouseAction action, Qt::MouseButton) {
        if (action == MouseAction::Move)
            setHandCursor(false);
    };
    for (platform::Control* control : surface_->controls())
        control->setMouseHandler(plain);

    Label2_->setMouseHandler([this](MouseAction action, Qt::MouseButton button) {
        if (action == MouseAction::Move) {
            setHandCursor(true);
            Label2_MouseMove();
        } else if (action == MouseAction::Click && button == Qt::LeftButton) {
            Label2_Click();
        }
    });
    // The icon is a link too, but passing over it keeps the underline of Label2 as it is.
    picIcon_->setMouseHandler([this](MouseAction action, Qt::MouseButton button) {
        if (action == MouseAction::Move)
            setHandCursor(true);
        else if (action == MouseAction::Click && button == Qt::LeftButton)
            picIcon_Click();
    });
    surface_->setBackgroundMouseHandler([this](MouseAction action, Qt::MouseButton) {
        if (action == MouseAction::Move) {
            setHandCursor(false);
            Form_MouseMove();
        }
    });
}

void frmAbout::Form_Load(const Vars& vars)
{
    StopScroll();
    const platform::ProgramVersion version = platform::programVersion();
    lblVersion_->setText(QStringLiteral("Version %1.%2.%3")
                             .arg(version.major)
                             .arg(version.minor)
                             .arg(version.revision));
    lblDescription_->setText(descriptionText());
    lblStats_->setText(QStringLiteral("You have used Tavik ") + QString::number(vars.LaunchCount) +
                       QStringLiteral(" times, and looked after ") +
                       QString::number(vars.TimedItemCount) + QStringLiteral(" items !"));
    lblThx_->setText(thanksText());
    showTeamViewAddress();
}

void frmAbout::showTeamViewAddress()
{
    // Told by the main window as a property, so the box needs nothing more from its opener.
    const QString address =
        parentWidget() ? parentWidget()->property("teamViewAddress").toString() : QString();
    if (address.isEmpty())
        return;
    lblTeamView_ = std::make_unique<platform::Label>(*surface_);
    lblTeamView_->setGeometry(960, 3225, 4455, 225);
    lblTeamView_->setForeColor(8421504);
    lblTeamView_->setFontSize(6.75);
    lblTeamView_->setText(QStringLiteral("Team view: ") + address);
    lblTeamView_->setMouseHandler([this](MouseAction action, Qt::MouseButton) {
        if (action == MouseAction::Move)
            setHandCursor(false);
    });
}

void frmAbout::setFormWidth(int twips)
{
    formWidth_ = twips;
    const QSize size(platform::twipsToPixels(twips), platform::twipsToPixels(InnerHeight));
    setFixedSize(size);
    surface_->setGeometry(QRect(QPoint(0, 0), size));
}

void frmAbout::setPanelVisible(bool visible)
{
    // Our widths are inner widths, with no window frame taken off them, so the narrow box
    // still reaches 210 twips into the panel; the start of the heading and of the thanks would
    // peek out at its right edge. The panel is therefore put away while it is closed.
    for (platform::Label* part : {lblThx_.get(), Label3_.get(), Label4_.get(), Label5_.get()})
        part->setVisible(visible);
}

void frmAbout::setHandCursor(bool hand)
{
    if (hand)
        surface_->setCursor(Qt::PointingHandCursor);
    else
        surface_->unsetCursor();
}

void frmAbout::cmdOK_Click()
{
    accept();
}

void frmAbout::reject()
{
    cmdOK_Click();
}

void frmAbout::done(int result)
{
    // A closed box is only waiting to be destroyed; it should not keep ticking until then.
    timerThx_->stop();
    QDialog::done(result);
}

void frmAbout::cmdThx_Click()
{
    if (cmdThx_->text() == QLatin1String(">>"))
        StartScroll();
    else
        StopScroll();
    // Back to OK, so that Enter closes the box instead of working the panel again.
    cmdOK_->setFocus();
}

void frmAbout::timerThx_Timer()
{
    lblThx_->setTop(lblThx_->top() - ThxStep);
    if (lblThx_->top() <= ThxEndTop)
        StopScroll();
}

void frmAbout::StartScroll()
{
    cmdThx_->setText(QStringLiteral("<<"));
    lblThx_->setTop(ThxStartTop);
    timerThx_->start();
    setPanelVisible(true);
    setFormWidth(OpenWidth);
}

void frmAbout::StopScroll()
{
    cmdThx_->setText(QStringLiteral(">>"));
    lblThx_->setTop(ThxStartTop);
    timerThx_->stop();
    setPanelVisible(false);
    setFormWidth(ClosedWidth);
}

void frmAbout::Label2_Click()
{
    openWebPage_(ProductPageAddress);
}

void frmAbout::picIcon_Click()
{
    openWebPage_(ProductPageAddress);
}

void frmAbout::Label2_MouseMove()
{
    Label2_->setUnderline(true);
}

void frmAbout::Form_MouseMove()
{
    Label2_->setUnderline(false);
}
