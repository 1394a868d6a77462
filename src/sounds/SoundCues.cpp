#include "sounds/SoundCues.h"

#include "clock/Scheduler.h"
#include "ini/IniProfile.h"
#include "platform/Dialogs.h"
#include "platform/SettingsLocation.h"
#include "sounds/CuePlayer.h"
#include "sounds/SoundSettings.h"
#include "sounds/WavCheck.h"

#include <QDir>
#include <chrono>
#include <cstdio>
#include <limits>

namespace
{
// Rows whose countdowns were resumed together tick together: their cues of one moment are
// heard as one.
constexpr std::int64_t SameMomentMs = 50;
} // namespace

SoundCues::SoundCues(platform::Scheduler& clock, platform::DialogService& dialogs,
                     CuePlayerFactory makePlayer, QWidget* parent)
    : clock_(clock), dialogs_(dialogs), parent_(parent), makePlayer_(std::move(makePlayer)),
      // For the end-to-end check of the cues' timing: each cue is written to standard error
      // with the wall-clock time at which it was played.
      trace_(qEnvironmentVariableIsSet("TAVIK_CUE_TRACE"))
{
    lastPlayed_.fill(std::numeric_limits<std::int64_t>::min() / 2);
}

SoundCues::~SoundCues() = default;

void SoundCues::readSettings(const platform::ProfileFile& file)
{
    const SoundSettings settings = readSoundSettings(file, platform::settingsFolder());
    QStringList problems = settings.problems;
    active_ = false;
    if (!settings.enabled) {
        player_.reset();
        report(problems);
        return;
    }
    if (!player_)
        player_ = makePlayer_();
    if (!player_) {
        report(problems);
        return;
    }
    if (!player_->hasOutput()) {
        // Never a box: the cues are a help, and the device may come back with the next reading.
        problems_.notify(parent_, {QStringLiteral("no audio device found; the cues are off.")});
        report(problems);
        return;
    }
    for (Cue cue : AllCues) {
        QString source = settings.files[cueIndex(cue)];
        if (!source.isEmpty()) {
            if (const QString why = wavProblem(source); !why.isEmpty()) {
                problems << QStringLiteral("%1=%2: %3; the built-in cue plays instead.")
                                .arg(cueKey(cue), QDir::toNativeSeparators(source), why);
                source.clear();
            }
        }
        player_->load(cue, source.isEmpty() ? builtInCue(cue) : source);
    }
    player_->setVolume(volumeGain(settings.volume));
    active_ = true;
    report(problems);
}

bool SoundCues::audioDevice()
{
    if (!tester_)
        tester_ = makePlayer_();
    return tester_ && tester_->hasOutput();
}

QString SoundCues::testCue(Cue cue, const QString& file, int volume)
{
    if (!audioDevice())
        return tester_ ? QStringLiteral("no audio device found")
                       : QStringLiteral("the sound module cannot be loaded");
    if (!file.isEmpty())
        if (QString why = wavProblem(file); !why.isEmpty())
            return why;
    tester_->load(cue, file.isEmpty() ? builtInCue(cue) : file);
    tester_->setVolume(volumeGain(volume));
    tester_->play(cue);
    return QString();
}

void SoundCues::play(Cue cue)
{
    if (!active_)
        return;
    std::int64_t& last = lastPlayed_[cueIndex(cue)];
    const std::int64_t now = clock_.now();
    if (now - last < SameMomentMs)
        return;
    last = now;
    // The wall-clock time of the trace is taken before the cue starts.
    const auto at =
        trace_ ? std::chrono::system_clock::now() : std::chrono::system_clock::time_point();
    player_->play(cue);
    if (trace_) {
        const long long us =
            std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
        std::fprintf(stderr, "tavik-cue %s %lld.%06lld\n", qPrintable(cueName(cue)), us / 1000000,
                     us % 1000000);
    }
}

void SoundCues::report(const QStringList& problems)
{
    problems_.report(dialogs_, parent_, problems);
}
