#pragma once

#include "matchlog/MatchLog.h"
#include "platform/GlobalHotkeys.h"
#include "platform/OpenWeb.h"
#include "sounds/CuePlayer.h"

// What the main window's subsystems reach outside the program through: the desktop's keys, the
// audio output, the wall clock and the files of the match log, and the browser. The program
// hands in its own (programServices()); tests hand in doubles, so none of them is set for the
// whole process.
struct Services {
    // Made when the settings first name a hotkey.
    platform::GlobalHotkeysFactory makeHotkeys;
    // Made when the sounds are first turned on; null when no player can be had.
    CuePlayerFactory makeCuePlayer;
    LogClock logClock;
    LogOpener openLogFile;
    WebPageOpener openWebPage;
};

// The program's own: the platform's global keys, Qt Multimedia's player from the sound module,
// the system's clock and files, and the desktop's browser.
Services programServices();
