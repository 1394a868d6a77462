/*
 * Turns clicks on five small buttons into steps on the match clock. The panel keeps no time of its
 * own: each step parses the label's text to seconds, adds or subtracts, and writes the formatted
 * result straight back. Showing and hiding the panel also switches its Escape shortcut on and off.
 */
#include "timing/TunePanel.h"

#include "controls/Controls.h"
#include "controls/Twips.h"
#include "core/TimeText.h"

#include <QPushButton>
#include <QShortcut>
#include <algorithm>

TunePanel::TunePanel(QWidget* parent, platform::Label& lblMatchTimer)
    : QFrame(parent), clock_(lblMatchTimer)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setAutoFillBackground(true);
    auto makeButton = [this](const QString& caption, int left, int top, int width, int height) {
        auto* b = new QPushButton(caption, this);
        // Without focus of their own, the buttons leave the keyboard focus where it was when
        // clicked.
        b->setFocusPolicy(Qt::NoFocus);
        QFont f = b->font();
        f.setPointSizeF(7.5);
        b->setFont(f);
        platform::placeTwips(b, left, top, width, height);
        return b;
    };
    cmdMinPlus_ = makeButton(QStringLiteral("+"), 0, 0, 300, 195);
    cmdMinMoins_ = makeButton(QStringLiteral("-"), 0, 200, 300, 195);
    cmdSecPlus_ = makeButton(QStringLiteral("+"), 300, 0, 300, 195);
    cmdSecMoins_ = makeButton(QStringLiteral("-"), 300, 200, 300, 195);
    cmdCloseTune_ = makeButton(QStringLiteral("OK"), 0, 420, 600, 255);
    connect(cmdMinPlus_, &QPushButton::clicked, this, &TunePanel::cmdMinPlus_Click);
    connect(cmdMinMoins_, &QPushButton::clicked, this, &TunePanel::cmdMinMoins_Click);
    connect(cmdSecPlus_, &QPushButton::clicked, this, &TunePanel::cmdSecPlus_Click);
    connect(cmdSecMoins_, &QPushButton::clicked, this, &TunePanel::cmdSecMoins_Click);
    connect(cmdCloseTune_, &QPushButton::clicked, this, &TunePanel::cmdCloseTune_Click);

    // "OK" is the window's cancel button while the panel is shown.
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), parent);
    escape_->setContext(Qt::WindowShortcut);
    // The shortcut belongs to the parent and reaches the whole window, so it stays off until
    // showEvent; otherwise a closed panel would still claim Escape.
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, cmdCloseTune_, &QPushButton::click);
    // An explicit hide keeps Qt from showing this child together with its parent.
    hide();
}

void TunePanel::showEvent(QShowEvent* event)
{
    escape_->setEnabled(true);
    QFrame::showEvent(event);
}

void TunePanel::hideEvent(QHideEvent* event)
{
    escape_->setEnabled(false);
    QFrame::hideEvent(event);
}

void TunePanel::addSeconds(int seconds)
{
    constexpr double Largest = 32767; // 546:07, the largest time value
    const double s = Secondes(clock_.text());
    // A step past the largest time value stops there; at it (or beyond, typed by hand) the
    // button does nothing.
    if (s >= Largest)
        return;
    // The sum is capped, not refused: 32750 plus 60 would be 32810 and becomes 32767.
    clock_.setText(Minutes(toTimeValue(std::min(s + seconds, Largest))));
}

void TunePanel::subtractSeconds(int seconds)
{
    const double s = Secondes(clock_.text()) - seconds;
    // A step that would reach zero or less is dropped whole: 45 seconds less a minute stays 45,
    // and 1 less 1 stays 1.
    if (s > 0)
        clock_.setText(Minutes(toTimeValue(s)));
}
