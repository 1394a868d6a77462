#pragma once

#include <QColor>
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
};

// Test double: records every question and returns queued answers. With an empty queue a
// message box answers its first button, and every other dialog is cancelled.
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
};

} // namespace platform
