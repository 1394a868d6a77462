#include "settings/SectionProblems.h"

#include "platform/Dialogs.h"
#include "settings/modIniFiles.h"

#include <QDebug>
#include <QFileInfo>
#include <utility>

SectionProblems::SectionProblems(QString title, QString tag, QString lead)
    : title_(std::move(title)), tag_(std::move(tag)), lead_(std::move(lead))
{
}

void SectionProblems::report(platform::DialogService& dialogs, QWidget* parent,
                             const QStringList& problems)
{
    QStringList fresh;
    for (const QString& problem : problems) {
        if (!reported_.contains(problem)) {
            reported_.insert(problem);
            fresh << problem;
        }
    }
    if (fresh.isEmpty())
        return;
    for (const QString& problem : std::as_const(fresh))
        qWarning().noquote() << "Tavik:" << (tag_ + u':') << problem;
    dialogs.messageBox(parent, title_,
                       lead_.arg(QFileInfo(iniFilePath()).fileName()) + QStringLiteral(":\n\n") +
                           fresh.join(u'\n'),
                       platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}
