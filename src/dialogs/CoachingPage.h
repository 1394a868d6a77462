#pragma once

#include "dialogs/CoachingValues.h"

#include <QMap>
#include <QString>
#include <QWidget>

class ProblemNotices;
class QCheckBox;
class QLabel;
class QVBoxLayout;

// One page of the "Coaching ..." dialog: an addition's on/off switch above its fields, and
// beside each field what is wrong with it, in words. A page shows one section of the settings
// file (show) and gives it back with the coach's changes (store): a value the coach left as
// it was shown is given back as the file writes it, so an untouched entry keeps its bytes.
//
// A new page derives from this, builds its fields into body(), names the label of each entry's
// problems with problemLabel(), and is added to the dialog's list of pages.
class CoachingPage : public QWidget
{
    Q_OBJECT
public:
    CoachingPage(const QString& section, const QString& switchText, QWidget* parent = nullptr);

    const QString& section() const { return section_; }
    QCheckBox* switchBox() const { return switch_; }

    // Shows the section's values and the problems the running program posted about them.
    void show(const CoachingSection& values, const ProblemNotices* notices);
    // The section as the page holds it now.
    CoachingSection store() const;
    // The page has come into view.
    virtual void opened() {}

    // The text beside an entry's field now, empty when nothing is wrong; "" is the page's own.
    QString problemText(const QString& entry) const;

protected:
    virtual void showValues(const CoachingSection& values) = 0;
    virtual void storeValues(CoachingSection& values) const = 0;

    QVBoxLayout* body() const { return body_; }
    // The section as it was last shown, each value as the file writes it.
    const CoachingSection& shown() const { return shown_; }
    // The label that tells the problems of an entry ("" for the page as a whole).
    QLabel* problemLabel(const QString& entry);
    // What the page finds wrong with an entry as the coach types, shown before what the
    // running program said of it; empty when nothing.
    void setLiveProblem(const QString& entry, const QString& text);
    // The coach changed the entry: what the program said of its old value no longer shows.
    void edited(const QString& entry);

private:
    void refresh(const QString& entry);

    QString section_;
    QCheckBox* switch_;
    QVBoxLayout* body_;
    QMap<QString, QLabel*> labels_;
    QMap<QString, QString> live_;
    // What the program posted, by entry, for the values as shown.
    QMap<QString, QStringList> posted_;
    CoachingSection shown_;
};

// The look of a problem beside its field.
void styleProblemLabel(QLabel* label);
