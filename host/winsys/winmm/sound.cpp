// PlaySoundA: a WAVE resource played by the backend.

#include "../winsys.h"
#include "../backend.h"

// Only sounds from the resources are played; any other request, or a
// resource that is not there, stops the sound that plays.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags)
{
    winsys::Backend& backend = winsys::TheBackend();
    if (!sound || (flags & SND_RESOURCE) != SND_RESOURCE) {
        backend.PlayWave(nullptr, 0, false);
        return sound == nullptr;
    }
    HRSRC found = FindResourceA(module, sound, "WAVE");
    const void* wave = found ? LockResource(LoadResource(module, found)) : nullptr;
    if (!wave) {
        backend.PlayWave(nullptr, 0, false);
        return FALSE;
    }
    backend.PlayWave(static_cast<const uint8_t*>(wave), SizeofResource(module, found), flags & SND_LOOP);
    return TRUE;
}
