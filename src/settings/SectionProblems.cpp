/*
 * Passes a section's problems on, each text once per object. report and notify share fresh, which
 * records a text in reported_ as it logs and posts it; only report goes on to a box. A problem
 * first given to notify therefore opens no box when report gets the same text later.
 */
#include "settings/SectionProblems.h"

#include "platform/Dialogs.h"
#include "settings/ProblemNotices.h"
#include "settings/modIniFiles.h"

#include <QDebug>
#include <QFileInfo>
#include <utility>

SectionProblems::SectionProblems(QString section, QString title, QString tag, QString lead)
    : section_(std::move(section)), title_(std::move(title)), tag_(std::move(tag)),
      lead_(std::move(lead))
{
}

QStringList SectionProblems::fresh(QWidget* parent, const QStringList& problems)
{
    ProblemNotices* notices = ProblemNotices::of(parent);
    QStringList fresh;
    for (const QString& problem : problems) {
        if (reported_.contains(problem))
            continue;
        reported_.insert(problem);
        fresh << problem;
        qWarning().noquote() << "Tavik:" << (tag_ + u':') << problem;
        if (notices)
            notices->post({section_, ProblemNotices::entryOf(problem), problem});
    }
    return fresh;
}

void SectionProblems::report(platform::DialogService& dialogs, QWidget* parent,
                             const QStringList& problems)
{
    const QStringList shown = fresh(parent, problems);
    if (shown.isEmpty())
        return;
    // fresh has already recorded these texts, so a later report does not bring back a box held
    // here.
    if (const ProblemNotices* notices = ProblemNotices::of(parent); notices && notices->boxesHeld())
        return;
    // The file name goes into lead_ before the problems are appended, so a "%1" inside a problem
    // stays as written.
    dialogs.messageBox(parent, title_,
                       lead_.arg(QFileInfo(iniFilePath()).fileName()) + QStringLiteral(":\n\n") +
                           shown.join(u'\n'),
                       platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

void SectionProblems::notify(QWidget* parent, const QStringList& problems)
{
    fresh(parent, problems);
}
