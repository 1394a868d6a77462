#pragma once

#include <QString>
#include <array>

// The moments a coach can hear.
enum class Cue {
    RowLastSeconds, // a row's countdown enters its last seconds
    RowBack,        // a row's countdown reaches zero: the item is back
    MatchLastMinute,
    MatchEnd,
    HotkeyRefused, // a row's hotkey while the match clock is not running: nothing was timed
};

constexpr std::array<Cue, 5> AllCues = {Cue::RowLastSeconds, Cue::RowBack, Cue::MatchLastMinute,
                                        Cue::MatchEnd, Cue::HotkeyRefused};

constexpr std::size_t cueIndex(Cue cue)
{
    return static_cast<std::size_t>(cue);
}

// The key of section "Sounds" that names the coach's WAV file for the cue.
QString cueKey(Cue cue);
// The built-in sound of the cue, a resource path.
QString builtInCue(Cue cue);
// A short name for traces: "last-seconds", "back", "last-minute", "match-end", "refused".
QString cueName(Cue cue);
