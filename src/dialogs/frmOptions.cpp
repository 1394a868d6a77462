#include "dialogs/frmOptions.h"

#include "controls/Controls.h"
#include "controls/DesignedPalette.h"
#include "controls/FrameSurface.h"
#include "controls/Twips.h"
#include "controls/WindowColor.h"
#include "core/TextConversions.h"
#include "core/modVars.h"
#include "dialogs/OptionSetName.h"
#include "dialogs/OptionSets.h"
#include "dialogs/OptionsHost.h"
#include "dialogs/StorableTextValidator.h"
#include "ini/IniProfile.h"
#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"
#include "settings/SettingsWriteMessage.h"
#include "settings/modIniFiles.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <vector>

using platform::placeTwips;

namespace
{

struct ColorEntry {
    const char* caption;
    const char* toolTip;
    double Vars::*variable;
};

// Index i of lblName and lblColor.
const std::array<ColorEntry, frmOptions::ColorCount> Colors = {{
    {"Background", "background color of the main window", &Vars::FormColor},
    {"Item List - Color 1", "Color1 of items list when 2 color mode selected", &Vars::ListColor1},
    {"Item List - Color 2", "Color1 of items list when 2 color mode selected", &Vars::ListColor2},
    {"Idle timer color", "Color of item timers when inactive", &Vars::IdleTimerColor},
    {"Active timer color", "Color of item timers when respawn countdown is going",
     &Vars::ActiveTimerColor},
    {"Idle item color", "Color of item name when inactive", &Vars::IdleItemColor},
    {"Active item color", "Color of item timers when respawn countdown is going",
     &Vars::ActiveItemColor},
    {"Last seconds timer color", "Colors of timers for the last seconds",
     &Vars::LastSecondsTimerColor},
    {"Category separator color", "Color of the category names", &Vars::CategoryColor},
    {"Map name color", "Color of the map name, displayed at first line", &Vars::MapNameColor},
    {"Match timer color", "Color of the Match Timer", &Vars::MatchTimerColor},
    {"Paused match timer color", "Color of the Match Timer when paused",
     &Vars::PausedMatchTimerColor},
    {"Last 60s match timer color", "Color of the Match Timer during the last minute",
     &Vars::LastMinuteMatchTimerColor},
}};

struct OptionEntry {
    const char* caption;
    const char* toolTip;
    bool Vars::*variable; // null for the two text boxes
};

// Index i of lblOptionName, and for i < 10 of picOpt, optYes and optNo.
const std::array<OptionEntry, frmOptions::OptionNameCount> Options = {{
    {"Always on top", "Tavik window always on top", &Vars::OnTop},
    {"Item list in 2 colors mode", "Item list with a 2 color background for easier reading",
     &Vars::ListColor},
    {"Map name with shadow", "Shadow under the map name", &Vars::MapName3D},
    {"Active timers are bold", "When countdown going, timers are in bold font",
     &Vars::ActiveTimerBold},
    {"Inactive timers are bold", "When no countdown going, timers are in bold font",
     &Vars::IdleTimerBold},
    {"Active items are bold", "When countdown going, item names are in bold font",
     &Vars::ActiveItemBold},
    {"Inactive items are bold", "When no countdown going, item names are in bold font",
     &Vars::IdleItemBold},
    {"Category names in bold", "Category names are in bold font", &Vars::CategoryBold},
    {"Show items respawn time", "Show time of respawn for each item", &Vars::ShowItemsTimers},
    {"Match timer decreasing", "Timer decreasing (a la CPM) or increasing (standard, a la OSP)",
     &Vars::MatchTimerReverse},
    {"Match length (minutes)", "Length in minutes of the match", nullptr},
    {"Last seconds item blink", "Timers blink when under this number of seconds from respawning",
     nullptr},
}};

const QString SetTitle = QStringLiteral("/writeconfig mykewlcfg");
const QString MessageTitle = QStringLiteral("Tavik");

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
        painter.setBrush(Qt::NoBrush);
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
    while (points > 6 && !fits(points))
        points -= 0.25;
    for (platform::Label* label : column)
        label->setFontSize(points);
}

// " (why)" after what failed, nothing when no reason is known.
QString because(const QString& reason)
{
    return reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
}

} // namespace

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
    refuseUnstorableText(txtMatchDuration_);
}

