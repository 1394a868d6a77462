/*
 * Gets the player from the sound module, warning only of the first failure.
 */
#include "sounds/CuePlayer.h"

#include "sounds/SoundModule.h"

std::unique_ptr<CuePlayer> makeCuePlayer()
{
    QString error;
    std::unique_ptr<CuePlayer> player = loadSoundModulePlayer(soundModuleFolders(), &error);
    // Kept between calls, so later failures return null without a warning.
    static bool told = false;
    if (!player && !told)
        qWarning("Tavik: sounds: the sound player cannot be loaded (%s); the cues are off.",
                 qPrintable(error));
    told = told || !player;
    return player;
}
