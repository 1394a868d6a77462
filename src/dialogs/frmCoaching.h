#pragma once

#include "dialogs/CoachingServices.h"
#include "dialogs/CoachingValues.h"

#include <QDialog>
#include <vector>

class CoachingPage;
class QDialogButtonBox;
class QTabWidget;

// The "Coaching ..." dialog: a page for each addition, each with its switch. It shows the
// settings file's sections as they are written, hand-edited ones too. "OK" writes what the
// coach changed into those sections alone, with the settings' safe save, every other byte of
// the file kept, and applies them at once; "Cancel" and the close box change nothing.
//
// Built afresh for each opening; the caller shows it as a modal window.
class frmCoaching : public QDialog
{
    Q_OBJECT
public:
    frmCoaching(CoachingServices services, QWidget* parent = nullptr);
    ~frmCoaching() override;

    QTabWidget* pages() const { return tabs_; }
    // The page of a section ("Hotkeys", "Sounds", "Log", "ServerLog"); nullptr when none.
    CoachingPage* page(const QString& section) const;
    template <class Page> Page* page(const QString& section) const
    {
        return qobject_cast<Page*>(page(section));
    }
    QDialogButtonBox* buttons() const { return buttons_; }

    // The values as the pages hold them now.
    CoachingValues values() const;
    // Writes and applies the coach's changes and closes; stays open, saying why, when the file
    // cannot be written.
    void cmdOK_Click();

private:
    CoachingServices services_;
    CoachingValues shown_;
    QTabWidget* tabs_;
    std::vector<CoachingPage*> pages_;
    QDialogButtonBox* buttons_;
};
