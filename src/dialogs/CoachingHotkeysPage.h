#pragma once

#include "dialogs/CoachingPage.h"

#include <QMap>

class KeyField;
class QLabel;
struct CoachingServices;

// The hotkeys: the match clock's key, the undo key, and for each item of the catalogue a key
// that starts its next row and one that resets it; below them the keys of rows by their
// place on the board (Row1 ... Row20), as the file writes them. A key given to two entries is
// said beside both at once; a key the running program could not take is said as it said it.
// Where the desktop binds the keys and gives another key than the one asked for, or none, its
// key is said beside the field.
class CoachingHotkeysPage : public CoachingPage
{
    Q_OBJECT
public:
    explicit CoachingHotkeysPage(const CoachingServices& services, QWidget* parent = nullptr);

    KeyField* field(const QString& entry) const { return fields_.value(entry); }
    // What is said beside an entry's field of the desktop's key; empty when nothing.
    QString desktopText(const QString& entry) const;

    void opened() override;

protected:
    void showValues(const CoachingSection& values) override;
    void storeValues(CoachingSection& values) const override;

private:
    KeyField* addField(const QString& entry);
    // Says beside every field whose key another field has too.
    void checkTwice();
    void showDesktopKeys();

    const CoachingServices& services_;
    QMap<QString, QLabel*> desktop_;

    QMap<QString, KeyField*> fields_;
    QMap<QString, QString> shownText_;  // each field's key as shown, to tell an untouched one
    QMap<QString, QString> unreadable_; // what the file writes where it is not one key
};
