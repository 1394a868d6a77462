#include "dialogs/CoachingTeamViewPage.h"

#include "dialogs/CoachingServices.h"
#include "dialogs/WrittenWord.h"
#include "teamview/TeamViewSettings.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace
{
const QString Port = QStringLiteral("Port");
const QString Listen = QStringLiteral("Listen");
const QString Token = QStringLiteral("Token");

// The box's choice for Listen= as written: 0 this computer, 1 the network; nothing for another
// word.
std::optional<int> listenChoice(const QString& written)
{
    const std::optional<bool> lan = listensOnLan(written);
    if (!lan)
        return std::nullopt;
    // The numbers are positions in the box and must match the order of its items; the handler that
    // makes a token also relies on 1 being the network.
    return *lan ? 1 : 0;
}
} // namespace

CoachingTeamViewPage::CoachingTeamViewPage(const CoachingServices& services, QWidget* parent)
    : CoachingPage(QStringLiteral("TeamView"),
                   QStringLiteral("Serve the board to browsers (team view)"), parent),
      services_(services), port_(new QSpinBox(this)), listen_(new QComboBox(this)),
      token_(new QLineEdit(this)), newToken_(new QPushButton(QStringLiteral("New token"), this)),
      address_(new QLineEdit(this)), copy_(new QPushButton(QStringLiteral("Copy"), this))
{
    auto* grid = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* field, QWidget* button,
                      const QString& entry) {
        auto* label = new QLabel(caption, this);
        // The buddy is what lets the "&" key of the caption move the focus to the field.
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (button)
            grid->addWidget(button, row, 2);
        ++row;
        if (!entry.isEmpty())
            grid->addWidget(problemLabel(entry), row++, 1, 1, 2);
    };

    port_->setObjectName(QStringLiteral("TeamView.Port"));
    // The lower bound is used again in showValues to decide whether a written port fits the box.
    port_->setRange(1024, 65535);
    port_->setValue(TeamViewSettings::DefaultPort);
    addRow(QStringLiteral("&Port"), port_, nullptr, Port);

    listen_->setObjectName(QStringLiteral("TeamView.Listen"));
    // Each item carries the word for the file as its data, so the captions can change without
    // touching what is stored.
    listen_->addItem(QStringLiteral("This computer only"), QStringLiteral("local"));
    listen_->addItem(QStringLiteral("The local network (with the token)"), QStringLiteral("lan"));
    addRow(QStringLiteral("&Open to"), listen_, nullptr, Listen);

    token_->setObjectName(QStringLiteral("TeamView.Token"));
    token_->setReadOnly(true);
    newToken_->setObjectName(QStringLiteral("TeamView.NewToken"));
    addRow(QStringLiteral("Token"), token_, newToken_, Token);

    address_->setObjectName(QStringLiteral("TeamView.Address"));
    address_->setReadOnly(true);
    address_->setPlaceholderText(QStringLiteral("Not served now"));
    copy_->setObjectName(QStringLiteral("TeamView.Copy"));
    addRow(QStringLiteral("Address"), address_, copy_, QString());
    grid->setColumnStretch(1, 1);
    body()->addLayout(grid);
    auto* note = new QLabel(QStringLiteral("The board is read-only in the browser. With the "
                                           "local network, the address carries the token; a new "
                                           "token shuts out every browser that had the old one."),
                            this);
    note->setWordWrap(true);
    body()->addWidget(note);
    body()->addStretch(1);

    // valueChanged also comes when code sets the box, so showValues has to block it; otherwise
    // showing a section would mark the port as edited.
    connect(port_, &QSpinBox::valueChanged, this, [this] {
        portEdited_ = true;
        setLiveProblem(Port, QString());
        edited(Port);
    });
    // A token that is already usable is kept, so switching to the network and back does not shut
    // out browsers that have it.
    connect(listen_, &QComboBox::activated, this, [this] {
        edited(Listen);
        // The network needs a token: one is made at once, so the address the coach copies
        // after OK already works.
        if (listen_->currentIndex() == 1 && !isUsableTeamViewToken(token_->text())) {
            token_->setText(makeTeamViewToken());
            edited(Token);
        }
    });
    connect(newToken_, &QPushButton::clicked, this, [this] {
        token_->setText(makeTeamViewToken());
        edited(Token);
    });
    connect(copy_, &QPushButton::clicked, this, [this] {
        // With no address a click leaves the clipboard's content alone instead of emptying it.
        if (!address_->text().isEmpty())
            QGuiApplication::clipboard()->setText(address_->text());
    });

    if (!services_.teamViewBuilt) {
        setLiveProblem(QString(), QStringLiteral("This build of Tavik has no team view: the "
                                                 "section has no effect here."));
        const QList<QWidget*> fields{switchBox(), port_,    listen_, token_,
                                     newToken_,   address_, copy_};
        for (QWidget* w : fields)
            w->setEnabled(false);
    }
    // Fills the address before the page first comes into view. In a constructor the call reaches
    // this class's own version. It keeps the copy button disabled in a build without the team
    // view, because it tests for that too.
    opened();
}

void CoachingTeamViewPage::opened()
{
    const QString now = services_.teamViewAddress ? services_.teamViewAddress() : QString();
    address_->setText(now);
    copy_->setEnabled(services_.teamViewBuilt && !now.isEmpty());
}

void CoachingTeamViewPage::showValues(const CoachingSection& values)
{
    portEdited_ = false;
    const QString port = values.value(Port);
    const std::optional<std::uint16_t> number = teamViewPort(port);
    // Holds until the end of the function, covering both places that set the port, so the flag
    // stays false and the posted problem of the port stays.
    const QSignalBlocker quiet(port_);
    // An empty entry shows the default without a message. "80" is below the box's minimum, so it
    // goes to the other branch, which shows the default and says what the file holds.
    if (port.isEmpty() || (number && *number >= port_->minimum())) {
        port_->setValue(number.value_or(TeamViewSettings::DefaultPort));
        setLiveProblem(Port, QString());
    } else {
        // The box cannot show it; the file keeps it until another port is chosen here.
        port_->setValue(TeamViewSettings::DefaultPort);
        setLiveProblem(Port, QStringLiteral("The file writes Port=%1; it stays so unless a port "
                                            "from 1024 to 65535 is chosen here.")
                                 .arg(port));
    }

    const QString listen = values.value(Listen);
    showWrittenWord(listen_, listenChoice(listen), listen);
    token_->setText(values.value(Token));
}

void CoachingTeamViewPage::storeValues(CoachingSection& values) const
{
    // Each value as written while its field shows it so.
    if (portEdited_ && port_->text() != shown().value(Port))
        values.setValue(Port, QString::number(port_->value()));
    // The choice is worked out again from the word as shown, so a different spelling of the same
    // choice is not rewritten.
    if (writtenWordChanged(listen_, listenChoice(shown().value(Listen))))
        values.setValue(Listen, listen_->currentData().toString());
    if (token_->text() != shown().value(Token))
        values.setValue(Token, token_->text());
}
