// Playing a WAVE file's samples through ALSA on a thread of its own. The
// thread owns the device from open to close (an ALSA handle is not shared
// between threads); the caller's thread only starts it and asks it to stop.

#include "wave_player.h"

#include "../kernel/faults.h"
#include "../library_calls.h"
#include "../winmm/wave_file.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace winsys {

struct WavePlayback {
    std::string device;
    WaveFormat format;
    std::vector<uint8_t> frames;  // whole frames only
    size_t frameCount = 0;
    bool loop = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    // Told when the thread ends, so that Stop waits on the steady clock
    // (a join with a deadline reads the wall clock, which may be set back).
    std::mutex endedLock;
    std::condition_variable endedChanged;
};

namespace {

using Clock = std::chrono::steady_clock;

#define ALSA_CALLS(CALL)                                                                                  \
    CALL(snd_lib_error_set_handler) CALL(snd_pcm_open) CALL(snd_pcm_set_params) CALL(snd_pcm_get_params) \
    CALL(snd_pcm_writei) CALL(snd_pcm_wait) CALL(snd_pcm_recover) CALL(snd_pcm_state) CALL(snd_pcm_start) \
    CALL(snd_pcm_delay) CALL(snd_pcm_drop) CALL(snd_pcm_close) CALL(snd_pcm_resume) CALL(snd_pcm_prepare)

struct AlsaCalls {
    ALSA_CALLS(WINSYS_CALL_SLOT)
};

// ALSA, loaded with the first sound; null where it is not installed, which
// means silence.
const AlsaCalls* Alsa()
{
    return LoadCalls<AlsaCalls>("libasound.so.2", [](LibraryBinder& binder, AlsaCalls& calls) { ALSA_CALLS(WINSYS_BIND_CALL) });
}

// The device's buffer: room for a thread that is scheduled late.
constexpr unsigned LATENCY_US = 200000;
// The longest the thread waits before it looks at the stop flag again.
constexpr int WAIT_MS = 20;
// The longest Stop waits for the thread before it leaves it behind.
constexpr long STOP_WAIT_MS = 250;
// The longest a sound that is not looped is given to play out at its end.
constexpr uint32_t PLAY_OUT_SECONDS = 2;

void SleepMs(int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int64_t MicrosecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

// A device that never says it is full (ALSA's null device and the file
// plugin on it) takes frames as fast as they come; such a device is held
// to the clock, at most a buffer ahead of it, so that the thread does not
// spin. A device that has once said it is full keeps the pace itself.
class ClockPace {
public:
    ClockPace(uint32_t rate, snd_pcm_uframes_t buffer) : rate_(rate), buffer_(buffer), start_(Clock::now()) {}

    void Wrote(snd_pcm_uframes_t frames) { written_ += frames; }
    void DeviceWasFull() { deviceKeepsPace_ = true; }

    // How long to wait before writing more: 0 for now, at most WAIT_MS.
    int64_t WaitMs() const
    {
        if (deviceKeepsPace_) return 0;
        const uint64_t played = static_cast<uint64_t>(MicrosecondsSince(start_)) * rate_ / 1000000;
        const uint64_t allowed = played + buffer_;
        if (written_ <= allowed) return 0;
        const uint64_t ms = ((written_ - allowed) * 1000 + rate_ - 1) / rate_;
        return static_cast<int64_t>(std::min<uint64_t>(ms, WAIT_MS));
    }

private:
    uint64_t rate_;
    uint64_t buffer_;
    Clock::time_point start_;
    uint64_t written_ = 0;
    bool deviceKeepsPace_ = false;
};

// A missing device is an ordinary case here, met with silence: ALSA would
// also report it on stderr.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaMessages()
{
    static const bool silenced = (Alsa()->snd_lib_error_set_handler(IgnoreAlsaMessage), true);
    (void)silenced;
}

// The device, set up for the format; null when it cannot be had now.
snd_pcm_t* OpenDevice(const std::string& name, const WaveFormat& format)
{
    snd_pcm_t* pcm = nullptr;
    if (Alsa()->snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
    const snd_pcm_format_t sampleFormat = format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if (Alsa()->snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels, format.rate, 1,
                           LATENCY_US) < 0) {
        Alsa()->snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

// The device after a system suspend: resumed where it can be, else made
// ready again. Resuming may take a while; the player may stop meanwhile.
bool Resumed(snd_pcm_t* pcm, const WavePlayback& playback)
{
    int result;
    while ((result = Alsa()->snd_pcm_resume(pcm)) == -EAGAIN && !playback.stop) SleepMs(WAIT_MS);
    return result == 0 || Alsa()->snd_pcm_prepare(pcm) == 0;
}

// An underrun and a suspend are recovered from; any other error means the
// device has gone, and the sound ends.
bool Recovered(snd_pcm_t* pcm, long error, const WavePlayback& playback)
{
    if (error == -ESTRPIPE) return Resumed(pcm, playback);
    return error == -EPIPE && Alsa()->snd_pcm_recover(pcm, static_cast<int>(error), 1) == 0;
}

// Writes the frames a period at a time, from the first again after the
// last when looping, until the sound ends, the player stops or the device
// fails. True when the last frame of a sound that is not looped was written.
bool WriteFrames(snd_pcm_t* pcm, WavePlayback& playback)
{
    snd_pcm_uframes_t buffer = 0, period = 0;
    if (Alsa()->snd_pcm_get_params(pcm, &buffer, &period) < 0 || period == 0) return false;
    const size_t frameBytes = playback.format.bytesPerFrame;
    ClockPace pace(playback.format.rate, buffer);
    size_t at = 0;
    while (!playback.stop) {
        if (at == playback.frameCount) {
            if (!playback.loop) return true;
            at = 0;
        }
        if (const int64_t ms = pace.WaitMs()) {
            SleepMs(ms);
            continue;
        }
        const snd_pcm_uframes_t count = std::min<size_t>(period, playback.frameCount - at);
        const snd_pcm_sframes_t written = Alsa()->snd_pcm_writei(pcm, &playback.frames[at * frameBytes], count);
        if (written > 0) {
            at += static_cast<size_t>(written);
            pace.Wrote(static_cast<snd_pcm_uframes_t>(written));
        } else if (written == 0 || written == -EAGAIN) {
            pace.DeviceWasFull();
            const int ready = Alsa()->snd_pcm_wait(pcm, WAIT_MS);
            if (ready < 0 && !Recovered(pcm, ready, playback)) return false;
        } else if (!Recovered(pcm, written, playback)) {
            return false;
        }
    }
    return false;
}

// The frames still queued play out, unless the player stops first. The
// device may not have started yet: a sound shorter than its buffer.
void PlayOut(snd_pcm_t* pcm, const WavePlayback& playback)
{
    if (Alsa()->snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED && Alsa()->snd_pcm_start(pcm) < 0) return;
    snd_pcm_sframes_t queued = 0;
    if (Alsa()->snd_pcm_delay(pcm, &queued) < 0 || queued <= 0) return;
    const uint64_t longest = uint64_t{playback.format.rate} * PLAY_OUT_SECONDS;
    const uint64_t frames = std::min<uint64_t>(static_cast<uint64_t>(queued), longest);
    const int64_t totalMs = static_cast<int64_t>(frames * 1000 / playback.format.rate);
    const Clock::time_point start = Clock::now();
    while (!playback.stop) {
        const int64_t left = totalMs - MicrosecondsSince(start) / 1000;
        if (left <= 0) return;
        SleepMs(std::min<int64_t>(left, WAIT_MS));
    }
}

// The thread shares the playback with its player, which may give up
// waiting for it: whichever of the two lets go last frees it.
void* PlayOnThread(void* argument)
{
    const ThreadFaultStack faultStack;
    const std::unique_ptr<std::shared_ptr<WavePlayback>> shared(static_cast<std::shared_ptr<WavePlayback>*>(argument));
    WavePlayback& playback = **shared;
    if (snd_pcm_t* pcm = OpenDevice(playback.device, playback.format)) {
        if (WriteFrames(pcm, playback)) PlayOut(pcm, playback);
        Alsa()->snd_pcm_drop(pcm);
        Alsa()->snd_pcm_close(pcm);
    }
    {
        const std::lock_guard<std::mutex> hold(playback.endedLock);
        playback.ended = true;
    }
    playback.endedChanged.notify_all();
    return nullptr;
}

}  // namespace

std::string ChosenAlsaDevice()
{
    const char* named = std::getenv("AOKIRI_ALSA_DEVICE");
    return named && *named ? named : "default";
}

WavePlayer::WavePlayer() : device_(ChosenAlsaDevice()) {}

WavePlayer::WavePlayer(std::string device) : device_(std::move(device)) {}

WavePlayer::~WavePlayer() { Stop(); }

void WavePlayer::Play(const uint8_t* wave, size_t size, bool loop)
{
    Stop();
    WaveData data;
    if (!ReadWaveFile(wave, size, data) || !Alsa()) return;
    auto playback = std::make_shared<WavePlayback>();
    playback->device = device_;
    playback->format = data.format;
    playback->frameCount = data.size / data.format.bytesPerFrame;
    playback->frames.assign(data.samples, data.samples + playback->frameCount * data.format.bytesPerFrame);
    playback->loop = loop;
    SilenceAlsaMessages();
    // Without a thread there is no sound, which is all that fails.
    auto forThread = std::make_unique<std::shared_ptr<WavePlayback>>(playback);
    if (pthread_create(&thread_, nullptr, PlayOnThread, forThread.get()) != 0) return;
    forThread.release();
    playback_ = std::move(playback);
}

void WavePlayer::Stop()
{
    if (!playback_) return;
    playback_->stop = true;
    // A device that hangs in a call (a sound server that stopped answering)
    // keeps its thread: the thread is left to end on its own.
    std::unique_lock<std::mutex> hold(playback_->endedLock);
    const bool ended = playback_->endedChanged.wait_for(hold, std::chrono::milliseconds(STOP_WAIT_MS),
                                                        [this] { return playback_->ended.load(); });
    hold.unlock();
    if (ended) pthread_join(thread_, nullptr);
    else pthread_detach(thread_);
    playback_.reset();
}

bool WavePlayer::IsPlaying() const { return playback_ && !playback_->ended; }

}  // namespace winsys
