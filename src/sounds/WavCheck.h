#pragma once

#include <QByteArray>
#include <QString>

// Why a coach's sound file cannot be a cue, in words for a message; empty when it can: a RIFF
// WAVE file of plain PCM samples of 8, 16, 24 or 32 bits (what Qt's decoder plays) that holds
// some sound, holds every byte its header and chunks claim, and is not larger than
// MaxCueFileBytes. The path may name a resource (":/...").
QString wavProblem(const QString& path);

// The sound of a file that wavProblem accepts, written out again as the plainest WAV: the RIFF
// header, a 16-byte format chunk and the sound chunk of the file's whole sample frames, each
// with its true size. Qt's loader can stall for good on a file that is sound by the rules (a
// large chunk between format and sound) or one that changed since it was checked; it is handed
// these bytes instead. Empty when the file is refused, why is then in *problem.
QByteArray plainWav(const QString& path, QString* problem);

// A cue is a short sound; a larger file is refused rather than held in memory.
constexpr qint64 MaxCueFileBytes = qint64(16) * 1024 * 1024;
