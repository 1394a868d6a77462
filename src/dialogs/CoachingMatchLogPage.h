#pragma once

#include "dialogs/CoachingPage.h"

struct CoachingServices;
class QLineEdit;
class QPushButton;

// The match log: on/off, the folder its files go to (the settings file's "logs" beside it, the
// data folder for an installed copy) and a button that opens it in the file manager.
class CoachingMatchLogPage : public CoachingPage
{
    Q_OBJECT
public:
    CoachingMatchLogPage(const CoachingServices& services, QWidget* parent = nullptr);

    QPushButton* openButton() const { return open_; }

protected:
    void showValues(const CoachingSection&) override {}
    void storeValues(CoachingSection&) const override {}

private:
    const CoachingServices& services_;
    QLineEdit* folder_;
    QPushButton* open_;
};
