// The seam between winmm's PlaySoundA and a sound device, apart from the
// display backend's (backend.h), as SDL keeps its audio drivers apart from
// its video drivers: ALSA beside a display (alsa/), a recorder beside the
// headless screen, for tests (headless.h). Chosen once, with the display
// backend; stopped by winmm/ when the process ends.
#pragma once

#include <cstddef>
#include <cstdint>

namespace winsys {

class Sound {
public:
    virtual ~Sound() = default;
    // Plays a WAVE file's bytes in the background, once or in a loop, in
    // place of whatever played before. Returns at once.
    virtual void Play(const uint8_t* wave, size_t size, bool loop) = 0;
    virtual void Stop() = 0;
};

// The sound device of this process, chosen on first use for the display
// backend that runs (which it chooses, when none runs yet).
Sound& TheSound();
// The device if one has been chosen yet, else null.
Sound* ChosenSound();

// Stops the sound, if any plays, as the process ends (winmm/sound.cpp).
void StopSound();

}  // namespace winsys