void frmOptions::refuseUnstorableText(QLineEdit* box)
{
    // The match length is stored as the text itself: what the file cannot hold is refused as it
    // is typed or pasted, so nothing unstorable ever reaches a save.
    box->setValidator(new StorableTextValidator(box));
    connect(box, &QLineEdit::inputRejected, this, [this, box] {
        // Said once the box has finished its edit, not from inside its key handling.
        QMetaObject::invokeMethod(
            this,
            [this, box] {
                // A refused edit is undone by now; text the dialog put there itself is kept as
                // it is and was not typed by the coach.
                if (!platform::isStorableText(box->text()))
                    return;
                host_.dialogs().messageBox(
                    this, MessageTitle,
                    QStringLiteral("The settings file can only hold plain 8-bit text on "
                                   "one line, so that was not taken. The match length stays "
                                   "as it was."),
                    platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
            },
            Qt::QueuedConnection);
    });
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
    fitColumn(names);
    fitColumn(options);
    fitColumn({label1_.get(), label2_.get()});
}

void frmOptions::Form_Load()
{
    placeBesideMainWindow();
    loading_ = true;
    UpdateForm();
    PopulateListBox();
    loading_ = false;
}

void frmOptions::placeBesideMainWindow()
{
    const QWidget* main = host_.mainWindow();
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
    const int left =
        middle < mainTwips.left() ? mainTwips.left() - width : mainTwips.left() + mainTwips.width();
    positionTwips_ = QPoint(left, mainTwips.top());
    move(platform::twipsToPixels(left), platform::twipsToPixels(mainTwips.top()));
}

void frmOptions::UpdateForm()
{
    const Vars& v = host_.vars();
    for (int i = 0; i < ColorCount; ++i)
        lblColor_[i]->setBackColor(platform::windowColorValue(v.*Colors[i].variable));
    for (int i = 0; i < YesNoCount; ++i) {
        // Selecting a button from here runs its handler as a click does; while loading the
        // handler does nothing.
        if (v.*Options[i].variable) {
            optYes_[i]->setChecked(true);
            optYes_Click(i);
        } else {
            optNo_[i]->setChecked(true);
            optNo_Click(i);
        }
    }
    txtMatchDuration_->setText(v.MatchDuration);
    txtLastSeconds_->setText(platform::plainNumberText(v.LastSeconds));
}

void frmOptions::optYes_Click(int Index)
{
    setOption(Index, true);
}

void frmOptions::optNo_Click(int Index)
{
    setOption(Index, false);
}

void frmOptions::setOption(int Index, bool value)
{
    if (loading_ || Index < 0 || Index >= YesNoCount)
        return;
    host_.vars().*Options[Index].variable = value;
    switch (Index) {
    case 1:
        host_.ItemBackground(value);
        break;
    case 2:
        host_.ChangeMapNameColor();
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        host_.ChangeTimerColor();
        break;
    case 7:
        host_.ChangeCategoryColor();
        break;
    case 8:
        host_.ChangeTimerColor();
        host_.AjusteLargeur();
        break;
    default: // always on top is applied when the dialog closes; the match timer reads 9
        break;
    }
}

void frmOptions::lblName_Click(int Index)
{
    lblColor_Click(Index);
}

void frmOptions::lblColor_Click(int Index)
{
    if (Index < 0 || Index >= ColorCount)
        return;
    currentColor_ = lblColor_[Index]->backColor();
    ChooseColor(Index);
    // Also after a cancel: the variable takes the swatch's colour and is applied again.
    host_.vars().*Colors[Index].variable = lblColor_[Index]->backColor();
    applyColor(Index);
}

void frmOptions::ChooseColor(int Index)
{
    const std::optional<QColor> chosen =
        host_.dialogs().chooseColor(this, platform::toQColor(currentColor_));
    if (chosen && chosen->isValid())
        lblColor_[Index]->setBackColor(platform::fromQColor(*chosen));
}

void frmOptions::applyColor(int Index)
{
    switch (Index) {
    case 0:
        host_.ChangeFormColor();
        break;
    case 1:
    case 2:
        host_.ItemBackground(host_.vars().ListColor);
        break;
    case 8:
        host_.ChangeCategoryColor();
        break;
    case 9:
        host_.ChangeMapNameColor();
        break;
    case 10:
    case 11:
    case 12:
        host_.ChangeGlobalTimerColor();
        break;
    default: // 3 to 7: the item rows
        host_.ChangeTimerColor();
        break;
    }
}

void frmOptions::applyAllColors()
{
    host_.ChangeTimerColor();
    host_.ChangeFormColor();
    host_.ItemBackground(host_.vars().ListColor);
    host_.ChangeCategoryColor();
    host_.ChangeMapNameColor();
    host_.ChangeGlobalTimerColor();
}

void frmOptions::txtLastSeconds_LostFocus()
{
    Vars& v = host_.vars();
    const std::optional<double> number = platform::toNumber(txtLastSeconds_->text().trimmed());
    if (number) {
        if (const std::optional<std::int16_t> seconds = platform::roundToInt16(*number))
            v.LastSeconds = *seconds;
    }
    // Text that is not a whole number in range keeps the value in effect; the box shows the
    // value taken either way.
    txtLastSeconds_->setText(platform::plainNumberText(v.LastSeconds));
}

void frmOptions::txtMatchDuration_GotFocus()
{
    QString text = txtMatchDuration_->text();
    txtMatchDuration_->setText(text.remove(QStringLiteral(":00")));
}

void frmOptions::txtMatchDuration_KeyDown(int KeyCode)
{
    const double value = platform::leadingNumber(txtMatchDuration_->text());
    if (value > 1 && (KeyCode == Qt::Key_Down || KeyCode == Qt::Key_Left))
        txtMatchDuration_->setText(platform::plainNumberText(value - 1));
    else if (value < 98 && (KeyCode == Qt::Key_Right || KeyCode == Qt::Key_Up))
        txtMatchDuration_->setText(platform::plainNumberText(value + 1));
    txtMatchDuration_->setCursorPosition(
        int(std::min<qsizetype>(4, txtMatchDuration_->text().size())));
}

namespace
{
// A match length the clock can count: whole minutes from 1 to 546, the largest whole number
// of minutes a time value holds (546:07).
bool isMatchMinutes(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 9)
        return false;
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return false;
    const int minutes = trimmed.toInt();
    return minutes >= 1 && minutes <= 546;
}
} // namespace

