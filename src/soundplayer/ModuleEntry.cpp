// The entry point of the sound module. Qt Multimedia and the audio libraries it pulls in are
// loaded with this module when a coach turns the cues on, so that a start without sounds does
// not load, relocate and initialise some twenty libraries it never uses.
#include "soundplayer/SoundEffectPlayer.h"
#include "sounds/SoundModuleEntry.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT CuePlayer* TAVIK_SOUND_MODULE_ENTRY()
{
    return new SoundEffectPlayer;
}
