/*
 * Fills a tabbed dialog from the settings file and writes the coach's edits back on OK. The
 * constructor reads the sections into shown_ and hands each one to the page whose section name
 * matches. values() lays what the pages now hold over shown_, and cmdOK_Click passes both sets to
 * the writer, the earlier one as the basis for telling what changed. A successful write closes the
 * dialog and then runs the apply callback.
 */
#include "dialogs/frmCoaching.h"

#include "dialogs/CoachingHotkeysPage.h"
#include "dialogs/CoachingMatchLogPage.h"
#include "dialogs/CoachingPage.h"
#include "dialogs/CoachingServerLogPage.h"
#include "dialogs/CoachingSoundsPage.h"
#include "dialogs/CoachingTeamViewPage.h"
#include "ini/IniProfile.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

frmCoaching::frmCoaching(CoachingServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), tabs_(new QTabWidget(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("Tavik Coaching"));
    // One page for each addition, in the order of the file's sections; a new addition adds
    // its page here.
    pages_ = {new CoachingHotkeysPage(services_, this), new CoachingSoundsPage(services_, this),
              new CoachingMatchLogPage(services_, this), new CoachingServerLogPage(services_, this),
              new CoachingTeamViewPage(services_, this)};
    // Titles pair with pages_ by position, so a page added above needs its title at the same place
    // here; the loop below indexes this list once for every page.
    const QStringList titles{QStringLiteral("&Hotkeys"), QStringLiteral("&Sounds"),
                             QStringLiteral("&Match log"), QStringLiteral("Server &log"),
                             QStringLiteral("&Team view")};
    for (std::size_t i = 0; i < pages_.size(); ++i)
        tabs_->addTab(pages_[i], titles[qsizetype(i)]);

    shown_ = readCoachingValues(platform::ProfileFile(services_.settingsPath));
    for (CoachingPage* p : pages_)
        for (const CoachingSection& s : std::as_const(shown_))
            if (s.section == p->section())
                p->show(s, services_.notices);

    // Each page starts at its switch, so the keyboard finds its fields in the same order.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto* p = qobject_cast<CoachingPage*>(tabs_->widget(index))) {
            p->switchBox()->setFocus();
            p->opened();
        }
    });
    // The handler above was connected after the tabs were added, so the first page, already
    // current, gets its calls here.
    pages_.front()->opened();
    pages_.front()->switchBox()->setFocus();
    connect(buttons_, &QDialogButtonBox::accepted, this, &frmCoaching::cmdOK_Click);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(buttons_);
    resize(720, 560);
}

frmCoaching::~frmCoaching() = default;

CoachingPage* frmCoaching::page(const QString& section) const
{
    for (CoachingPage* p : pages_)
        if (p->section() == section)
            return p;
    return nullptr;
}

CoachingValues frmCoaching::values() const
{
    // Starting from shown_ keeps a section that has no page as it was read, so it reaches the
    // writer unchanged.
    CoachingValues values = shown_;
    for (CoachingSection& s : values)
        if (const CoachingPage* p = page(s.section))
            s = p->store();
    return values;
}

void frmCoaching::cmdOK_Click()
{
    const QString failure = writeCoachingValues(services_.settingsPath, shown_, values());
    if (!failure.isEmpty()) {
        services_.dialogs.messageBox(
            this, QStringLiteral("Tavik"),
            QStringLiteral("The coaching settings could not be saved in %1: %2.\n\nThe file is "
                           "as it was; the dialog stays open.")
                .arg(QDir::toNativeSeparators(services_.settingsPath), failure),
            platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
        return;
    }
    // Closing comes first, so apply runs with the dialog already hidden; the callback may be empty
    // and is then skipped.
    accept();
    if (services_.apply)
        services_.apply();
}
