#pragma once

#include "settings/SectionProblems.h"
#include "sounds/Cue.h"
#include "sounds/CuePlayer.h"
#include "window/TimingObserver.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QWidget;
namespace platform
{
class DialogService;
class ProfileFile;
class Scheduler;
} // namespace platform

// The sound cues of section "Sounds": off until the coach turns them on. A row entering its
// last seconds, a row whose item is back, the match clock's last minute and its end each play
// their cue, the built-in one or the coach's WAV file; so does a row's hotkey that could not
// time its item.
class SoundCues : public TimingObserver
{
public:
    // makePlayer gives the player the first time the sounds are on.
    SoundCues(platform::Scheduler& clock, platform::DialogService& dialogs,
              CuePlayerFactory makePlayer, QWidget* parent);
    ~SoundCues() override;

    // Reads the section from the settings file (read once by the caller) and applies it. The first
    // time the sounds are on, the player is made and the cues loaded; later reads load only the
    // cues whose file changed. A problem with a setting or a file is shown once in a message box;
    // a missing audio device is said once on standard error.
    void readSettings(const platform::ProfileFile& settings);
    // For the coaching dialog: whether there is an audio device now, looked for again (the
    // player is made for it if need be).
    bool audioDevice();
    // Plays the cue's sound now, from the file (empty: the built-in one) at the volume (0 to
    // 100), whether the sounds are on or not, on a player of its own, so the cues in use stay
    // as they are. The reason when it cannot play; empty when it plays.
    QString testCue(Cue cue, const QString& file, int volume);
    // Whether cues are played now.
    bool active() const { return active_; }

    void rowLastSeconds(int) override { play(Cue::RowLastSeconds); }
    void rowBack(int) override { play(Cue::RowBack); }
    void matchLastMinute() override { play(Cue::MatchLastMinute); }
    void matchEnded() override { play(Cue::MatchEnd); }
    // A row's hotkey was pressed while the match clock is not running: the coach, eyes on the
    // game, hears that nothing was timed.
    void hotkeyRefused() { play(Cue::HotkeyRefused); }

private:
    void play(Cue cue);
    void report(const QStringList& problems);

    platform::Scheduler& clock_;
    platform::DialogService& dialogs_;
    QWidget* parent_;
    CuePlayerFactory makePlayer_;
    std::unique_ptr<CuePlayer> player_;
    std::unique_ptr<CuePlayer> tester_;
    bool active_ = false;
    bool trace_ = false;
    SectionProblems problems_{QStringLiteral("Sounds"), QStringLiteral("Sounds"),
                              QStringLiteral("sounds"),
                              QStringLiteral("Some sound settings of %1 are not in use")};
    std::array<std::int64_t, AllCues.size()> lastPlayed_;
};
