#pragma once

#include "platform/Dialogs.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace platform
{

// Test double: records every question and returns queued answers. With an empty queue a
// message box answers its first button, and every other dialog is cancelled. Once shut down it
// records nothing more and answers as a dismissed dialog does.
class ScriptedDialogs : public DialogService
{
public:
    struct Question {
        QString kind; // "message", "file", "color", "input", "modal"
        QString title;
        QString text; // message text or input prompt
        MsgButtons buttons = MsgButtons::OK;
        MsgIcon icon = MsgIcon::None;
        QString folder;
        QString pattern;
        QString defaultAnswer;
        QColor initialColor;
    };

    std::vector<Question> asked;
    std::deque<MsgAnswer> messageAnswers;
    std::deque<std::optional<ChosenFile>> fileAnswers;
    std::deque<std::optional<QColor>> colorAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    // Runs while a modal window is "open"; the window closes when it returns.
    std::function<void(QDialog&)> modalScript;
    // Runs while any dialog is "open", right after it is recorded: a test raises a signal or
    // ends the session there, as if it came while the coach had that box open. A dialog shut
    // down meanwhile returns as a dismissed one, keeping its queued answer.
    std::function<void(const Question&)> whileOpen;
    int shutDownCount = 0;

    int count(const QString& kind) const;
    const Question* last(const QString& kind) const;

    MsgAnswer messageBox(QWidget* parent, const QString& title, const QString& text,
                         MsgButtons buttons, MsgIcon icon) override;
    std::optional<ChosenFile> openFile(QWidget* parent, const QString& title, const QString& folder,
                                       const QString& pattern) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                    const QString& defaultAnswer) override;
    void runModal(QDialog& dialog) override;
    void shutDown() override;
    bool isShutDown() const override { return shutDownCount > 0; }

private:
    // Records the question and runs whileOpen; false when the dialog is not to be shown.
    bool open(const Question& q);

    // The modal windows "open" now, the outermost first.
    std::vector<QPointer<QDialog>> openModal_;
};

} // namespace platform
