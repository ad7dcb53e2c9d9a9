// WAVE files held in memory, as PlaySoundA is given them: the format and
// the block of samples, found by walking the RIFF chunks. The bytes come
// from resources but are checked all the same: damaged data reads as
// nothing, never as a read beyond its end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace winsys {

// Uncompressed PCM: 8 bits a sample (unsigned) or 16 (signed, little-endian),
// one or two channels, interleaved.
struct WaveFormat {
    uint16_t channels = 0;
    uint32_t rate = 0;  // frames a second
    uint16_t bitsPerSample = 0;
    uint16_t bytesPerFrame = 0;  // the block align
};

// The file's samples, inside the bytes that were read: the whole "data"
// chunk, which may end in part of a frame.
struct WaveData {
    WaveFormat format;
    const uint8_t* samples = nullptr;
    size_t size = 0;
};

// Reads "RIFF" <size> "WAVE" and its chunks; the RIFF size must fit in
// `size` (bytes after it are ignored), and so must every chunk. The first
// "fmt " and "data" chunks count, in either order. False, with `wave`
// untouched, for anything but PCM (format 1) of 8 or 16 bits, 1 or 2
// channels and a block align that agrees, with at least one whole frame.
bool ReadWaveFile(const uint8_t* data, size_t size, WaveData& wave);

}  // namespace winsys
