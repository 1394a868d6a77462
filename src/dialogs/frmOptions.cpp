#include "dialogs/frmOptions.h"

#include "controls/Controls.h"
#include "controls/DesignedPalette.h"
#include "controls/FrameSurface.h"
#include "controls/Twips.h"
#include "controls/WindowColor.h"
#include "core/TextConversions.h"
#include "core/modVars.h"
#include "dialogs/OptionsHost.h"
#include "dialogs/StorableTextValidator.h"
#include "dialogs/frmOptionsEntries.h"
#include "ini/IniProfile.h"
#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"
#include "settings/SettingsWriteMessage.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The dialog's handlers: each control applies its value at once; the text boxes' focus and
// keys are filtered into their GotFocus, LostFocus and KeyDown; "OK", "Cancel" and the close box.

using optionsform::Colors;
using optionsform::MessageTitle;
using optionsform::Options;

void frmOptions::Form_Load()
{
    placeBesideMainWindow();
    loading_ = true;
    UpdateForm();
    PopulateListBox();
    loading_ = false;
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
