// Feeds arbitrary bytes to the WAVE reader: it must never read outside
// them, what it accepts must lie inside them and be a format the player
// can play, and a refusal leaves the result untouched.

#include "winsys/winmm/wave_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint8_t marker = 0;
    const winsys::WaveData untouched{{9, 9, 9, 9}, &marker, 9};
    winsys::WaveData wave = untouched;
    if (!winsys::ReadWaveFile(data, size, wave)) {
        const winsys::WaveFormat& f = wave.format;
        if (wave.samples != &marker || wave.size != 9 || f.channels != 9 || f.rate != 9 || f.bitsPerSample != 9 ||
            f.bytesPerFrame != 9)
            std::abort();
        return 0;
    }
    // "RIFF" <size> "WAVE", then at least one chunk header before the samples.
    if (size < 20 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) std::abort();
    if (wave.samples < data + 20 || wave.size > size - static_cast<size_t>(wave.samples - data)) std::abort();
    const winsys::WaveFormat& f = wave.format;
    if (f.channels < 1 || f.channels > 2 || (f.bitsPerSample != 8 && f.bitsPerSample != 16) || f.rate == 0) std::abort();
    if (f.bytesPerFrame != f.channels * f.bitsPerSample / 8 || wave.size < f.bytesPerFrame) std::abort();
    // The samples' chunk says how long it is.
    const uint8_t* header = wave.samples - 8;
    if (std::memcmp(header, "data", 4) != 0) std::abort();
    const uint32_t declared = header[4] | header[5] << 8 | header[6] << 16 | static_cast<uint32_t>(header[7]) << 24;
    if (declared != wave.size) std::abort();
    // Reading every sample touches only the input, as the sanitizer sees.
    unsigned sum = 0;
    for (size_t i = 0; i < wave.size; ++i) sum += wave.samples[i];
    static volatile unsigned sink;
    sink = sum;
    return 0;
}
