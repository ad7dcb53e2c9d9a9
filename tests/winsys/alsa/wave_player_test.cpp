// The Linux layer's sound: WAVE files read from memory, and the player on
// ALSA's null device, on its file plugin (which keeps what is played, to be
// compared with the file), on a device that fails and on one that does not
// exist. Damaged files must be refused, never read beyond their end: each
// case copies its bytes into a heap block of exactly that size, so the
// sanitizer build sees any read beyond it. Waits are bounded loops that
// fail only after a limit far beyond what any run needs.

#include "fault_guard.h"
#include "platform.h"
#include "winsys/winmm/wave_file.h"
#include "winsys/alsa/wave_player.h"

#include "support/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void PutId(Bytes& out, const char* id) { out.insert(out.end(), id, id + 4); }

Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Cut(const Bytes& bytes, size_t length) { return Bytes(bytes.begin(), bytes.begin() + length); }

// ---- WAVE files built here ----

constexpr uint32_t BODY_SIZE = 0xFFFFFFFF;  // a chunk's size field: that of its body

// A chunk: id, size, body, and a pad byte after an odd body unless `pad`
// is false.
Bytes Chunk(const char* id, const Bytes& body, bool pad = true, uint32_t size = BODY_SIZE)
{
    Bytes out;
    PutId(out, id);
    PutDword(out, size == BODY_SIZE ? uint32_t(body.size()) : size);
    out.insert(out.end(), body.begin(), body.end());
    if (pad && body.size() % 2) out.push_back(0);
    return out;
}

struct Format {
    uint16_t tag;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    int blockAlign = -1;  // -1: channels x bytes a sample
    size_t length = 16;   // of the chunk's body, zeros after the 16 bytes of PCM
};

Bytes Fmt(const Format& f)
{
    const uint16_t blockAlign = uint16_t(f.blockAlign < 0 ? f.channels * (f.bits / 8) : f.blockAlign);
    Bytes body;
    PutWord(body, f.tag);
    PutWord(body, f.channels);
    PutDword(body, f.rate);
    PutDword(body, f.rate * blockAlign);
    PutWord(body, blockAlign);
    PutWord(body, f.bits);
    body.resize(f.length, 0);
    return Chunk("fmt ", body);
}

constexpr uint32_t OWN_SIZE = 0xFFFFFFFF;  // a RIFF size field: that of what follows it

// "RIFF" <size> "WAVE" and the chunks.
Bytes Riff(const std::vector<Bytes>& chunks, uint32_t size = OWN_SIZE, const char* riff = "RIFF",
           const char* form = "WAVE")
{
    Bytes body;
    PutId(body, form);
    for (const Bytes& chunk : chunks) body = Join(body, chunk);
    Bytes out;
    PutId(out, riff);
    PutDword(out, size == OWN_SIZE ? uint32_t(body.size()) : size);
    return Join(out, body);
}

const Format kMono8 = {1, 1, 11025, 8};
const Format kStereo16 = {1, 2, 44100, 16};
const Bytes kOdd = {0x80, 0xFF, 0x00};
const Bytes kFrames16 = {0x01, 0x80, 0xFF, 0x7F, 0x00, 0x00, 0x34, 0x12};

// What a refusal leaves in `wave`: what was there.
const uint8_t kMarker = 0;
const winsys::WaveData kUntouched = {{9, 9, 9, 9}, &kMarker, 9};

struct GoodCase {
    const char* what;
    Bytes file;
    winsys::WaveFormat format;
    size_t offset;  // of the data block in the file
    Bytes samples;
};

