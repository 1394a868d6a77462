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
// log). Each problem is shown once in a run, however often the settings are read again: in a
// message box titled after the section, and on standard error for a coach who starts the
// program from a terminal or a script.
class SectionProblems
{
public:
    // title: the message box's title; tag: what standard error names ("hotkeys"); lead: the
    // box's first line, "%1" standing for the settings file's name.
    SectionProblems(QString title, QString tag, QString lead);

    // Shows those of the problems that were not shown before; nothing when there are none.
    void report(platform::DialogService& dialogs, QWidget* parent, const QStringList& problems);

private:
    QString title_;
    QString tag_;
    QString lead_;
    QSet<QString> reported_;
};
