/*
 * Builds a page of key fields, one for each hotkey entry, and moves the entries between a section
 * and the fields. showValues() fills the fields and notes in shownText_ what each then reads;
 * storeValues() writes back only those that read differently by then. The entry's name joins
 * fields_, desktop_, shownText_ and unreadable_. After a load or an edit, checkTwice() renews the
 * notes on clashing and unreadable keys, while showDesktopKeys() compares the shown keys with the
 * desktop's.
 */
#include "dialogs/CoachingHotkeysPage.h"

#include "controls/Artwork.h"
#include "core/ItemCatalogue.h"
#include "dialogs/CoachingServices.h"
#include "dialogs/KeyField.h"
#include "hotkeys/HotkeySettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{

// An item's caption: its icon as the board shows it, then its code as map lines write it, so
// that a coach finds the item by its picture.
QWidget* itemCaption(const CatalogueEntry& item, QWidget* parent)
{
    auto* caption = new QWidget(parent);
    auto* line = new QHBoxLayout(caption);
    line->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(caption);
    const int side = caption->fontMetrics().height();
    const qreal ratio = caption->devicePixelRatioF();
    // Sized in device pixels, while the ratio lets the painter work in logical ones: side 16 at
    // ratio 2 makes 32 by 32 pixels, drawn as 0 to 16.
    QPixmap picture(QSize(side, side) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    platform::drawArtwork(painter, QLatin1String(item.iconFile), QRectF(0, 0, side, side));
    painter.end();
    icon->setPixmap(picture);
    line->addWidget(icon);
    line->addWidget(new QLabel(QLatin1String(item.code), caption), 1);
    return caption;
}
} // namespace

CoachingHotkeysPage::CoachingHotkeysPage(const CoachingServices& services, QWidget* parent)
    : CoachingPage(QStringLiteral("Hotkeys"), QStringLiteral("Use hotkeys"), parent),
      services_(services)
{
    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    int line = 0;
    // An empty second name means a line with one field, whose notes then take columns 2 and 3.
    // With two fields, column 2 holds the second and the notes of both stand in column 3.
    auto addLine = [&](QWidget* caption, const QString& entry, const QString& second) {
        grid->addWidget(caption, line, 0);
        grid->addWidget(addField(entry), line, 1);
        auto* notes = new QVBoxLayout;
        for (const QString& name : {entry, second}) {
            if (name.isEmpty())
                continue;
            notes->addWidget(problemLabel(name));
            auto* desktop = new QLabel(inner);
            desktop->setObjectName(QStringLiteral("Hotkeys.") + name + QStringLiteral(".Desktop"));
            // Hidden until showDesktopKeys() has a text for it, so it takes no room in the line.
            desktop->setVisible(false);
            desktop_.insert(name, desktop);
            notes->addWidget(desktop);
        }
        if (!second.isEmpty()) {
            grid->addWidget(addField(second), line, 2);
            grid->addLayout(notes, line, 3);
        } else {
            grid->addLayout(notes, line, 2, 1, 2);
        }
        ++line;
    };
    auto addHeading = [&](const QString& text) {
        auto* heading = new QLabel(text, inner);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        grid->addWidget(heading, line++, 0);
    };
    auto text = [&](const QString& caption) { return new QLabel(caption, inner); };
    addLine(text(QStringLiteral("Match clock (start, pause)")), QStringLiteral("MatchClock"),
            QString());
    addLine(text(QStringLiteral("Undo the last start (5 s)")), QStringLiteral("Undo"), QString());
    addHeading(QStringLiteral("Items"));
    // addHeading() has already moved line on, so line - 1 is the heading's own row.
    grid->addWidget(new QLabel(QStringLiteral("Starts its next row"), inner), line - 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Resets a row"), inner), line - 1, 2);
    for (const CatalogueEntry& item : ItemCatalogue) {
        const QString code = QLatin1String(item.code);
        addLine(itemCaption(item, inner), itemKeyName(code), resetKeyName(code));
    }
    addHeading(QStringLiteral("Rows by their place on the board"));
    for (int row = 1; row <= HotkeyRows; ++row) {
        const QString name = QStringLiteral("Row%1").arg(row);
        addLine(text(name), name, QString());
    }
    grid->setColumnStretch(3, 1);
    auto* scroll = new QScrollArea(this);
    // inner was made without a parent; the scroll area takes ownership of it here, along with the
    // widgets in its grid.
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    body()->addWidget(scroll);
}

KeyField* CoachingHotkeysPage::addField(const QString& entry)
{
    auto* field = new KeyField(this);
    field->setObjectName(QStringLiteral("Hotkeys.") + entry);
    field->setAccessibleName(entry);
    fields_.insert(entry, field);
    connect(field, &QKeySequenceEdit::keySequenceChanged, this, [this, entry] {
        // Dropped before checkTwice() runs: once the field has been changed, clearing it again
        // does not bring back the note about the file's text.
        unreadable_.remove(entry);
        edited(entry);
        checkTwice();
    });
    return field;
}

void CoachingHotkeysPage::showValues(const CoachingSection& values)
{
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const QString written = values.value(it.key());
        // Without the block, filling a field would count as an edit and run checkTwice() over
        // half-filled fields; it runs once after the loop instead.
        const QSignalBlocker quiet(it.value());
        if (it.value()->setKeyText(written))
            unreadable_.remove(it.key());
        else
            unreadable_[it.key()] = written;
        // Read back from the field, not taken from written, so that a key the field merely spells
        // differently does not look like a change to storeValues().
        shownText_[it.key()] = it.value()->keyText();
    }
    checkTwice();
    showDesktopKeys();
}

