#pragma once

#include "sounds/Cue.h"

#include <QMap>
#include <QString>
#include <functional>

class ProblemNotices;
namespace platform
{
class DialogService;
}

// What the "Coaching ..." dialog reaches of the running program and of the desktop. The main
// window gives its own; tests give doubles.
struct CoachingServices {
    platform::DialogService& dialogs;
    QString settingsPath;
    // The problems posted this run; may be null.
    const ProblemNotices* notices = nullptr;
    // Reads the additions' sections again and applies them, as at start-up.
    std::function<void()> apply;
    // Whether an audio device is there now, looked for again.
    std::function<bool()> audioDevice;
    // Plays a cue from a file (empty: the built-in one) at a volume of 0 to 100; the reason
    // when it cannot.
    std::function<QString(Cue, const QString&, int)> testCue;
    // The match logs' folder, and the way to show a folder in the desktop's file manager.
    QString logFolder;
    std::function<void(const QString& folder)> openFolder;
    // Whether this build serves the team view at all, and the address the running program
    // serves the board at now (empty while it does not).
    bool teamViewBuilt = false;
    std::function<QString()> teamViewAddress;
    // Where the desktop binds the hotkeys (its portal), the key it gives each entry in use, in
    // its own words, by entry name ("Item.RA"), empty for one it has given no key; nothing where
    // the program takes the keys itself.
    std::function<QMap<QString, QString>()> desktopKeys;
};