TEST(WaveFile, ReadsWellFormedFiles)
{
    const Bytes info = Chunk("LIST", {'I', 'N', 'F', 'O', 1});
    const GoodCase cases[] = {
        {"8-bit mono, an odd data block with its pad byte", Riff({Fmt(kMono8), Chunk("data", kOdd)}),
         {1, 11025, 8, 1}, 44, kOdd},
        {"16-bit stereo", Riff({Fmt(kStereo16), Chunk("data", kFrames16)}), {2, 44100, 16, 4}, 44, kFrames16},
        {"8-bit stereo", Riff({Fmt({1, 2, 22050, 8}), Chunk("data", kFrames16)}), {2, 22050, 8, 2}, 44, kFrames16},
        {"16-bit mono at 1 Hz: any rate", Riff({Fmt({1, 1, 1, 16}), Chunk("data", kFrames16)}), {1, 1, 16, 2}, 44,
         kFrames16},
        {"an odd chunk before data", Riff({Fmt(kStereo16), Chunk("fact", kOdd), Chunk("data", kFrames16)}),
         {2, 44100, 16, 4}, 56, kFrames16},
        {"chunks after data", Riff({Fmt(kStereo16), Chunk("data", kFrames16), info, Chunk("smpl", {1, 2, 3, 4})}),
         {2, 44100, 16, 4}, 44, kFrames16},
        {"data before fmt", Riff({Chunk("data", kFrames16), Fmt(kStereo16)}), {2, 44100, 16, 4}, 20, kFrames16},
        {"fmt of 18 bytes", Riff({Fmt({1, 2, 44100, 16, -1, 18}), Chunk("data", kFrames16)}), {2, 44100, 16, 4}, 46,
         kFrames16},
        {"bytes after the RIFF", Join(Riff({Fmt(kMono8), Chunk("data", kOdd)}), {'j', 'u', 'n', 'k'}),
         {1, 11025, 8, 1}, 44, kOdd},
        {"an odd data block last, without its pad byte", Riff({Fmt(kMono8), Chunk("data", kOdd, false)}),
         {1, 11025, 8, 1}, 44, kOdd},
        {"part of a frame after the last whole one", Riff({Fmt(kStereo16), Chunk("data", Cut(kFrames16, 6))}),
         {2, 44100, 16, 4}, 44, Cut(kFrames16, 6)},
    };
    for (const GoodCase& c : cases) {
        Exact exact(c.file);
        winsys::WaveData wave = kUntouched;
        ASSERT_TRUE(winsys::ReadWaveFile(exact.begin(), exact.size, wave)) << c.what;
        EXPECT_EQ(wave.format.channels, c.format.channels) << c.what;
        EXPECT_EQ(wave.format.rate, c.format.rate) << c.what;
        EXPECT_EQ(wave.format.bitsPerSample, c.format.bitsPerSample) << c.what;
        EXPECT_EQ(wave.format.bytesPerFrame, c.format.bytesPerFrame) << c.what;
        EXPECT_EQ(wave.samples - exact.begin(), ptrdiff_t(c.offset)) << c.what;
        ASSERT_EQ(wave.size, c.samples.size()) << c.what;
        EXPECT_EQ(Bytes(wave.samples, wave.samples + wave.size), c.samples) << c.what;
    }
}

void ExpectRefused(const Bytes& file, const std::string& what)
{
    Exact exact(file);
    winsys::WaveData wave = kUntouched;
    EXPECT_FALSE(winsys::ReadWaveFile(exact.begin(), exact.size, wave)) << what;
    EXPECT_EQ(wave.samples, kUntouched.samples) << what << ": left as it was";
    EXPECT_EQ(wave.size, kUntouched.size) << what;
    EXPECT_EQ(wave.format.rate, kUntouched.format.rate) << what;
}

