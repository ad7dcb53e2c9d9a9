// A WAVE file played through ALSA on a thread of its own, once or in a
// loop, for a backend's PlayWave. Nothing here ever makes the caller wait
// on the sound device: the device is opened without blocking on the
// player's thread, and a device that is missing, busy or goes away is
// silence. A loop repeats the samples with no gap: the frames are written
// as one continuous stream.
#pragma once

#include "../sound.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace winsys {

struct WavePlayback;  // what the thread plays, and the flags it shares

// The ALSA device of the sound: AOKIRI_ALSA_DEVICE, else "default" (which
// desktops route to PulseAudio or PipeWire). Any PCM name ALSA knows, such
// as "null" or "file:'/tmp/out.wav',wav".
std::string ChosenAlsaDevice();

class WavePlayer final : public Sound {
public:
    WavePlayer();  // on ChosenAlsaDevice(), read now
    explicit WavePlayer(std::string device);
    ~WavePlayer() override;  // stops
    WavePlayer(const WavePlayer&) = delete;
    WavePlayer& operator=(const WavePlayer&) = delete;

    // Stops what plays and plays the WAVE file's samples, which are copied;
    // bytes that are not a WAVE file this can play (wave_file.h) only stop
    // the sound. Returns at once.
    void Play(const uint8_t* wave, size_t size, bool loop) override;
    // Returns once the sound is silent and its thread has ended, or after a
    // quarter of a second at most: a thread held up by the device is left
    // to end by itself, and never plays again.
    void Stop() override;
    // Whether the thread still plays, or is still trying to open the
    // device. False once the sound has ended, failed or been stopped.
    bool IsPlaying() const;

private:
    std::string device_;
    std::shared_ptr<WavePlayback> playback_;  // with its thread, while one runs
    pthread_t thread_{};
};

}  // namespace winsys
