#include "platform/Dialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace platform
{

namespace
{
// The next queued answer; a dialog with none left is cancelled.
template <class T> std::optional<T> takeFront(std::deque<std::optional<T>>& queue)
{
    std::optional<T> answer;
    if (!queue.empty()) {
        answer.swap(queue.front());
        queue.pop_front();
    }
    return answer;
}
} // namespace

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
    switch (box.exec()) {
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

std::optional<ChosenFile> QtDialogs::openFile(QWidget* parent, const QString& title,
                                              const QString& folder, const QString& pattern)
{
    QFileDialog dialog(parent, title, folder, pattern);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog, so it looks and behaves the same on every desktop and can be driven.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    return ChosenFile{path, QFileInfo(path).fileName()};
}

std::optional<QColor> QtDialogs::chooseColor(QWidget* parent, const QColor& initial)
{
    QColorDialog dialog(initial, parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

std::optional<QString> QtDialogs::inputBox(QWidget* parent, const QString& prompt,
                                           const QString& title, const QString& defaultAnswer)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultAnswer, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void QtDialogs::runModal(QDialog& dialog)
{
    dialog.exec();
}

int ScriptedDialogs::count(const QString& kind) const
{
    int n = 0;
    for (const auto& q : asked)
        n += q.kind == kind;
    return n;
}

const ScriptedDialogs::Question* ScriptedDialogs::last(const QString& kind) const
{
    for (auto it = asked.rbegin(); it != asked.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}

MsgAnswer ScriptedDialogs::messageBox(QWidget*, const QString& title, const QString& text,
                                      MsgButtons buttons, MsgIcon icon)
{
    Question q;
    q.kind = QStringLiteral("message");
    q.title = title;
    q.text = text;
    q.buttons = buttons;
    q.icon = icon;
    asked.push_back(q);
    if (!messageAnswers.empty()) {
        const MsgAnswer a = messageAnswers.front();
        messageAnswers.pop_front();
        return a;
    }
    return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::OK;
}

std::optional<ChosenFile> ScriptedDialogs::openFile(QWidget*, const QString& title,
                                                    const QString& folder, const QString& pattern)
{
    Question q;
    q.kind = QStringLiteral("file");
    q.title = title;
    q.folder = folder;
    q.pattern = pattern;
    asked.push_back(q);
    return takeFront(fileAnswers);
}

std::optional<QColor> ScriptedDialogs::chooseColor(QWidget*, const QColor& initial)
{
    Question q;
    q.kind = QStringLiteral("color");
    q.initialColor = initial;
    asked.push_back(q);
    return takeFront(colorAnswers);
}

std::optional<QString> ScriptedDialogs::inputBox(QWidget*, const QString& prompt,
                                                 const QString& title, const QString& defaultAnswer)
{
    Question q;
    q.kind = QStringLiteral("input");
    q.title = title;
    q.text = prompt;
    q.defaultAnswer = defaultAnswer;
    asked.push_back(q);
    return takeFront(inputAnswers);
}

void ScriptedDialogs::runModal(QDialog& dialog)
{
    Question q;
    q.kind = QStringLiteral("modal");
    q.title = dialog.windowTitle();
    asked.push_back(q);
    if (modalScript)
        modalScript(dialog);
}

} // namespace platform
