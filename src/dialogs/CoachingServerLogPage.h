#pragma once

#include "dialogs/CoachingPage.h"

#include <array>
#include <utility>

struct CoachingServices;
class QComboBox;
class QLineEdit;

// The server log: on/off, the game server's log file (typed or chosen), and whether its lines
// start the rows and the match clock.
class CoachingServerLogPage : public CoachingPage
{
    Q_OBJECT
public:
    CoachingServerLogPage(const CoachingServices& services, QWidget* parent = nullptr);

    QLineEdit* fileField() const { return file_; }
    QComboBox* rowsBox() const { return rows_; }
    QComboBox* clockBox() const { return clock_; }

protected:
    void showValues(const CoachingSection& values) override;
    void storeValues(CoachingSection& values) const override;

private:
    QComboBox* addSwitch(const QString& key, const QString& caption);
    // Each switch's box with its entry.
    std::array<std::pair<QComboBox*, QString>, 2> switches() const;

    const CoachingServices& services_;
    QLineEdit* file_;
    QComboBox* rows_;
    QComboBox* clock_;
};
