/*
 * Shows the folder that match logs go to and opens it on a click. The path comes from the services
 * and cannot be edited here, so the page has no value of its own to show or store, and the base
 * class carries the on/off switch. A click makes the folder first and hands it on only once it
 * exists.
 */
#include "dialogs/CoachingMatchLogPage.h"

#include "dialogs/CoachingServices.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CoachingMatchLogPage::CoachingMatchLogPage(const CoachingServices& services, QWidget* parent)
    : CoachingPage(QStringLiteral("Log"), QStringLiteral("Write a match log"), parent),
      services_(services), folder_(new QLineEdit(this)),
      open_(new QPushButton(QStringLiteral("Open folder"), this))
{
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Folder"), this));
    folder_->setReadOnly(true);
    folder_->setObjectName(QStringLiteral("Log.Folder"));
    folder_->setText(QDir::toNativeSeparators(services_.logFolder));
    line->addWidget(folder_, 1);
    open_->setObjectName(QStringLiteral("Log.OpenFolder"));
    line->addWidget(open_);
    body()->addLayout(line);
    body()->addWidget(new QLabel(QStringLiteral("Each match start opens a new CSV file there, "
                                                "named by the start and the map."),
                                 this));
    body()->addStretch(1);
    connect(open_, &QPushButton::clicked, this, [this] {
        // A folder not made yet (no match logged so far) is made, so there is one to show.
        if (!QDir().mkpath(services_.logFolder)) {
            // The empty entry puts the message on the label under the page's switch, since the
            // folder has no label of its own.
            setLiveProblem(QString(), QStringLiteral("The folder %1 cannot be made.")
                                          .arg(QDir::toNativeSeparators(services_.logFolder)));
            return;
        }
        // The callback may be unset; then a click just makes the folder.
        if (services_.openFolder)
            services_.openFolder(services_.logFolder);
    });
}
