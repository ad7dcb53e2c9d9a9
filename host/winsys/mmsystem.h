// winmm of the layer (winmm/): sounds. See winsys.h.
#pragma once

#include "types.h"

extern "C" {

// ---- Sound ---------------------------------------------------------------
//
// PlaySoundA plays a WAVE resource of the executable; SND_ASYNC returns at
// once, SND_LOOP repeats it until another sound or the end of the process.
// A sound that cannot be played is silence, never a wait.
#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_LOOP 0x0008
#define SND_RESOURCE 0x00040004L
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);

}  // extern "C"
