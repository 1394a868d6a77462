#pragma once

#include "dialogs/CoachingPage.h"
#include "sounds/Cue.h"

#include <array>

struct CoachingServices;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

// The sound cues: on/off, the volume (a slider and its number), and for each cue the WAV file
// of the coach's own or the built-in sound, with a button that plays it now. A file that
// cannot be played is said beside it as soon as it is chosen; "no audio device" is said on
// the page, looked for again each time the page comes into view.
class CoachingSoundsPage : public CoachingPage
{
    Q_OBJECT
public:
    CoachingSoundsPage(const CoachingServices& services, QWidget* parent = nullptr);

    void opened() override;

    QSlider* volumeSlider() const { return slider_; }
    QSpinBox* volumeNumber() const { return number_; }
    QLineEdit* fileOf(Cue cue) const { return files_[cueIndex(cue)]; }
    QPushButton* testOf(Cue cue) const { return tests_[cueIndex(cue)]; }
    // Sets a cue's file as the chooser does; empty: the built-in sound.
    void chooseFile(Cue cue, const QString& path);

protected:
    void showValues(const CoachingSection& values) override;
    void storeValues(CoachingSection& values) const override;

private:
    void checkFile(Cue cue);
    void checkDevice();

    const CoachingServices& services_;
    QSlider* slider_;
    QSpinBox* number_;
    std::array<QLineEdit*, AllCues.size()> files_{};
    std::array<QPushButton*, AllCues.size()> tests_{};
    int shownVolume_ = 100; // the volume the box showed for the file's value
};
