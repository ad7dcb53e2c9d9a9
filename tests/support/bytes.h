// Little-endian bytes for tests that build binary data by hand, and a copy
// of them in a heap block of exactly their size, so that the sanitizers see
// any read past the end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void PutWord(Bytes& out, uint16_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
inline void PutDword(Bytes& out, uint32_t v)
{
    PutWord(out, uint16_t(v));
    PutWord(out, uint16_t(v >> 16));
}
inline uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t U32(const uint8_t* p) { return U16(p) | uint32_t(U16(p + 2)) << 16; }

struct Exact {
    explicit Exact(const Bytes& bytes) : size(bytes.size()), data(new uint8_t[bytes.size() ? bytes.size() : 1])
    {
        std::copy(bytes.begin(), bytes.end(), data.get());
    }
    const uint8_t* begin() const { return data.get(); }
    const uint8_t* end() const { return data.get() + size; }
    size_t size;
    std::unique_ptr<uint8_t[]> data;
};
