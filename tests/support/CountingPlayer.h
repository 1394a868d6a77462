#pragma once

#include "app/Services.h"
#include "sounds/CuePlayer.h"

#include <algorithm>
#include <memory>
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

// The program's services, with a player that counts into plays.
inline Services countingCues(std::vector<Cue>& plays)
{
    Services services = programServices();
    services.makeCuePlayer = [&plays] { return std::make_unique<CountingPlayer>(plays); };
    return services;
}

// How many times the cue was played.
inline int countOf(const std::vector<Cue>& plays, Cue cue)
{
    return int(std::count(plays.begin(), plays.end(), cue));
}
