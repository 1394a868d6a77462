#pragma once

// The one function the sound module exports: it makes the player of the cues, which the
// program then owns.
#define TAVIK_SOUND_MODULE_ENTRY tavikMakeCuePlayer
#define TAVIK_SOUND_MODULE_ENTRY_NAME "tavikMakeCuePlayer"
// The module's file name without its suffix (".so", ".dll").
#define TAVIK_SOUND_MODULE_NAME "tavik-sound"
