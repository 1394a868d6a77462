#pragma once

#include "sounds/Cue.h"

#include <QString>
#include <functional>
#include <memory>

// Plays the cues. The program's player is Qt Multimedia's; tests use a double that records
// what it is asked to play.
class CuePlayer
{
public:
    virtual ~CuePlayer() = default;

    // False when the machine has no audio output to play on.
    virtual bool hasOutput() = 0;
    // Prepares the cue's sound from a WAV file (a local path, or a resource path starting
    // with ":"), so that a later play starts at once.
    virtual void load(Cue cue, const QString& source) = 0;
    // Linear gain, 0 (silent) to 1 (the file as recorded).
    virtual void setVolume(double gain) = 0;
    virtual void play(Cue cue) = 0;
};

using CuePlayerFactory = std::function<std::unique_ptr<CuePlayer>()>;

// The player the program makes when the sounds are first turned on: Qt Multimedia's, from the
// sound module. Null, said once on standard error, when the module cannot be loaded.
std::unique_ptr<CuePlayer> makeCuePlayer();
