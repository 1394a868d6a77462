/*
 * Keeps one settings section between show and store, and merges two sources of problems into one
 * label per entry. The posted texts are replaced on each show and dropped when the coach edits the
 * entry; the live ones belong to the derived page, which must clear them itself. A derived
 * constructor has to create its labels before the first show, because show sorts the notices by
 * the labels it finds.
 */
#include "dialogs/CoachingPage.h"

#include "settings/ProblemNotices.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

void styleProblemLabel(QLabel* label)
{
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #b00000;"));
    label->setVisible(false);
}

CoachingPage::CoachingPage(const QString& section, const QString& switchText, QWidget* parent)
    : QWidget(parent), section_(section), switch_(new QCheckBox(switchText, this)),
      body_(new QVBoxLayout)
{
    switch_->setObjectName(section + QStringLiteral(".On"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(switch_);
    layout->addWidget(problemLabel(QString()));
    layout->addLayout(body_, 1);
}

QLabel* CoachingPage::problemLabel(const QString& entry)
{
    // The reference points into the map, where a new entry starts as null, so the assignment below
    // also stores the label. A second call for the same entry returns the same label.
    QLabel*& label = labels_[entry];
    if (!label) {
        label = new QLabel(this);
        label->setObjectName(section_ + (entry.isEmpty() ? QString() : u'.' + entry) +
                             QStringLiteral(".Problem"));
        styleProblemLabel(label);
    }
    return label;
}

void CoachingPage::show(const CoachingSection& values, const ProblemNotices* notices)
{
    shown_ = values;
    posted_.clear();
    if (notices) {
        for (const Notice& n : notices->about(section_)) {
            // A problem of an entry that has no field of its own is the page's.
            const QString entry = labels_.contains(n.entry) ? n.entry : QString();
            posted_[entry] << n.text;
        }
    }
    switch_->setChecked(values.on);
    showValues(values);
    // Every label is refreshed, not just those with a notice, so texts of the values shown before
    // disappear.
    for (auto it = labels_.cbegin(); it != labels_.cend(); ++it)
        refresh(it.key());
}

CoachingSection CoachingPage::store() const
{
    // Starting from the section as shown carries entries without a field through unchanged.
    CoachingSection values = shown_;
    values.on = switch_->isChecked();
    storeValues(values);
    return values;
}

void CoachingPage::setLiveProblem(const QString& entry, const QString& text)
{
    if (live_.value(entry) == text)
        return;
    live_[entry] = text;
    refresh(entry);
}

void CoachingPage::edited(const QString& entry)
{
    if (posted_.remove(entry) > 0)
        refresh(entry);
}

QString CoachingPage::problemText(const QString& entry) const
{
    QStringList lines;
    if (const QString live = live_.value(entry); !live.isEmpty())
        lines << live;
    // With live "A" and posted "A" and "B" the label reads "A", then "B": the same text is not
    // said twice.
    for (const QString& text : posted_.value(entry))
        if (!lines.contains(text))
            lines << text;
    return lines.join(u'\n');
}

void CoachingPage::refresh(const QString& entry)
{
    QLabel* label = problemLabel(entry);
    const QString text = problemText(entry);
    label->setText(text);
    label->setToolTip(text);
    label->setVisible(!text.isEmpty());
}
