#pragma once

#include "dialogs/CoachingPage.h"

struct CoachingServices;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The team view: on/off, the port, who may open the board (this computer, or the local network
// with the token), the token with a button that makes a new one, and the address the running
// program serves the board at now with a button that copies it. A build without the team view
// says so and leaves every field disabled.
class CoachingTeamViewPage : public CoachingPage
{
    Q_OBJECT
public:
    CoachingTeamViewPage(const CoachingServices& services, QWidget* parent = nullptr);

    QSpinBox* portBox() const { return port_; }
    QComboBox* listenBox() const { return listen_; }
    QLineEdit* tokenField() const { return token_; }
    QPushButton* newTokenButton() const { return newToken_; }
    QLineEdit* addressField() const { return address_; }
    QPushButton* copyButton() const { return copy_; }

    void opened() override;

protected:
    void showValues(const CoachingSection& values) override;
    void storeValues(CoachingSection& values) const override;

private:
    const CoachingServices& services_;
    QSpinBox* port_;
    QComboBox* listen_;
    QLineEdit* token_;
    QPushButton* newToken_;
    QLineEdit* address_;
    QPushButton* copy_;
    bool portEdited_ = false; // the port was changed here since the file's was shown
};
