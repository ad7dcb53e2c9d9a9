// Walking a WAVE file's RIFF chunks to its format and samples.

#include "wave_file.h"

#include <cstring>

namespace winsys {
namespace {

constexpr size_t RIFF_HEADER_SIZE = 12;  // "RIFF", size, "WAVE"
constexpr size_t CHUNK_HEADER_SIZE = 8;  // id, size
constexpr size_t PCM_FORMAT_SIZE = 16;
constexpr uint16_t WAVE_FORMAT_PCM = 1;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }
bool IsId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

struct Chunk {
    const uint8_t* body;
    size_t size;
};

// The first chunk called `id` among those from `first` to `end`. Each
// chunk's size must fit before `end`; an odd-sized one is followed by a
// pad byte, which the last chunk may lack.
bool FindChunk(const uint8_t* first, const uint8_t* end, const char* id, Chunk& found)
{
    const uint8_t* at = first;
    while (static_cast<size_t>(end - at) >= CHUNK_HEADER_SIZE) {
        const uint32_t size = U32(at + 4);
        const uint8_t* body = at + CHUNK_HEADER_SIZE;
        if (size > static_cast<size_t>(end - body)) return false;
        if (IsId(at, id)) {
            found = Chunk{body, size};
            return true;
        }
        const size_t step = size_t{size} + (size & 1);
        if (step >= static_cast<size_t>(end - body)) return false;
        at = body + step;
    }
    return false;
}

bool ReadFormat(const Chunk& chunk, WaveFormat& format)
{
    if (chunk.size < PCM_FORMAT_SIZE) return false;
    const uint8_t* p = chunk.body;
    const uint16_t tag = U16(p), channels = U16(p + 2), blockAlign = U16(p + 12), bits = U16(p + 14);
    const uint32_t rate = U32(p + 4);
    if (tag != WAVE_FORMAT_PCM || channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate == 0)
        return false;
    if (blockAlign != channels * (bits / 8)) return false;
    format = WaveFormat{channels, rate, bits, blockAlign};
    return true;
}

}  // namespace

bool ReadWaveFile(const uint8_t* data, size_t size, WaveData& wave)
{
    if (!data || size < RIFF_HEADER_SIZE || !IsId(data, "RIFF") || !IsId(data + 8, "WAVE")) return false;
    const uint32_t riffSize = U32(data + 4);
    if (riffSize < 4 || riffSize > size - CHUNK_HEADER_SIZE) return false;
    const uint8_t* chunks = data + RIFF_HEADER_SIZE;
    const uint8_t* end = data + CHUNK_HEADER_SIZE + riffSize;
    Chunk formatChunk{}, dataChunk{};
    WaveFormat format;
    if (!FindChunk(chunks, end, "fmt ", formatChunk) || !ReadFormat(formatChunk, format)) return false;
    if (!FindChunk(chunks, end, "data", dataChunk) || dataChunk.size < format.bytesPerFrame) return false;
    wave = WaveData{format, dataChunk.body, dataChunk.size};
    return true;
}

}  // namespace winsys
