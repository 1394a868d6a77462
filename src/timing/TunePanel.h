/*
 * Declares a panel whose click handlers either show or hide it, or pass a fixed step of 60 or 1
 * seconds to one of two private methods that rewrite a borrowed label.
 */
#pragma once

#include <QFrame>

class QPushButton;
class QShortcut;
namespace platform
{
class Label;
}

// The small panel under the match clock that corrects it by a minute or a second at a time.
class TunePanel : public QFrame
{
    Q_OBJECT
public:
    TunePanel(QWidget* parent, platform::Label& lblMatchTimer);

    QPushButton* cmdMinPlus() const { return cmdMinPlus_; }
    QPushButton* cmdMinMoins() const { return cmdMinMoins_; }
    QPushButton* cmdSecPlus() const { return cmdSecPlus_; }
    QPushButton* cmdSecMoins() const { return cmdSecMoins_; }
    QPushButton* cmdCloseTune() const { return cmdCloseTune_; }

    void mnuMatchTimerSet_Click() { show(); }
    // Steps reach the clock at once, so closing has nothing to apply and takes nothing back.
    void cmdCloseTune_Click() { hide(); }
    void cmdMinPlus_Click() { addSeconds(60); }
    void cmdSecPlus_Click() { addSeconds(1); }
    void cmdMinMoins_Click() { subtractSeconds(60); }
    void cmdSecMoins_Click() { subtractSeconds(1); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void addSeconds(int seconds);
    void subtractSeconds(int seconds);

    // A reference to the caller's label, which must outlive any click on the panel.
    platform::Label& clock_;
    QPushButton* cmdMinPlus_;
    QPushButton* cmdMinMoins_;
    QPushButton* cmdSecPlus_;
    QPushButton* cmdSecMoins_;
    QPushButton* cmdCloseTune_;
    QShortcut* escape_;
};