TEST(WaveFile, RefusesDamagedFiles)
{
    const Bytes good = Riff({Fmt(kStereo16), Chunk("data", kFrames16)});
    const uint32_t ownSize = uint32_t(good.size() - 8);
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"not RIFF (RIFX)", Riff({Fmt(kStereo16), Chunk("data", kFrames16)}, OWN_SIZE, "RIFX")},
        {"not WAVE (AVI )", Riff({Fmt(kStereo16), Chunk("data", kFrames16)}, OWN_SIZE, "RIFF", "AVI ")},
        {"RIFF size one past the end", Riff({Fmt(kStereo16), Chunk("data", kFrames16)}, ownSize + 1)},
        {"RIFF size 0xFFFFFFFE", Riff({Fmt(kStereo16), Chunk("data", kFrames16)}, 0xFFFFFFFE)},
        {"RIFF size that ends inside the data", Riff({Fmt(kStereo16), Chunk("data", kFrames16)}, ownSize - 1)},
        {"RIFF size 3: no room for WAVE", Riff({Fmt(kStereo16), Chunk("data", kFrames16)}, 3)},
        {"no fmt", Riff({Chunk("data", kFrames16)})},
        {"no data", Riff({Fmt(kStereo16), Chunk("LIST", kFrames16)})},
        {"fmt too short (14 bytes)", Riff({Fmt({1, 2, 44100, 16, -1, 14}), Chunk("data", kFrames16)})},
        {"data size one past the end", Riff({Fmt(kStereo16), Chunk("data", kFrames16, true, 9)})},
        {"data size 0xFFFFFFFE", Riff({Fmt(kStereo16), Chunk("data", kFrames16, true, 0xFFFFFFFE)})},
        {"a chunk before data whose size is past the end",
         Riff({Fmt(kStereo16), Chunk("LIST", kOdd, true, 0xFFFFFFF0), Chunk("data", kFrames16)})},
        {"format 3 (float)", Riff({Fmt({3, 1, 8000, 32}), Chunk("data", kFrames16)})},
        {"format 0xFFFE (extensible)", Riff({Fmt({0xFFFE, 2, 44100, 16, -1, 40}), Chunk("data", kFrames16)})},
        {"format 2 (ADPCM)", Riff({Fmt({2, 1, 8000, 4, 256}), Chunk("data", kFrames16)})},
        {"24-bit", Riff({Fmt({1, 1, 8000, 24}), Chunk("data", kFrames16)})},
        {"32-bit", Riff({Fmt({1, 1, 8000, 32}), Chunk("data", kFrames16)})},
        {"0-bit", Riff({Fmt({1, 1, 8000, 0, 1}), Chunk("data", kFrames16)})},
        {"0 channels", Riff({Fmt({1, 0, 8000, 16, 2}), Chunk("data", kFrames16)})},
        {"3 channels", Riff({Fmt({1, 3, 8000, 8}), Chunk("data", kFrames16)})},
        {"rate 0", Riff({Fmt({1, 2, 0, 16}), Chunk("data", kFrames16)})},
        {"block align 2 for 16-bit stereo", Riff({Fmt({1, 2, 44100, 16, 2}), Chunk("data", kFrames16)})},
        {"block align 2 for 8-bit mono", Riff({Fmt({1, 1, 8000, 8, 2}), Chunk("data", kFrames16)})},
        {"block align 0", Riff({Fmt({1, 1, 8000, 16, 0}), Chunk("data", kFrames16)})},
        {"empty data", Riff({Fmt(kStereo16), Chunk("data", {})})},
        {"data shorter than a frame", Riff({Fmt(kStereo16), Chunk("data", Cut(kFrames16, 3))})},
    };
    for (const auto& [what, file] : cases) ExpectRefused(file, what);
    winsys::WaveData wave = kUntouched;
    EXPECT_FALSE(winsys::ReadWaveFile(nullptr, 0, wave));
}

// A small file cut short at every byte: as it is, and with its RIFF size
// made to agree with the cut, as a writer that stopped would leave it.
TEST(WaveFile, RefusesFilesCutShort)
{
    const Bytes whole = Riff({Fmt(kStereo16), Chunk("fact", kOdd), Chunk("data", kFrames16)});
    for (size_t length = 0; length < whole.size(); ++length) {
        ExpectRefused(Cut(whole, length), "cut at " + std::to_string(length));
        if (length < 8) continue;
        Bytes agreeing = Cut(whole, length);
        const uint32_t size = uint32_t(length - 8);
        for (int i = 0; i < 4; ++i) agreeing[4 + i] = uint8_t(size >> (8 * i));
        ExpectRefused(agreeing, "cut at " + std::to_string(length) + ", RIFF size agreeing");
    }
}

// ---- Playing ----

// Waits, looking every few milliseconds, until `done` holds. False only
// after a minute: a limit that no run comes near, not a time that is tested.
bool Eventually(const std::function<bool()>& done)
{
    constexpr int LOOKS = 6000;
    for (int look = 0; look < LOOKS; ++look) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// A tenth of a second, 8-bit mono at 8000 Hz: a rising ramp.
Bytes ShortSound()
{
    Bytes samples(800);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i);
    return Riff({Fmt({1, 1, 8000, 8}), Chunk("data", samples)});
}

void Play(winsys::WavePlayer& player, const Bytes& file, bool loop)
{
    Exact exact(file);
    player.Play(exact.begin(), exact.size, loop);
}

enum class Step { PlayLoop, PlayOnce, PlayDamaged, PlayNothing, Stop };

struct SequenceCase {
    const char* what;
    std::vector<Step> steps;
    bool playingAfter;  // and the player is destroyed while it plays
};

