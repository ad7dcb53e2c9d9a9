// Bitmap and icon resources as resource compilers store them, decoded once,
// when they are loaded, into the screen's format: 32-bit pixels. The data
// comes from the program's own files but is checked all the same: damaged
// data decodes as nothing, never as a read beyond its end.
#pragma once

#include "../backend.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace winsys {

// Where the parts of a bitmap are, once its header has been checked.
struct DibLayout {
    int32_t width;
    int32_t height;  // of the image, not counting an icon's mask
    bool bottomUp;
    uint32_t bitsPerPixel;
    const uint8_t* colourTable;
    uint32_t colourCount;
    const uint8_t* rows;
    const uint8_t* end;
};

// An RT_BITMAP resource: an information header of 40 bytes or more, the
// colour table and the rows, bottom-up or top-down, uncompressed, at 1, 4,
// 8, 24 or 32 bits a pixel. False, with `image` untouched, for anything
// else.
bool DecodeBitmapResource(const uint8_t* data, size_t size, PixelBuffer& image);

// The same, decoded a strip of rows at a time as they are read; a resource
// that DecodeBitmapResource refuses is not valid, and has no rows.
class BitmapResourceRows final : public ImageRows {
public:
    BitmapResourceRows(const uint8_t* data, size_t size);
    bool IsValid() const { return valid_; }
    SIZE Size() const override;
    void Read(int32_t first, int32_t count, uint32_t* out) const override;

private:
    DibLayout layout_{};
    bool valid_;
};

struct IconImage {
    PixelBuffer colours;
    std::vector<uint8_t> opaque;  // one a pixel, rows from the top: 0 where the icon is transparent
};

// An RT_ICON resource: a bitmap as above whose header gives twice the
// icon's height, the colour rows followed by the mask's, 1 bit a pixel.
bool DecodeIconResource(const uint8_t* data, size_t size, IconImage& image);

// The number of the RT_ICON image in an RT_GROUP_ICON resource that suits
// an icon of width x height best: the nearest size, then the most colours.
// 0 when the group is damaged or empty.
WORD ChooseIconImage(const uint8_t* group, size_t size, int width, int height);

}  // namespace winsys
