#include "settings/SectionProblems.h"

#include "platform/Dialogs.h"
#include "settings/ProblemNotices.h"
#include "settings/modIniFiles.h"

#include <QDebug>
#include <QFileInfo>
#include <utility>

namespace
{

// The settings file names each section by its title without blanks, but for the match log,
// whose section is the older "Log".
QString sectionOfTitle(const QString& title)
{
    if (title == QLatin1String("Match log"))
        return QStringLiteral("Log");
    QString section;
    for (const QString& word : title.split(u' ', Qt::SkipEmptyParts))
        section += word.left(1).toUpper() + word.mid(1);
    return section;
}

} // namespace

SectionProblems::SectionProblems(QString title, QString tag, QString lead)
    : title_(std::move(title)), tag_(std::move(tag)), lead_(std::move(lead)),
      section_(sectionOfTitle(title_))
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
    if (const ProblemNotices* notices = ProblemNotices::of(parent); notices && notices->boxesHeld())
        return;
    dialogs.messageBox(parent, title_,
                       lead_.arg(QFileInfo(iniFilePath()).fileName()) + QStringLiteral(":\n\n") +
                           shown.join(u'\n'),
                       platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

void SectionProblems::notify(QWidget* parent, const QStringList& problems)
{
    fresh(parent, problems);
}