// On ALSA's null device, which takes whatever is written: each sequence
// of calls returns, and the player is left playing or silent as it says.
TEST(WavePlayer, FollowsPlayAndStopOnTheNullDevice)
{
    const SequenceCase cases[] = {
        {"a loop plays until it is stopped", {Step::PlayLoop}, true},
        {"stopped", {Step::PlayLoop, Step::Stop}, false},
        {"stopped twice", {Step::PlayLoop, Step::Stop, Step::Stop}, false},
        {"stopped with nothing playing", {Step::Stop}, false},
        {"a loop in place of a loop", {Step::PlayLoop, Step::PlayLoop}, true},
        {"a loop in place of a sound played once", {Step::PlayOnce, Step::PlayLoop}, true},
        {"damaged bytes stop the loop", {Step::PlayLoop, Step::PlayDamaged}, false},
        {"no bytes stop the loop", {Step::PlayLoop, Step::PlayNothing}, false},
        {"a loop after damaged bytes", {Step::PlayDamaged, Step::PlayLoop}, true},
    };
    const Bytes sound = ShortSound();
    const Bytes damaged = Cut(sound, sound.size() - 1);
    for (const SequenceCase& c : cases) {
        winsys::WavePlayer player("null");
        for (Step step : c.steps) {
            switch (step) {
            case Step::PlayLoop: Play(player, sound, true); break;
            case Step::PlayOnce: Play(player, sound, false); break;
            case Step::PlayDamaged: Play(player, damaged, true); break;
            case Step::PlayNothing: player.Play(nullptr, 0, true); break;
            case Step::Stop: player.Stop(); break;
            }
        }
        EXPECT_EQ(player.IsPlaying(), c.playingAfter) << c.what;
    }
}

struct EndCase {
    const char* what;
    std::string device;
    bool loop;
};

// A sound that is not looped ends; a device that cannot be opened, or
// fails while the loop plays (the file plugin writing to /dev/full), is
// silence: Play has returned, and the player ends by itself.
TEST(WavePlayer, EndsByItself)
{
    const EndCase cases[] = {
        {"a sound played once, on the null device", "null", false},
        {"a device that does not exist", "aokiri_no_such_device", true},
        {"a file plugin with no file name", "file:''", true},
        {"a device that fails while playing", "file:'/dev/full',raw", true},
    };
    const Bytes sound = ShortSound();
    for (const EndCase& c : cases) {
        winsys::WavePlayer player(c.device);
        Play(player, sound, c.loop);
        EXPECT_TRUE(Eventually([&] { return !player.IsPlaying(); })) << c.what;
    }
}

// Sets AOKIRI_ALSA_DEVICE, or unsets it (null), for a scope, and puts back
// what was there.
class DeviceVariable {
public:
    explicit DeviceVariable(const char* value)
    {
        const char* old = std::getenv(NAME);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value) setenv(NAME, value, 1);
        else unsetenv(NAME);
    }
    ~DeviceVariable()
    {
        if (had_) setenv(NAME, old_.c_str(), 1);
        else unsetenv(NAME);
    }

private:
    static constexpr const char* NAME = "AOKIRI_ALSA_DEVICE";
    bool had_;
    std::string old_;
};

TEST(WavePlayer, ChoosesTheDeviceThatAokiriAlsaDeviceNames)
{
    const std::pair<const char*, std::string> cases[] = {
        {nullptr, "default"},
        {"", "default"},
        {"null", "null"},
        {"file:'/tmp/a b.wav',wav", "file:'/tmp/a b.wav',wav"},
    };
    for (const auto& [value, device] : cases) {
        DeviceVariable variable(value);
        EXPECT_EQ(winsys::ChosenAlsaDevice(), device) << (value ? value : "(unset)");
    }
    // The player made without a name plays on that device: here, one
    // that does not exist, so the loop ends by itself.
    DeviceVariable variable("aokiri_no_such_device");
    winsys::WavePlayer player;
    Play(player, ShortSound(), true);
    EXPECT_TRUE(Eventually([&] { return !player.IsPlaying(); }));
}

// A device that hangs in a call: ALSA's file plugin opening a FIFO that
// nobody reads, which blocks until a reader comes. Stop returns all the
// same; once the FIFO is read, the thread left behind ends without
// writing a sample more.
TEST(WavePlayer, StopReturnsWhileTheDeviceHangs)
{
    char folder[] = "/tmp/aokiri-fifo-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/device";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const Bytes sound = ShortSound();
    const auto start = std::chrono::steady_clock::now();
    {
        winsys::WavePlayer player("file:'" + fifo + "',raw");
        Play(player, sound, true);
        player.Stop();
        EXPECT_FALSE(player.IsPlaying());
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    // Far more than the player's own bound, far less than a hang.
    EXPECT_LT(waited, std::chrono::seconds(3));

    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    size_t heard = 0;
    pollfd end = {reader, POLLIN, 0};
    bool writerGone = false;
    while (!writerGone && poll(&end, 1, 10000) == 1) {
        char chunk[4096];
        const ssize_t got = read(reader, chunk, sizeof chunk);
        if (got > 0) heard += static_cast<size_t>(got);
        writerGone = got == 0 && (end.revents & POLLHUP);
    }
    close(reader);
    unlink(fifo.c_str());
    rmdir(folder);
    EXPECT_TRUE(writerGone) << "the thread left behind still holds the device";
    EXPECT_EQ(heard, 0u) << "a stopped sound played on";
}

// A fault on the sound's own thread, inside the saver's fault guard, ends
// the process with the guard's code: the thread does not wait for itself.
TEST(WavePlayer, AFaultOnItsThreadEndsTheProcessWithTheGuardsCode)
{
    const pid_t child = fork();
    if (child == 0) {
        static winsys::WavePlayer* player;
        player = new winsys::WavePlayer("null");
        _exit(RunGuarded(
            [](LPCSTR) {
                static const Bytes sound = ShortSound();
                Play(*player, sound, true);
                // The one thread of the process's that is not this one.
                const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
                for (int tries = 0; tries < 1000; ++tries) {
                    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
                        const pid_t thread = std::stoi(task.path().filename());
                        if (thread != self) syscall(SYS_tgkill, getpid(), thread, SIGSEGV);
                    }
                    usleep(10000);
                }
                return 100;  // the fault was not handled
            },
            ""));
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(FAULT_EXIT_CODE));
}