void CoachingHotkeysPage::opened()
{
    showDesktopKeys();
}

// An entry the desktop does not report, or reports with the shown key in any letter case, gets an
// empty text, which hides its label. Without a desktopKeys function the map is empty and every
// label is hidden.
void CoachingHotkeysPage::showDesktopKeys()
{
    // The keys in use are those of the file as shown: the desktop's key is compared with them.
    const QMap<QString, QString> given =
        services_.desktopKeys ? services_.desktopKeys() : QMap<QString, QString>();
    for (auto it = desktop_.cbegin(); it != desktop_.cend(); ++it) {
        QString text;
        if (const auto at = given.constFind(it.key()); at != given.cend()) {
            if (at->isEmpty())
                text = QStringLiteral("The desktop gives no key");
            else if (at->compare(shownText_.value(it.key()), Qt::CaseInsensitive) != 0)
                text = QStringLiteral("The desktop gives %1").arg(*at);
        }
        it.value()->setText(text);
        it.value()->setVisible(!text.isEmpty());
    }
}

QString CoachingHotkeysPage::desktopText(const QString& entry) const
{
    const QLabel* label = desktop_.value(entry);
    return label ? label->text() : QString();
}

void CoachingHotkeysPage::storeValues(CoachingSection& values) const
{
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const QString now = it.value()->keyText();
        // An untouched field keeps the entry as written, in its spelling, even one that is
        // not a key: the file is changed only where the coach changed something.
        if (now != shownText_.value(it.key()))
            values.setValue(it.key(), now);
    }
}

// Groups the entries by key first, then renews the note of every field, since an edit in one field
// can end a clash shown at another; an empty text stands for no problem. With F5 in both Undo and
// Row1, the note at Undo names Row1 and the one at Row1 names Undo.
void CoachingHotkeysPage::checkTwice()
{
    QMultiMap<QString, QString> byKey;
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it)
        if (const QString key = it.value()->keyText(); !key.isEmpty())
            byKey.insert(key, it.key());
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const QString key = it.value()->keyText();
        if (key.isEmpty() && unreadable_.contains(it.key())) {
            setLiveProblem(it.key(), QStringLiteral("The file writes \"%1\", which is not one key; "
                                                    "it stays as written until a key is set.")
                                         .arg(unreadable_.value(it.key())));
            continue;
        }
        QStringList others = key.isEmpty() ? QStringList() : byKey.values(key);
        others.removeAll(it.key());
        // The map gives the entries of one key latest inserted first; sorting lists them by name.
        others.sort();
        setLiveProblem(it.key(), others.isEmpty()
                                     ? QString()
                                     : QStringLiteral("%1 is given to %2 too; only one of them "
                                                      "can have it.")
                                           .arg(key, others.join(QStringLiteral(", "))));
    }
}
