#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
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

// The one seam for the standard dialogs: the program uses Qt's, tests a scripted double
// (tests/support/ScriptedDialogs.h).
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

} // namespace platform
