#pragma once

#include "sounds/CuePlayer.h"

#include <QObject>
#include <QSet>
#include <QUrl>
#include <array>
#include <vector>

class QSoundEffect;

// Plays the cues through Qt Multimedia's QSoundEffect. Each cue keeps one effect loaded and
// ready; a play hands that effect its one play and loads the next from Qt's sample cache, so
// the file is read once. A fresh effect per play is what keeps the start prompt: one effect
// played again and again opens its audio stream with a shorter buffer each time (Qt 6.4 on
// PulseAudio), until the stream underruns and cues come late or not at all.
class SoundEffectPlayer : public QObject, public CuePlayer
{
    Q_OBJECT
public:
    SoundEffectPlayer();
    ~SoundEffectPlayer() override;

    bool hasOutput() override;
    void load(Cue cue, const QString& source) override;
    void setVolume(double gain) override;
    void play(Cue cue) override;

private:
    struct Loaded {
        QUrl source;
        QSoundEffect* ready = nullptr;
    };
    QSoundEffect* prepare(Cue cue);
    void fallBack(Cue cue, QSoundEffect* failed);

    std::array<Loaded, AllCues.size()> cues_;
    std::vector<QSoundEffect*> played_;
    QSet<QUrl> failedSources_;
    double gain_ = 1.0;
};
