#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class QDialog;

namespace platform
{

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { OK, OKCancel, YesNo };
enum class MsgAnswer { OK, Cancel, Yes, No };

// What a message box answers when it is closed without a choice because the program is
// ending: never a choice that saves, loads or deletes.
MsgAnswer dismissedAnswer(MsgButtons buttons);

// Closes an open dialog as the coach's Esc does, so each dialog backs out in its own way (the
// options dialog reads the stored settings back, as its "Cancel" does); one that ignores Esc is
// rejected, one that ignores that too is hidden, which ends its exec() all the same.
void dismissDialog(QDialog& dialog);

struct ChosenFile {
    QString path;  // the full path of the chosen file
    QString title; // its name without the folder
};

// The one seam for the standard dialogs: the program uses Qt's, tests a scripted double.
class DialogService
{
public:
    virtual ~DialogService() = default;
    // The text is shown as plain text, exactly as given.
    virtual MsgAnswer messageBox(QWidget* parent, const QString& title, const QString& text,
                                 MsgButtons buttons, MsgIcon icon) = 0;
    // Nothing when the user cancels or the dialog fails.
    virtual std::optional<ChosenFile> openFile(QWidget* parent, const QString& title,
                                               const QString& folder, const QString& pattern) = 0;
    // Nothing when the user cancels.
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    // Nothing when the user cancels.
    virtual std::optional<QString> inputBox(QWidget* parent, const QString& prompt,
                                            const QString& title, const QString& defaultAnswer) = 0;
    // Shows a window as modal and returns when it has closed.
    virtual void runModal(QDialog& dialog) = 0;

    // The program is ending: every dialog still open is dismissed, the innermost first, and
    // from now on none shows any more: each returns at once as a dismissed one does (a message
    // box with dismissedAnswer(), the others with nothing, a modal window unshown).
    virtual void shutDown() = 0;
    virtual bool isShutDown() const = 0;
};

class QtDialogs : public DialogService
{
public:
    MsgAnswer messageBox(QWidget* parent, const QString& title, const QString& text,
                         MsgButtons buttons, MsgIcon icon) override;
    std::optional<ChosenFile> openFile(QWidget* parent, const QString& title, const QString& folder,
                                       const QString& pattern) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                    const QString& defaultAnswer) override;
    void runModal(QDialog& dialog) override;
    void shutDown() override;
    bool isShutDown() const override { return shutDown_; }

private:
    // Runs a dialog's exec() while it is listed as open; Rejected without showing it once the
    // program is ending.
    int execListed(QDialog& dialog);

    // The dialogs whose exec() runs now, the outermost first; one is null once destroyed.
    std::vector<QPointer<QDialog>> open_;
    bool shutDown_ = false;
};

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
