// Feeds arbitrary bytes to the bitmap, icon and icon-group decoders: they
// must never read outside them, and what they decode must be whole. The
// bitmap read in strips must be the bitmap decoded whole.

#include "winsys/gdi/bitmap_resource.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// An image of the size it claims, and a size the header allows.
void CheckImage(const winsys::PixelBuffer& image)
{
    if (image.width <= 0 || image.height <= 0) std::abort();
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) std::abort();
}

// The rows a display server is sent, a strip at a time: the rows of the
// whole decode, from a resource accepted exactly when the whole decode is.
void CheckStrips(const uint8_t* data, size_t size, bool decoded, const winsys::PixelBuffer& whole)
{
    const winsys::BitmapResourceRows rows(data, size);
    if (rows.IsValid() != decoded) std::abort();
    if (!decoded) return;
    constexpr int32_t STRIP = 7;
    std::vector<uint32_t> strip(static_cast<size_t>(whole.width) * STRIP);
    for (int32_t first = 0; first < whole.height; first += STRIP) {
        const int32_t count = std::min(STRIP, whole.height - first);
        rows.Read(first, count, strip.data());
        if (!std::equal(strip.begin(), strip.begin() + static_cast<ptrdiff_t>(count) * whole.width,
                        whole.pixels.begin() + static_cast<ptrdiff_t>(first) * whole.width))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    winsys::PixelBuffer bitmap;
    const bool decoded = winsys::DecodeBitmapResource(data, size, bitmap);
    if (decoded) CheckImage(bitmap);
    CheckStrips(data, size, decoded, bitmap);

    winsys::IconImage icon;
    if (winsys::DecodeIconResource(data, size, icon)) {
        CheckImage(icon.colours);
        if (icon.opaque.size() != icon.colours.pixels.size()) std::abort();
    }

    // The choice is 0 or the number of one of the group's entries.
    const WORD chosen = winsys::ChooseIconImage(data, size, 32, 32);
    if (chosen != 0) {
        bool named = false;
        const size_t count = data[4] | data[5] << 8;
        for (size_t i = 0; i < count && !named; ++i) {
            const uint8_t* entry = data + 6 + 14 * i;
            named = (entry[12] | entry[13] << 8) == chosen;
        }
        if (!named) std::abort();
    }
    return 0;
}
