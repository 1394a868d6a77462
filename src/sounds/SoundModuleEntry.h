#pragma once

#include <QtGlobal>

// The one function the sound module exports: it makes the player of the cues, which the
// program then owns. The program looks it up by its name as text.
#define TAVIK_SOUND_MODULE_ENTRY tavikMakeCuePlayer
#define TAVIK_SOUND_MODULE_ENTRY_NAME QT_STRINGIFY(TAVIK_SOUND_MODULE_ENTRY)
