#include "dialogs/CoachingServerLogPage.h"

#include "dialogs/CoachingServices.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CoachingServerLogPage::CoachingServerLogPage(const CoachingServices& services, QWidget* parent)
    : CoachingPage(QStringLiteral("ServerLog"), QStringLiteral("Follow the game server's log"),
                   parent),
      services_(services), file_(new QLineEdit(this))
{
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("File"), this));
    file_->setObjectName(QStringLiteral("ServerLog.File"));
    file_->setPlaceholderText(QStringLiteral("games.log of the server"));
    line->addWidget(file_, 1);
    auto* choose = new QPushButton(QStringLiteral("Choose ..."), this);
    line->addWidget(choose);
    body()->addLayout(line);
    body()->addWidget(problemLabel(QStringLiteral("File")));
    rows_ = addSwitch(QStringLiteral("Rows"), QStringLiteral("Pickups start their rows"));
    clock_ = addSwitch(QStringLiteral("MatchClock"),
                       QStringLiteral("The server starts and ends the match clock"));
    body()->addStretch(1);
    connect(file_, &QLineEdit::textEdited, this, [this] { edited(QStringLiteral("File")); });
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString now = file_->text();
        const auto chosen =
            services_.dialogs.openFile(this, QStringLiteral("The game server's log"),
                                       now.isEmpty() ? QString() : QFileInfo(now).absolutePath(),
                                       QStringLiteral("Logs (*.log);;All files (*)"));
        if (chosen) {
            file_->setText(QDir::toNativeSeparators(chosen->path));
            edited(QStringLiteral("File"));
        }
    });
}

QComboBox* CoachingServerLogPage::addSwitch(const QString& key, const QString& caption)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QStringLiteral("ServerLog.") + key);
    box->addItem(QStringLiteral("auto"));
    box->addItem(QStringLiteral("off"));
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(caption, this));
    line->addWidget(box);
    line->addWidget(problemLabel(key), 1);
    body()->addLayout(line);
    connect(box, &QComboBox::activated, this, [this, key] { edited(key); });
    return box;
}

void CoachingServerLogPage::showSwitch(QComboBox* box, const QString& written)
{
    // A value that is neither is shown as written, as a third choice, until another is taken.
    while (box->count() > 2)
        box->removeItem(2);
    if (written.isEmpty() || written.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
        box->setCurrentIndex(0);
    } else if (written.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) {
        box->setCurrentIndex(1);
    } else {
        box->addItem(written);
        box->setCurrentIndex(2);
    }
}

void CoachingServerLogPage::showValues(const CoachingSection& values)
{
    shown_ = values;
    file_->setText(values.value(QStringLiteral("File")));
    showSwitch(rows_, values.value(QStringLiteral("Rows")));
    showSwitch(clock_, values.value(QStringLiteral("MatchClock")));
}

void CoachingServerLogPage::storeValues(CoachingSection& values) const
{
    // Each value as written while its field shows it so.
    if (file_->text() != shown_.value(QStringLiteral("File")))
        values.setValue(QStringLiteral("File"), file_->text());
    for (QComboBox* box : {rows_, clock_}) {
        const QString key = box == rows_ ? QStringLiteral("Rows") : QStringLiteral("MatchClock");
        const QString written = shown_.value(key);
        const bool asShown = box->currentIndex() == 2 ||
                             (box->currentIndex() == 0 &&
                              (written.isEmpty() ||
                               written.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)) ||
                             (box->currentIndex() == 1 &&
                              written.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0);
        if (!asShown)
            values.setValue(key, box->currentText());
    }
}
