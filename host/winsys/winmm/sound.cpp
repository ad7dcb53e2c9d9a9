// PlaySoundA: a WAVE resource played by the sound device (sound.h).

#include "../winsys.h"
#include "../sound.h"

// Only sounds from the resources are played; any other request, or a
// resource that is not there, stops the sound that plays.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags)
{
    winsys::Sound& device = winsys::TheSound();
    if (!sound || (flags & SND_RESOURCE) != SND_RESOURCE) {
        device.Stop();
        return sound == nullptr;
    }
    HRSRC found = FindResourceA(module, sound, "WAVE");
    const void* wave = found ? LockResource(LoadResource(module, found)) : nullptr;
    if (!wave) {
        device.Stop();
        return FALSE;
    }
    device.Play(static_cast<const uint8_t*>(wave), SizeofResource(module, found), flags & SND_LOOP);
    return TRUE;
}

void winsys::StopSound()
{
    if (Sound* device = ChosenSound()) device->Stop();
}
