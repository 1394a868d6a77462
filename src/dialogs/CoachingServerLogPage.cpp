/*
 * Lets the coach name the server's log file and set two auto/off switches. The constructor builds
 * each field with its problem label; showValues fills them from the section, and storeValues
 * writes back just those that differ from what was shown. The switches go through one list of box
 * and entry, so showing and storing treat them alike.
 */
#include "dialogs/CoachingServerLogPage.h"

#include "dialogs/CoachingServices.h"
#include "dialogs/WrittenWord.h"
#include "platform/Dialogs.h"
#include "serverlog/ServerLogSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
// The box's choice for a switch as written: 0 auto, 1 off; nothing for another word.
std::optional<int> switchChoice(const QString& written)
{
    const std::optional<bool> on = serverLogSwitch(written);
    if (!on)
        return std::nullopt;
    // These numbers are positions in the box, so they must follow the order in which addSwitch
    // adds "auto" and "off".
    return *on ? 0 : 1;
}
} // namespace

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
    // textEdited comes from typing alone, not from setText. Filling the field in showValues
    // therefore leaves the posted problems standing, and the chooser below has to call edited
    // itself.
    connect(file_, &QLineEdit::textEdited, this, [this] { edited(QStringLiteral("File")); });
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString now = file_->text();
        // The chooser starts in the folder of the file named now: "/srv/game/games.log" gives
        // "/srv/game". An empty field passes no folder.
        const auto chosen =
            services_.dialogs.openFile(this, QStringLiteral("The game server's log"),
                                       now.isEmpty() ? QString() : QFileInfo(now).absolutePath(),
                                       QStringLiteral("Logs (*.log);;All files (*)"));
        // Without a chosen file both the field and its problem text stay as they are.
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
    // activated is sent for the coach's choice, not for one set by code, so showing a section does
    // not count as an edit. The key is captured by copy because the parameter ends with this call.
    connect(box, &QComboBox::activated, this, [this, key] { edited(key); });
    return box;
}

void CoachingServerLogPage::showValues(const CoachingSection& values)
{
    file_->setText(values.value(QStringLiteral("File")));
    for (const auto& [box, key] : switches()) {
        const QString written = values.value(key);
        // The word goes along with the choice, because the choice alone is nothing for a word the
        // box does not offer.
        showWrittenWord(box, switchChoice(written), written);
    }
}

void CoachingServerLogPage::storeValues(CoachingSection& values) const
{
    // Each value as written while its field shows it so.
    if (file_->text() != shown().value(QStringLiteral("File")))
        values.setValue(QStringLiteral("File"), file_->text());
    // The box's text is itself what goes into the file, so changing the captions "auto" and "off"
    // would change the stored values.
    for (const auto& [box, key] : switches())
        if (writtenWordChanged(box, switchChoice(shown().value(key))))
            values.setValue(key, box->currentText());
}

std::array<std::pair<QComboBox*, QString>, 2> CoachingServerLogPage::switches() const
{
    // Reads the two box pointers, so it can be used only after the constructor has run addSwitch
    // for both.
    return {{{rows_, QStringLiteral("Rows")}, {clock_, QStringLiteral("MatchClock")}}};
}
