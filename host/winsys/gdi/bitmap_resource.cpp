// Decoding device-independent bitmaps and icon groups from resource data.

#include "bitmap_resource.h"

#include <cstdlib>

namespace winsys {
namespace {

// Decodes bitmap and icon resources into 32-bit pixels and picks the best image from an icon
// group. ReadDibLayout checks a header against the data's size and records where the colour table
// and rows lie. Every decoder then reads only through that layout, whose pointers point into the
// caller's data, so that data must outlive any BitmapResourceRows. Icons are read with the height
// halved: the colour rows come first, then a 1-bit mask stored bottom-up, which DecodeMask checks
// and reads on its own.
constexpr uint32_t INFO_HEADER_SIZE = 40;
constexpr uint32_t BI_RGB = 0;
constexpr size_t GROUP_HEADER_SIZE = 6;
constexpr size_t GROUP_ENTRY_SIZE = 14;
constexpr uint16_t GROUP_OF_ICONS = 1;

// Little-endian: the bytes {0x34, 0x12} give 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

size_t RowBytes(int32_t width, uint32_t bitsPerPixel)
{
    // Rows are padded to 4 bytes: width 10 at 4 bits is 40 bits, so (40 + 31) / 32 * 4 = 8 bytes.
    // The product is taken in 64 bits so that it cannot overflow.
    return static_cast<size_t>((uint64_t{static_cast<uint32_t>(width)} * bitsPerPixel + 31) / 32 * 4);
}

bool IsSupportedDepth(uint32_t bitsPerPixel)
{
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// The colours in the table: all that the depth can index unless the
// header says fewer; bitmaps of more than 8 bits may carry a table too.
bool ReadColourCount(uint32_t bitsPerPixel, uint32_t coloursUsed, uint32_t& count)
{
    // Above 8 bits the table is optional and only the header's count says how long it is, up to
    // 256 entries.
    if (bitsPerPixel > 8) {
        count = coloursUsed;
        return coloursUsed <= 256;
    }
    // At 4 bits, 16 colours can be indexed: a count of 0 means 16, and a count of 20 is refused.
    const uint32_t indexable = 1u << bitsPerPixel;
    count = coloursUsed == 0 ? indexable : coloursUsed;
    return count <= indexable;
}

// Reads and checks the header. `heightParts` is 2 for an icon, whose
// header counts the mask's rows too.
bool ReadDibLayout(const uint8_t* data, size_t size, int heightParts, DibLayout& layout)
{
    if (!data || size < INFO_HEADER_SIZE) return false;
    const uint32_t headerSize = U32(data);
    const int32_t width = I32(data + 4), height = I32(data + 8);
    const uint32_t bitsPerPixel = U16(data + 14);
    uint32_t colourCount = 0;
    // There must be one plane and no compression, and the header must fit inside the data.
    if (headerSize < INFO_HEADER_SIZE || headerSize > size || U16(data + 12) != 1 || U32(data + 16) != BI_RGB)
        return false;
    // A negative height means top-down rows. INT32_MIN is refused because std::abs of it would
    // overflow.
    if (width <= 0 || height == 0 || height == INT32_MIN || !IsSupportedDepth(bitsPerPixel) ||
        !ReadColourCount(bitsPerPixel, U32(data + 32), colourCount))
        return false;
    // An icon's height must be positive and even, because it splits into colour rows and mask
    // rows.
    if (heightParts == 2 && (height < 0 || height % 2 != 0)) return false;
    const size_t tableBytes = size_t{colourCount} * 4;
    // This cannot underflow, since headerSize <= size was checked above.
    if (tableBytes > size - headerSize) return false;
    const uint8_t* table = data + headerSize;
    layout = DibLayout{width, std::abs(height) / heightParts, height > 0, bitsPerPixel, table, colourCount,
                       table + tableBytes, data + size};
    const uint64_t rowBytes = RowBytes(width, bitsPerPixel);
    // A 16 x 16 image at 8 bits has 16-byte rows, so 256 bytes must follow the table.
    return rowBytes * static_cast<uint64_t>(layout.height) <= static_cast<uint64_t>(layout.end - layout.rows);
}

uint32_t TableColour(const DibLayout& layout, uint32_t index)
{
    // An index past the table's end shows black.
    if (index >= layout.colourCount) return 0;
    const uint8_t* entry = layout.colourTable + size_t{index} * 4;
    return uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
}

uint32_t PixelAt(const DibLayout& layout, const uint8_t* row, int32_t x)
{
    switch (layout.bitsPerPixel) {
    // Bit 7 holds the leftmost pixel: x = 9 reads byte 1, shifted right by 6.
    case 1: return TableColour(layout, row[x / 8] >> (7 - x % 8) & 1);
    // The high nibble holds the even pixel.
    case 4: return TableColour(layout, row[x / 2] >> (x % 2 == 0 ? 4 : 0) & 0xF);
    case 8: return TableColour(layout, row[x]);
    default: {
        // At 24 and 32 bits pixels are stored blue first; the fourth byte of a 32-bit pixel is
        // ignored.
        const uint8_t* bgr = row + size_t{static_cast<uint32_t>(x)} * (layout.bitsPerPixel / 8);
        return uint32_t{bgr[2]} << 16 | uint32_t{bgr[1]} << 8 | bgr[0];
    }
    }
}

// Stored row of the image row y, counted from the top.
const uint8_t* StoredRow(const uint8_t* rows, size_t rowBytes, int32_t height, bool bottomUp, int32_t y)
{
    // For a bottom-up image, y = 0 reads the last stored row.
    return rows + rowBytes * static_cast<size_t>(bottomUp ? height - 1 - y : y);
}

void DecodeColourRows(const DibLayout& layout, int32_t first, int32_t count, uint32_t* out)
{
    const size_t rowBytes = RowBytes(layout.width, layout.bitsPerPixel);
    // `out` receives `count` rows of `width` pixels each.
    for (int32_t y = first; y < first + count; ++y, out += layout.width) {
        const uint8_t* row = StoredRow(layout.rows, rowBytes, layout.height, layout.bottomUp, y);
        for (int32_t x = 0; x < layout.width; ++x) out[x] = PixelAt(layout, row, x);
    }
}

void DecodeColours(const DibLayout& layout, PixelBuffer& image)
{
    image.width = layout.width;
    image.height = layout.height;
    image.pixels.resize(static_cast<size_t>(layout.width) * layout.height);
    DecodeColourRows(layout, 0, layout.height, image.pixels.data());
}

// The mask follows the colour rows; a set bit is a transparent pixel.
bool DecodeMask(const DibLayout& layout, std::vector<uint8_t>& opaque)
{
    // layout.height is already halved here, so the mask starts right after the colour rows.
    const uint8_t* mask = layout.rows + RowBytes(layout.width, layout.bitsPerPixel) * layout.height;
    const size_t rowBytes = RowBytes(layout.width, 1);
    // ReadDibLayout covered only the colour rows, so the mask's bytes are checked here.
    if (rowBytes * static_cast<uint64_t>(layout.height) > static_cast<uint64_t>(layout.end - mask)) return false;
    opaque.resize(static_cast<size_t>(layout.width) * layout.height);
    for (int32_t y = 0; y < layout.height; ++y) {
        const uint8_t* row = StoredRow(mask, rowBytes, layout.height, true, y);
        for (int32_t x = 0; x < layout.width; ++x)
            opaque[static_cast<size_t>(y) * layout.width + x] = (row[x / 8] >> (7 - x % 8) & 1) == 0;
    }
    return true;
}

// An entry's colour depth: its bit count, or, where the compiler left that
// out, what its colour count needs.
int DepthOfEntry(const uint8_t* entry)
{
    // In a group entry, byte 2 holds the colour count and offset 6 the bit count. A count of 16
    // with a bit count of 0 gives depth 4, and a count of 0 gives 8.
    const int bitCount = U16(entry + 6), colourCount = entry[2];
    if (bitCount != 0) return bitCount;
    int depth = 0;
    while (colourCount > (1 << depth)) ++depth;
    return colourCount == 0 ? 8 : depth;
}

// A stored side of 0 means 256.
int SideOfEntry(uint8_t stored) { return stored == 0 ? 256 : stored; }

}  // namespace

// layout_ is declared before valid_, so it is value-initialised before ReadDibLayout writes into
// it.
BitmapResourceRows::BitmapResourceRows(const uint8_t* data, size_t size)
    : valid_(ReadDibLayout(data, size, 1, layout_))
{
}

SIZE BitmapResourceRows::Size() const { return valid_ ? SIZE{layout_.width, layout_.height} : SIZE{0, 0}; }

void BitmapResourceRows::Read(int32_t first, int32_t count, uint32_t* out) const
{
    if (valid_) DecodeColourRows(layout_, first, count, out);
}

bool DecodeBitmapResource(const uint8_t* data, size_t size, PixelBuffer& image)
{
    DibLayout layout;
    if (!ReadDibLayout(data, size, 1, layout)) return false;
    DecodeColours(layout, image);
    return true;
}

bool DecodeIconResource(const uint8_t* data, size_t size, IconImage& image)
{
    DibLayout layout;
    IconImage decoded;
    // The icon is decoded into a local, so `image` stays untouched on failure.
    if (!ReadDibLayout(data, size, 2, layout) || !DecodeMask(layout, decoded.opaque)) return false;
    DecodeColours(layout, decoded.colours);
    image = std::move(decoded);
    return true;
}

WORD ChooseIconImage(const uint8_t* group, size_t size, int width, int height)
{
    if (!group || size < GROUP_HEADER_SIZE || U16(group + 2) != GROUP_OF_ICONS) return 0;
    const size_t count = U16(group + 4);
    // The entries, 14 bytes each, must fit after the 6-byte header.
    if (count * GROUP_ENTRY_SIZE > size - GROUP_HEADER_SIZE) return 0;
    WORD best = 0;
    int bestDistance = 0, bestDepth = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = group + GROUP_HEADER_SIZE + i * GROUP_ENTRY_SIZE;
        // A request for 32 x 32 is 32 away from both 48 x 48 and 16 x 16; the tie then goes to the
        // greater depth.
        const int distance = std::abs(SideOfEntry(entry[0]) - width) + std::abs(SideOfEntry(entry[1]) - height);
        const int depth = DepthOfEntry(entry);
        // The first entry is always taken. When an entry ties on both distance and depth, the
        // earlier one is kept.
        if (best == 0 || distance < bestDistance || (distance == bestDistance && depth > bestDepth)) {
            best = U16(entry + 12);
            bestDistance = distance;
            bestDepth = depth;
        }
    }
    return best;
}

}  // namespace winsys
