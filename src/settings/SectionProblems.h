#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;
namespace platform
{
class DialogService;
}

// Problems found in one of the settings file's additional sections (hotkeys, sounds, the match
// log, the server log). Each problem is shown once in a run, however often the settings are
// read again: posted to the main window's notices (settings/ProblemNotices.h) with the section
// and entry it concerns, on standard error for a coach who starts the program from a terminal
// or a script, and in a message box titled after the section. While the match clock runs the
// box is left out; the notice stands.
class SectionProblems
{
public:
    // section: the settings file's section the notices name ("Log"); title: the message box's
    // title; tag: what standard error names ("hotkeys"); lead: the box's first line, "%1"
    // standing for the settings file's name.
    SectionProblems(QString section, QString title, QString tag, QString lead);

    // Shows those of the problems that were not shown before; nothing when there are none.
    void report(platform::DialogService& dialogs, QWidget* parent, const QStringList& problems);
    // The same for problems that never open a box (a box would take the focus from the game):
    // posted and said on standard error alone.
    void notify(QWidget* parent, const QStringList& problems);

    QString section() const { return section_; }

private:
    // The problems not shown before, posted and written to standard error.
    QStringList fresh(QWidget* parent, const QStringList& problems);

    QString section_;
    QString title_;
    QString tag_;
    QString lead_;
    QSet<QString> reported_;
};
