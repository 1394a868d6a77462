#pragma once

#include <QString>

// Writes the match log of every match in a whole server log, for review after the match: the
// real window's rules run on a board of the map given, off the screen, on a clock that jumps
// from one line's second to the next. Each match's CSV goes into the folder given, named as the
// match log names it (by the match's start, from the log's "g_timestamp" where the server
// writes one, and the map). The coach's own settings are neither read nor written: the options
// are the first run's, the match length the server's "timelimit". Returns the exit status.
int replayServerLog(const QString& logPath, const QString& mapPath, const QString& outFolder);
