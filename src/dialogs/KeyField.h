#pragma once

#include <QKeySequenceEdit>

// A field that records one key combination: press it and it is set, the keypad's keys as
// keypad keys ("Num+5"), which the hotkeys tell from the others. Esc or the clear button
// empties it; Tab and Shift+Tab move on to the next field as in any form, so neither is ever
// recorded (neither would make a hotkey that leaves the game alone).
class KeyField : public QKeySequenceEdit
{
    Q_OBJECT
public:
    explicit KeyField(QWidget* parent = nullptr);

    // The key as the settings file writes it ("Ctrl+Alt+1"), empty when none.
    QString keyText() const;
    // Shows a key written in the settings file; false, and the field empty, when the text is
    // not one key combination.
    bool setKeyText(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
