#pragma once

#include "sounds/CuePlayer.h"

#include <vector>

// A cue player with an output that keeps the cues the window asks it to play, in order.
class CountingPlayer : public CuePlayer
{
public:
    explicit CountingPlayer(std::vector<Cue>& plays) : plays_(plays) {}
    bool hasOutput() override { return true; }
    void load(Cue, const QString&) override {}
    void setVolume(double) override {}
    void play(Cue cue) override { plays_.push_back(cue); }

private:
    std::vector<Cue>& plays_;
};
