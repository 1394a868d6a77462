/*
 * Maps each cue to its settings key, its short name and its built-in sound, whose path is made
 * from the short name.
 */
#include "sounds/Cue.h"

QString cueKey(Cue cue)
{
    switch (cue) {
    case Cue::RowLastSeconds:
        return QStringLiteral("LastSecondsWav");
    case Cue::RowBack:
        return QStringLiteral("BackWav");
    case Cue::MatchLastMinute:
        return QStringLiteral("LastMinuteWav");
    case Cue::MatchEnd:
        return QStringLiteral("MatchEndWav");
    case Cue::HotkeyRefused:
        return QStringLiteral("RefusedWav");
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn of a
    // cue left out.
    return {};
}

QString cueName(Cue cue)
{
    switch (cue) {
    case Cue::RowLastSeconds:
        return QStringLiteral("last-seconds");
    case Cue::RowBack:
        return QStringLiteral("back");
    case Cue::MatchLastMinute:
        return QStringLiteral("last-minute");
    case Cue::MatchEnd:
        return QStringLiteral("match-end");
    case Cue::HotkeyRefused:
        return QStringLiteral("refused");
    }
    return {};
}

QString builtInCue(Cue cue)
{
    // RowBack gives ":/cues/back.wav", so a changed short name needs a renamed resource.
    return QStringLiteral(":/cues/") + cueName(cue) + QStringLiteral(".wav");
}
