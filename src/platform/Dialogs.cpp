#include "platform/Dialogs.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <memory>

namespace platform
{

MsgAnswer dismissedAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OKCancel:
        return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::OK:
        break;
    }
    return MsgAnswer::OK;
}

void dismissDialog(QDialog& dialog)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &escape);
    if (dialog.isVisible())
        dialog.reject();
    if (dialog.isVisible())
        dialog.hide();
}

int QtDialogs::execListed(QDialog& dialog)
{
    if (shutDown_)
        return QDialog::Rejected;
    open_.emplace_back(&dialog);
    const int result = dialog.exec();
    open_.pop_back();
    return shutDown_ ? int(QDialog::Rejected) : result;
}

void QtDialogs::shutDown()
{
    shutDown_ = true;
    // The innermost first: a box over the options dialog is gone before the options dialog
    // backs out. Each exec() returns once the handler that shut them down has returned.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (QDialog* dialog = it->data())
            dismissDialog(*dialog);
}

MsgAnswer QtDialogs::messageBox(QWidget* parent, const QString& title, const QString& text,
                                MsgButtons buttons, MsgIcon icon)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    // Texts name files, option sets and lines read from a file: "<b>x</b>" must read as
    // written, never go through Qt's guess at rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    switch (buttons) {
    case MsgButtons::OK:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    const int result = execListed(box);
    if (shutDown_)
        return dismissedAnswer(buttons);
    switch (result) {
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        return buttons == MsgButtons::OKCancel && box.clickedButton() == nullptr ? MsgAnswer::Cancel
                                                                                 : MsgAnswer::OK;
    }
}

namespace
{

// Deletes an object once a window has painted and sent on what the caller does next, or at
// the latest after a second.
class DeleteAfterPaint : public QObject
{
public:
    DeleteAfterPaint(QWidget& window, QObject& object) : QObject(&object), object_(object)
    {
        window.installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { object_.deleteLater(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Posted now, the deletion comes after this paint and its flush.
        if (event->type() == QEvent::Paint)
            object_.deleteLater();
        return false;
    }

private:
    QObject& object_;
};

} // namespace

std::optional<ChosenFile> QtDialogs::openFile(QWidget* parent, const QString& title,
                                              const QString& folder, const QString& pattern)
{
    auto dialog = std::make_unique<QFileDialog>(parent, title, folder, pattern);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog, so it looks and behaves the same on every desktop and can be driven.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    const bool accepted =
        execListed(*dialog) == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    const QString path = accepted ? dialog->selectedFiles().constFirst() : QString();
    // Closing the dialog writes its history file under a lock and waits for its thread that
    // reads file information: work the coach would wait for between the Return and the map.
    // So a dialog that chose a file stays, closed, until the window has painted what the
    // choice brings (the loaded map, or its message) and goes afterwards; a parent that goes
    // first takes the dialog with it. Without a choice nothing follows: it goes at once.
    if (accepted && parent && !shutDown_)
        new DeleteAfterPaint(*parent->window(), *dialog.release());
    if (!accepted)
        return std::nullopt;
    return ChosenFile{path, QFileInfo(path).fileName()};
}

std::optional<QColor> QtDialogs::chooseColor(QWidget* parent, const QColor& initial)
{
    QColorDialog dialog(initial, parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (execListed(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

std::optional<QString> QtDialogs::inputBox(QWidget* parent, const QString& prompt,
                                           const QString& title, const QString& defaultAnswer)
{
    // QInputDialog::getText as it builds its dialog, with the dialog at hand to dismiss.
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(defaultAnswer);
    if (execListed(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void QtDialogs::runModal(QDialog& dialog)
{
    execListed(dialog);
}

} // namespace platform
