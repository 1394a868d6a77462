#pragma once

#include <QString>

// Why a coach's sound file cannot be a cue, in words for a message; empty when it can: a RIFF
// WAVE file of plain PCM samples of 8, 16, 24 or 32 bits (what Qt's decoder plays) that holds
// some sound and is not larger than MaxCueFileBytes.
QString wavProblem(const QString& path);

// A cue is a short sound; a larger file is refused rather than held in memory.
constexpr qint64 MaxCueFileBytes = qint64(16) * 1024 * 1024;