void frmOptions::txtMatchDuration_LostFocus()
{
    Vars& v = host_.vars();
    // Anything else keeps the length in effect and shows it again, as the last-seconds box
    // does: "abc:00" would end the next match on its first tick.
    if (!isMatchMinutes(txtMatchDuration_->text())) {
        txtMatchDuration_->setText(v.MatchDuration);
        return;
    }
    txtMatchDuration_->setText(txtMatchDuration_->text() + QStringLiteral(":00"));
    v.MatchDuration = txtMatchDuration_->text().trimmed();
    if (v.MatchState == matchstate::NotStarted)
        host_.setMatchTimerText(v.MatchDuration);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    const bool duration = watched == txtMatchDuration_;
    if (!duration && watched != txtLastSeconds_)
        return QDialog::eventFilter(watched, event);
    bool& entered = duration ? inMatchDuration_ : inLastSeconds_;
    switch (event->type()) {
    case QEvent::FocusIn:
        // Coming back from another window or a pop-up menu finds the box entered already.
        if (!entered) {
            entered = true;
            if (duration)
                txtMatchDuration_GotFocus();
        }
        break;
    case QEvent::FocusOut: {
        // Another window or the box's own pop-up menu taking the focus does not leave the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        if (entered) {
            entered = false;
            if (duration)
                txtMatchDuration_LostFocus();
            else
                txtLastSeconds_LostFocus();
        }
        break;
    }
    case QEvent::KeyPress:
        if (duration) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            txtMatchDuration_KeyDown(key);
            // Then the key has its normal effect: Left and Right move the insertion point
            // from where KeyDown put it. Up and Down only step the value; a one-line box
            // has no line to move to.
            if (key == Qt::Key_Up || key == Qt::Key_Down)
                return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmOptions::commitPendingEdit(QWidget* takingFocus)
{
    if (inMatchDuration_) {
        inMatchDuration_ = false;
        txtMatchDuration_LostFocus();
    }
    if (inLastSeconds_) {
        inLastSeconds_ = false;
        txtLastSeconds_LostFocus();
    }
    if (takingFocus && (txtMatchDuration_->hasFocus() || txtLastSeconds_->hasFocus()))
        takingFocus->setFocus(Qt::OtherFocusReason);
}

void frmOptions::keyPressEvent(QKeyEvent* event)
{
    // Esc is the "Cancel" button, which restores the settings; QDialog's own Esc would only
    // close the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (cmdCancel_->isEnabled())
            cmdCancel_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmOptions::closeEvent(QCloseEvent* event)
{
    // The close box keeps every change in effect, a length or threshold still being typed
    // included.
    commitPendingEdit(nullptr);
    QDialog::closeEvent(event);
}

void frmOptions::showWriteFailure(const QString& title, const QString& text)
{
    host_.dialogs().messageBox(this, title, text, platform::MsgButtons::OK,
                               platform::MsgIcon::Critical);
}

void frmOptions::cmdSave_Click()
{
    commitPendingEdit(cmdSave_);
    reportSettingsWrite(host_.dialogs(), this, host_.WriteIniFile(QString()));
    accept();
}

void frmOptions::cmdCancel_Click()
{
    commitPendingEdit(cmdCancel_);
    // A file that cannot be read has shown its message already; what was read is applied.
    host_.ReadIniFile(QString());
    applyAllColors();
    // The width and the idle rows' next-respawn labels follow the option just read back, as
    // they did before the dialog changed it.
    host_.AjusteLargeur();
    reject();
}

void frmOptions::PopulateListBox()
{
    // Appends; adding to an empty list must not make Qt select the first entry.
    const int selected = lstIniFiles_->currentIndex();
    // Each entry keeps the file it was listed from, which choosing and deleting act on.
    for (const optionsets::SetFile& set : optionsets::setFiles(optionsets::folder()))
        lstIniFiles_->addItem(set.name, set.fileName);
    lstIniFiles_->setCurrentIndex(selected);
}

void frmOptions::EmptyListBox()
{
    for (int i = lstIniFiles_->count() - 1; i >= 0; --i)
        lstIniFiles_->removeItem(i);
}

void frmOptions::lstIniFiles_Click()
{
    const int index = lstIniFiles_->currentIndex();
    if (index < 0)
        return;
    host_.ReadIniFile(lstIniFiles_->itemData(index).toString());
    cmdDelete_->setEnabled(true);
    UpdateForm();
    applyAllColors();
}

void frmOptions::cmdSaveAs_Click()
{
    const int index = lstIniFiles_->currentIndex();
    const QString offered = index >= 0 ? lstIniFiles_->itemText(index) : QString();
    const QString name =
        host_.dialogs()
            .inputBox(this, QStringLiteral("Enter the name of this option set"), SetTitle, offered)
            .value_or(QString())
            .trimmed();
    if (name.isEmpty())
        return;
    if (const std::optional<QString> refusal = optionSetNameRefusal(name)) {
        host_.dialogs().messageBox(this, SetTitle, *refusal, platform::MsgButtons::OK,
                                   platform::MsgIcon::Exclamation);
        return;
    }
    const QString folder = optionsets::folder();
    const bool existed = optionsets::exists(folder, name);
    if (existed &&
        host_.dialogs().messageBox(
            this, QStringLiteral("/overwrite ?"),
            QStringLiteral(
                "This file already exists. Click OK to overwrite it, or Cancel to cancel"),
            platform::MsgButtons::OKCancel, platform::MsgIcon::None) != platform::MsgAnswer::OK)
        return;
    // Resolved once the question is answered: the file written is the file named.
    const QString fileName = optionsets::fileNameOf(folder, name);
    const IniWriteReport report = host_.WriteIniFile(fileName);
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(fileName));
    if (!report.fileWritten)
        showWriteFailure(
            MessageTitle,
            QStringLiteral("The option set \"%1\" could not be written to the file%3\n"
                           "%2\n\nNothing was saved under this name.%4")
                .arg(name, path, because(report.failure),
                     existed ? QStringLiteral(" The set keeps what it held before.") : QString()));
    else if (!report.refusedKeys.isEmpty())
        host_.dialogs().messageBox(
            this, MessageTitle,
            QStringLiteral("The option set \"%1\" was saved to the file\n%2\nexcept %3: the "
                           "file cannot store that text.")
                .arg(name, path, report.refusedKeys.join(QStringLiteral(", "))),
            platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    EmptyListBox();
    PopulateListBox();
    lstIniFiles_->setCurrentIndex(-1);
}

void frmOptions::cmdDelete_Click()
{
    const int index = lstIniFiles_->currentIndex();
    if (index < 0)
        return; // enabled by an earlier choice, but no set is chosen now
    const QString name = lstIniFiles_->itemText(index);
    const QString fileName = lstIniFiles_->itemData(index).toString();
    if (host_.dialogs().messageBox(this, QStringLiteral("seta cg_deleteFile 1 ?"),
                                   QStringLiteral("Do you really want to delete this set : ") +
                                       name,
                                   platform::MsgButtons::YesNo,
                                   platform::MsgIcon::Exclamation) != platform::MsgAnswer::Yes)
        return;
    const QString folder = optionsets::folder();
    const QString failure = optionsets::remove(folder, fileName);
    if (!failure.isEmpty()) {
        showWriteFailure(
            MessageTitle,
            QStringLiteral("The option set \"%1\" could not be deleted: %2.\n%3\n\n"
                           "The set stays in the list.")
                .arg(name, failure, QDir::toNativeSeparators(QDir(folder).filePath(fileName))));
        return;
    }
    lstIniFiles_->removeItem(index);
    lstIniFiles_->setCurrentIndex(-1);
}
