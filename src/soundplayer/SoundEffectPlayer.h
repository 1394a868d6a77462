#pragma once

#include "sounds/CuePlayer.h"

#include <QObject>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <array>
#include <memory>
#include <vector>

class QSoundEffect;

// Plays the cues through Qt Multimedia's QSoundEffect. Each cue keeps one effect loaded and
// ready; a play hands that effect its one play and loads the next from Qt's sample cache, so
// the file is read once. A fresh effect per play is what keeps the start prompt: one effect
// played again and again opens its audio stream with a shorter buffer each time (Qt 6.4 on
// PulseAudio), until the stream underruns and cues come late or not at all.
//
// Qt never reads a coach's file: it gets a plain copy of the checked sound (plainWav), kept in
// a folder of the player's own. Qt 6.4 loads samples on a thread that runs until every sample
// asked for is loaded, and the release of an effect's sample waits for that thread to end; a
// file its loader stalls on (cut short, or with a large chunk before the sound) left the thread
// running for good, and the next effect deleted froze the window and the exit. A plain copy
// always loads to its end.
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
        QString source; // as the program named it: a built-in cue or a coach's file
        QUrl url;       // what Qt loads: the built-in cue or the file's plain copy
        QSoundEffect* ready = nullptr;
    };
    QUrl playableUrl(Cue cue, const QString& source);
    QSoundEffect* prepare(Cue cue);
    void fallBack(Cue cue, QSoundEffect* failed);
    void tellUnplayable(const QString& source, const QString& why);

    std::array<Loaded, AllCues.size()> cues_;
    std::vector<QSoundEffect*> played_;
    QSet<QString> failedSources_;
    // Made with the first copy; readable and writable by this user alone.
    std::unique_ptr<QTemporaryDir> copies_;
    int copiesMade_ = 0;
    double gain_ = 1.0;
};
