#pragma once

#include <QString>
#include <array>

// The four moments a coach can hear.
enum class Cue {
    RowLastSeconds, // a row's countdown enters its last seconds
    RowBack,        // a row's countdown reaches zero: the item is back
    MatchLastMinute,
    MatchEnd,
};

constexpr std::array<Cue, 4> AllCues = {Cue::RowLastSeconds, Cue::RowBack, Cue::MatchLastMinute,
                                        Cue::MatchEnd};

constexpr std::size_t cueIndex(Cue cue)
{
    return static_cast<std::size_t>(cue);
}

// The key of section "Sounds" that names the coach's WAV file for the cue.
QString cueKey(Cue cue);
// The built-in sound of the cue, a resource path.
QString builtInCue(Cue cue);
// A short name for traces: "last-seconds", "back", "last-minute", "match-end".
QString cueName(Cue cue);
