/*
 * Creates the options dialog's controls at fixed positions in twips, connects them to their
 * handlers and places the window beside the main one. The constructor runs the build steps,
 * shrinks label columns whose text is too wide, and ends with Form_Load, which loads the current
 * values. Frames, edit boxes and buttons belong to Qt through their parents, while the labels are
 * drawn objects held by unique_ptr members. Captions and tool tips come from the tables in
 * optionsform, where the row index is also the number each handler receives.
 */
#include "dialogs/frmOptions.h"

#include "controls/Controls.h"
#include "controls/DesignedPalette.h"
#include "controls/FrameSurface.h"
#include "controls/Twips.h"
#include "dialogs/OptionsHost.h"
#include "dialogs/frmOptionsEntries.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <vector>

// Building the dialog's controls, where the form designer put them, and placing the dialog.

using optionsform::Colors;
using optionsform::Options;
using platform::placeTwips;

namespace
{

// A colour swatch: a label whose background shows the colour, with a single-line border.
class Swatch : public platform::Label
{
public:
    explicit Swatch(platform::ControlSurface& surface) : Label(surface) {}
    void paint(QPainter& painter) const override
    {
        Label::paint(painter);
        const QRectF area = platform::twipsToPixelRect(geometry());
        painter.setPen(QPen(Qt::black, 1));
        // A brush left set by the label would fill the swatch over its colour.
        painter.setBrush(Qt::NoBrush);
        // A 1-pixel pen is centred on its path, so half a pixel of inset keeps the whole line
        // inside. On an area 27 pixels wide from 0, the sides run at 0.5 and 26.5 and cover the
        // first and last pixel columns.
        painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

std::unique_ptr<platform::Label> makeLabel(platform::ControlSurface& surface, int left, int top,
                                           int width, int height, const QString& text,
                                           Qt::Alignment alignment, const QString& toolTip = {})
{
    auto label = std::make_unique<platform::Label>(surface);
    label->setGeometry(left, top, width, height);
    label->setText(text);
    label->setAlignment(alignment);
    label->setToolTip(toolTip);
    return label;
}

// The window was laid out for a narrower font than the one that may stand in for it: a column
// of names whose longest text would be cut takes a smaller size, the same for the whole column.
void fitColumn(const std::vector<platform::Label*>& column)
{
    // Measures each text at a trial size in the label's own family and weight, since a bold name
    // is wider. The first label that overflows settles the answer for the column.
    const auto fits = [&](double points) {
        for (const platform::Label* label : column) {
            QFont font(platform::availableFontFamily(label->fontName()));
            font.setPointSizeF(points);
            font.setBold(label->bold());
            if (QFontMetricsF(font).horizontalAdvance(label->text()) >
                label->width() / double(platform::TwipsPerPixel))
                return false;
        }
        return true;
    };
    double points = column.front()->fontSize();
    // Steps down by a quarter point and stops at 6, whether or not the text fits there. Starting
    // at 8.25, a column that fits at 7.75 takes two steps; one that never fits ends at 6 after
    // nine.
    while (points > 6 && !fits(points))
        points -= 0.25;
    for (platform::Label* label : column)
        label->setFontSize(points);
}

} // namespace

// Form_Load comes last because it writes into controls the build steps create, and fitLabels needs
// the captions those steps set. The host is kept as a reference, so it must outlive the dialog.
frmOptions::frmOptions(OptionsHost& host, QWidget* parent) : QDialog(parent), host_(host)
{
    // First, so that every control is made in the designed colours.
    platform::useDesignedPalette(*this);
    setWindowTitle(QStringLiteral("Tavik Options"));
    // A tool window: small title bar with a close box, no minimise, maximise or help box,
    // and no entry in the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(platform::twipsToPixels(FormWidth), platform::twipsToPixels(FormHeight));
    QFont font(platform::availableFontFamily(QStringLiteral("MS Sans Serif")));
    font.setPointSizeF(8.25);
    setFont(font);

    buildColorFrame();
    buildOptionFrame();
    buildSetFrame();
    buildButtons();
    fitLabels();
    Form_Load();
}

// Defined here, where platform::Label is a complete type, as the unique_ptr members need. They are
// destroyed before QDialog deletes its child widgets, so the labels go while their frames still
// exist.
frmOptions::~frmOptions() = default;

void frmOptions::buildColorFrame()
{
    fraColors_ = new platform::FrameSurface(this);
    fraColors_->setCaption(QStringLiteral("Change Colors"));
    placeTwips(fraColors_, 120, 120, 2895, 3615);
    for (int i = 0; i < ColorCount; ++i) {
        const int top = 360 + 240 * i;
        const QString tip = QString::fromLatin1(Colors[i].toolTip);
        lblName_[i] = makeLabel(*fraColors_, 120, top, 2000, 255,
                                QString::fromLatin1(Colors[i].caption), Qt::AlignRight, tip);
        lblName_[i]->setMouseHandler([this, i](platform::MouseAction action, Qt::MouseButton b) {
            if (action == platform::MouseAction::Click && b == Qt::LeftButton)
                lblName_Click(i);
        });
        lblColor_[i] = std::make_unique<Swatch>(*fraColors_);
        lblColor_[i]->setGeometry(2280, top, 405, 195);
        lblColor_[i]->setOpaque(true);
        lblColor_[i]->setToolTip(tip);
        lblColor_[i]->setMouseHandler([this, i](platform::MouseAction action, Qt::MouseButton b) {
            if (action == platform::MouseAction::Click && b == Qt::LeftButton)
                lblColor_Click(i);
        });
    }
}

void frmOptions::buildOptionFrame()
{
    fraOptions_ = new platform::FrameSurface(this);
    fraOptions_->setCaption(QStringLiteral("Options"));
    placeTwips(fraOptions_, 3120, 120, 3495, 3615);
    for (int i = 0; i < OptionNameCount; ++i) {
        // The ten Yes/No rows run from 360 to 2520; the last two stand apart at 2775 and 3045, 15
        // twips below the tops of their edit boxes.
        const int top = i < YesNoCount ? 360 + 240 * i : (i == 10 ? 2775 : 3045);
        lblOptionName_[i] =
            makeLabel(*fraOptions_, 120, top, 1815, 255, QString::fromLatin1(Options[i].caption),
                      Qt::AlignRight, QString::fromLatin1(Options[i].toolTip));
    }
    for (int i = 0; i < YesNoCount; ++i) {
        const QString tip = QString::fromLatin1(Options[i].toolTip);
        // One borderless container per pair makes each pair a group of its own.
        picOpt_[i] = new QWidget(fraOptions_);
        placeTwips(picOpt_[i], 2040, 360 + 240 * i, 1400, 255);
        picOpt_[i]->setToolTip(tip);
        optYes_[i] = new QRadioButton(QStringLiteral("Yes"), picOpt_[i]);
        placeTwips(optYes_[i], 0, 0, 735, 255);
        optNo_[i] = new QRadioButton(QStringLiteral("No"), picOpt_[i]);
        placeTwips(optNo_[i], 720, 0, 615, 255);
        for (QRadioButton* b : {optYes_[i], optNo_[i]})
            b->setToolTip(tip);
        // clicked comes from a click, not from setChecked, which is why UpdateForm calls the two
        // handlers itself.
        connect(optYes_[i], &QRadioButton::clicked, this, [this, i] { optYes_Click(i); });
        connect(optNo_[i], &QRadioButton::clicked, this, [this, i] { optNo_Click(i); });
    }

    txtMatchDuration_ = new QLineEdit(fraOptions_);
    placeTwips(txtMatchDuration_, 2040, 2760, 495, 285);
    txtMatchDuration_->setToolTip(QString::fromLatin1(Options[10].toolTip));
    label1_ =
        makeLabel(*fraOptions_, 2640, 2775, 615, 255, QStringLiteral("minutes"), Qt::AlignLeft);
    txtLastSeconds_ = new QLineEdit(fraOptions_);
    placeTwips(txtLastSeconds_, 2040, 3030, 495, 285);
    txtLastSeconds_->setToolTip(QString::fromLatin1(Options[11].toolTip));
    label2_ =
        makeLabel(*fraOptions_, 2640, 3045, 615, 255, QStringLiteral("seconds"), Qt::AlignLeft);
    // Their focus and key events are the boxes' GotFocus, LostFocus and KeyDown.
    for (QLineEdit* box : {txtMatchDuration_, txtLastSeconds_})
        box->installEventFilter(this);
    // Only this box gets the check, because its text itself is stored; the seconds are turned into
    // a number when the box is left.
    refuseUnstorableText(txtMatchDuration_);
}

void frmOptions::buildSetFrame()
{
    fraSet_ = new platform::FrameSurface(this);
    fraSet_->setCaption(QStringLiteral("Options sets"));
    placeTwips(fraSet_, 3120, 3840, 2415, 975);
    lstIniFiles_ = new QComboBox(fraSet_);
    lstIniFiles_->setEditable(false);
    placeTwips(lstIniFiles_, 120, 240, 2175, 315);
    // activated comes only from the coach's choice, never from a selection made in code.
    connect(lstIniFiles_, &QComboBox::activated, this, [this] { lstIniFiles_Click(); });
    cmdSaveAs_ = new QPushButton(QStringLiteral("Save as ..."), fraSet_);
    placeTwips(cmdSaveAs_, 120, 650, 975, 255);
    connect(cmdSaveAs_, &QPushButton::clicked, this, [this] { cmdSaveAs_Click(); });
    cmdDelete_ = new QPushButton(QStringLiteral("Delete"), fraSet_);
    placeTwips(cmdDelete_, 1320, 650, 975, 255);
    cmdDelete_->setEnabled(false);
    connect(cmdDelete_, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
}

void frmOptions::buildButtons()
{
    cmdSave_ = new QPushButton(QStringLiteral("OK"), this);
    placeTwips(cmdSave_, 5640, 3960, 975, 375);
    // Enter in an edit box therefore presses OK while the box still has the focus, so
    // cmdSave_Click commits the pending edit before it writes the file.
    cmdSave_->setDefault(true);
    cmdSave_->setToolTip(QStringLiteral("Save this color & options set for immediate use. It will "
                                        "be used by default next time you run Tavik."));
    connect(cmdSave_, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    placeTwips(cmdCancel_, 5640, 4440, 975, 375);
    cmdCancel_->setToolTip(QStringLiteral("Exit without saving these options"));
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmOptions::fitLabels()
{
    std::vector<platform::Label*> names, options;
    for (const auto& label : lblName_)
        names.push_back(label.get());
    for (const auto& label : lblOptionName_)
        options.push_back(label.get());
    // Each column is fitted on its own, so one long option caption does not shrink the colour
    // names; the two unit labels share a size.
    fitColumn(names);
    fitColumn(options);
    fitColumn({label1_.get(), label2_.get()});
}

// Puts the dialog against the left side of a main window that starts right of the screen's middle,
// otherwise against its right side. With a screen that starts at pixel 1920 and is 1920 wide, the
// middle is 2880: a main window at 3000 gets the dialog on its left, and one at 2000 that is 300
// wide gets it on its right, from 2300.
void frmOptions::placeBesideMainWindow()
{
    const QWidget* main = host_.mainWindow();
    // Without a main window this stays empty at 0, 0, and on a primary screen that starts at 0 the
    // dialog goes to the top left corner.
    QRect mainTwips;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (main) {
        // The twips kept by placeTwips are exact, but only as long as the window has not been
        // moved since; a dragged window is read in pixels.
        const QRect kept = platform::twipsGeometry(main);
        const QRect keptPixels(platform::twipsToPixels(kept.x()), platform::twipsToPixels(kept.y()),
                               platform::twipsToPixels(kept.width()),
                               platform::twipsToPixels(kept.height()));
        const QRect px = main->geometry();
        mainTwips = keptPixels == px ? kept : platform::pixelRectToTwips(px);
        if (main->screen())
            screen = main->screen();
    }
    const QRect screenPx = screen ? screen->geometry() : QRect();
    // Half of the main window's screen, measured from that screen's own left edge.
    const double middle = (screenPx.x() + screenPx.width() / 2.0) * platform::TwipsPerPixel;
    const int width = platform::pixelsToTwips(frameGeometry().width());
    // Left plus width, not right(), which QRect defines as one less.
    const int left =
        middle < mainTwips.left() ? mainTwips.left() - width : mainTwips.left() + mainTwips.width();
    positionTwips_ = QPoint(left, mainTwips.top());
    move(platform::twipsToPixels(left), platform::twipsToPixels(mainTwips.top()));
}
