// Feeds arbitrary bytes to the bitmap, icon and icon-group decoders: they
// must never read outside them, and what they decode must be whole.

#include "winsys/core/bitmap_resource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// An image of the size it claims, and a size the header allows.
void CheckImage(const winsys::PixelBuffer& image)
{
    if (image.width <= 0 || image.height <= 0) std::abort();
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    winsys::PixelBuffer bitmap;
    if (winsys::DecodeBitmapResource(data, size, bitmap)) CheckImage(bitmap);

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
