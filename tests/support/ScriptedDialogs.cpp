/*
 * Plays the part of the user for code that asks through dialogs. Each request is turned into a
 * Question and passed through open(), which records it and lets the test act while the dialog
 * counts as open. Only if the service is still running after that does the request take an answer
 * from its queue or run the modal script. A shutdown therefore wins over a queued answer, which
 * stays in its queue.
 */
#include "support/ScriptedDialogs.h"

#include <QDialog>

namespace platform
{

namespace
{
// The next queued answer; a dialog with none left is cancelled.
template <class T> std::optional<T> takeFront(std::deque<std::optional<T>>& queue)
{
    std::optional<T> answer;
    // Two cases give an empty result: an empty queue, and a queued nullopt, with which a test
    // cancels one dialog and still answers the next.
    if (!queue.empty()) {
        answer.swap(queue.front());
        queue.pop_front();
    }
    return answer;
}
} // namespace

int ScriptedDialogs::count(const QString& kind) const
{
    int n = 0;
    for (const auto& q : asked)
        n += q.kind == kind;
    return n;
}

// The pointer goes into the asked vector, so the next recorded question may leave it dangling.
const ScriptedDialogs::Question* ScriptedDialogs::last(const QString& kind) const
{
    for (auto it = asked.rbegin(); it != asked.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}

bool ScriptedDialogs::open(const Question& q)
{
    // Checked before recording, so a request made after shutdown leaves no trace in asked and does
    // not run whileOpen.
    if (isShutDown())
        return false;
    asked.push_back(q);
    if (whileOpen)
        whileOpen(q);
    // Asked again because whileOpen may itself have shut the service down.
    return !isShutDown();
}

void ScriptedDialogs::shutDown()
{
    // Counted before the windows are dismissed, so a dialog requested while they close is already
    // refused.
    ++shutDownCount;
    // Innermost window first, the reverse of the order they opened in. The QPointer is null for a
    // dialog destroyed meanwhile, which is skipped.
    for (auto it = openModal_.rbegin(); it != openModal_.rend(); ++it)
        if (QDialog* dialog = it->data())
            dismissDialog(*dialog);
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
    if (!open(q))
        return dismissedAnswer(buttons);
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
    if (!open(q))
        return std::nullopt;
    return takeFront(fileAnswers);
}

std::optional<QColor> ScriptedDialogs::chooseColor(QWidget*, const QColor& initial)
{
    Question q;
    q.kind = QStringLiteral("color");
    q.initialColor = initial;
    if (!open(q))
        return std::nullopt;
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
    if (!open(q))
        return std::nullopt;
    return takeFront(inputAnswers);
}

void ScriptedDialogs::runModal(QDialog& dialog)
{
    Question q;
    q.kind = QStringLiteral("modal");
    q.title = dialog.windowTitle();
    // Listed before open() runs, so that a shutdown raised from whileOpen finds and dismisses this
    // window too.
    openModal_.emplace_back(&dialog);
    if (open(q) && modalScript)
        modalScript(dialog);
    openModal_.pop_back();
}

} // namespace platform