// ---- What reaches the device ----

// The body of a RIFF file's first chunk called `id`, as far as the file
// goes; empty when there is none.
Bytes ChunkBody(const Bytes& file, const char* id)
{
    for (size_t at = 12; at + 8 <= file.size();) {
        const uint32_t size = U32(&file[at + 4]);
        const size_t end = std::min(file.size(), at + 8 + size_t{size});
        if (std::memcmp(&file[at], id, 4) == 0) return Bytes(file.begin() + long(at + 8), file.begin() + long(end));
        at += 8 + size_t{size} + (size & 1);
    }
    return {};
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t FileSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? size_t(in.tellg()) : 0;
}

// A folder of its own for a test's files, removed with them afterwards.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        char name[] = "/tmp/aokiri-wave-XXXXXX";
        if (mkdtemp(name)) path_ = name;
    }
    ~TemporaryFolder()
    {
        for (const std::string& file : files_) unlink(file.c_str());
        if (!path_.empty()) rmdir(path_.c_str());
    }
    bool Made() const { return !path_.empty(); }
    std::string File(const char* name)
    {
        files_.push_back(path_ + "/" + name);
        return files_.back();
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

// The program's own far sound, played in a loop into ALSA's file plugin
// (a WAVE file of what the device was given) for a little more than two
// lengths: the format is the file's, and the samples are the file's data
// block again and again, with nothing between the repetitions.
TEST(WavePlayerCapture, LoopsTheProgramsSoundWithoutAGap)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(148), "WAVE");
    ASSERT_NE(found, nullptr);
    const auto* resource = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(resource, nullptr);
    const Bytes sound(resource, resource + SizeofResource(nullptr, found));
    const Bytes format = ChunkBody(sound, "fmt "), samples = ChunkBody(sound, "data");
    ASSERT_GE(format.size(), 16u);
    ASSERT_FALSE(samples.empty());

    TemporaryFolder folder;
    ASSERT_TRUE(folder.Made());
    const std::string capture = folder.File("capture.wav");
    constexpr size_t WAVE_HEADER = 44;  // what the file plugin writes before the samples
    const size_t wanted = WAVE_HEADER + 2 * samples.size() + samples.size() / 4;
    {
        winsys::WavePlayer player("file:'" + capture + "',wav");
        player.Play(resource, sound.size(), true);
        EXPECT_TRUE(Eventually([&] { return FileSize(capture) >= wanted; })) << FileSize(capture) << " bytes";
        player.Stop();
    }

    const Bytes file = ReadFile(capture);
    const Bytes heard = ChunkBody(file, "data"), heardFormat = ChunkBody(file, "fmt ");
    ASSERT_GE(heardFormat.size(), 16u);
    EXPECT_EQ(U16(&heardFormat[0]), 1) << "PCM";
    EXPECT_EQ(U16(&heardFormat[2]), U16(&format[2])) << "channels";
    EXPECT_EQ(U32(&heardFormat[4]), U32(&format[4])) << "rate";
    EXPECT_EQ(U16(&heardFormat[14]), U16(&format[14])) << "bits a sample";
    ASSERT_GE(heard.size(), 2 * samples.size());
    const auto first = heard.begin(), second = first + long(samples.size()), third = second + long(samples.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), first)) << "the first time";
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), second)) << "the second time, straight after the first";
    const size_t rest = std::min(samples.size(), size_t(heard.end() - third));
    EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + long(rest), third)) << "the third time, " << rest
                                                                                   << " bytes";
}

}  // namespace
