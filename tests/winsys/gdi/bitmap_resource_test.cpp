// The Linux layer's decoders of bitmap and icon resources, and what the
// resource calls hand on from damaged resources. Damaged data must decode
// as nothing, never be read beyond its end; every case copies its bytes
// into a heap block of exactly that size, so the sanitizer build sees any
// read beyond it. Fixtures: the frames, the picture and the icons of the
// program's own resources, and small bitmaps built here.

#include "platform.h"
#include "winsys/gdi/bitmap_resource.h"
#include "winsys/kernel/modules.h"
#include "winsys/kernel/resource_file.h"
#include "winsys/headless.h"

#include "support/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<uint32_t>;

int32_t I32(const uint8_t* p) { return int32_t(U32(p)); }

// What a decoder left in `image` when it refused: the same as before.
const winsys::PixelBuffer kUntouched = {7, 1, Pixels(7, 0xABCDEF)};

bool Decode(const Bytes& bytes, winsys::PixelBuffer& image)
{
    Exact exact(bytes);
    return winsys::DecodeBitmapResource(exact.begin(), exact.size, image);
}

bool DecodeIcon(const Bytes& bytes, winsys::IconImage& image)
{
    Exact exact(bytes);
    return winsys::DecodeIconResource(exact.begin(), exact.size, image);
}

// ---- Bitmaps built here ----

constexpr uint32_t K = 0x000000, W = 0xFFFFFF, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;

struct Info {
    int32_t width;
    int32_t height;
    uint16_t bits;
    uint32_t coloursUsed = 0;
    uint32_t headerSize = 40;
    uint16_t planes = 1;
    uint32_t compression = 0;
};

// An information header (padded with zeros to its size), the colour table
// (0xRRGGBB entries, stored blue, green, red, 0) and the rows as given.
Bytes Dib(const Info& info, const Pixels& table, const Bytes& rows)
{
    Bytes out;
    PutDword(out, info.headerSize);
    PutDword(out, uint32_t(info.width));
    PutDword(out, uint32_t(info.height));
    PutWord(out, info.planes);
    PutWord(out, info.bits);
    PutDword(out, info.compression);
    for (int i = 0; i < 3; ++i) PutDword(out, 0);  // image size, resolution
    PutDword(out, info.coloursUsed);
    PutDword(out, 0);
    out.resize(std::max<size_t>(out.size(), info.headerSize), 0);
    for (uint32_t colour : table)
        out.insert(out.end(), {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 0});
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Pixels Grey256()
{
    Pixels table;
    for (uint32_t i = 0; i < 256; ++i) table.push_back(i * 0x010101);
    return table;
}

// 10 x 2 at 1 bit, bottom-up: two bytes a row padded to four, the padding
// and the bits past the width all set (they must not show).
//   top:    W K W K K K K K W W
//   bottom: K W W W W W W W K K
const Bytes kOneBit = Dib({10, 2, 1}, {K, W}, {0x7F, 0x3F, 0xFF, 0xFF, 0xA0, 0xFF, 0xFF, 0xFF});
const Pixels kOneBitPixels = {W, K, W, K, K, K, K, K, W, W, K, W, W, W, W, W, W, W, K, K};

struct GoodCase {
    const char* what;
    Bytes data;
    int32_t width, height;
    Pixels pixels;  // rows from the top
};

TEST(BitmapResource, DecodesWellFormedBitmaps)
{
    Pixels wide(33, K);
    wide[32] = W;
    const GoodCase cases[] = {
        {"1 bit, bottom-up, padded rows", kOneBit, 10, 2, kOneBitPixels},
        {"1 bit, 33 wide: the last pixel in the second DWORD", Dib({33, 1, 1}, {K, W}, {0, 0, 0, 0, 0x80, 0, 0, 0}),
         33, 1, wide},
        {"bytes after the rows", Join(kOneBit, {1, 2, 3, 4, 5}), 10, 2, kOneBitPixels},
        {"4 bit, top-down (negative height), short table",
         Dib({3, -2, 4, 4}, {R, G, B, W}, {0x01, 0x2F, 0, 0, 0x33, 0x0F, 0, 0}), 3, 2, {R, G, B, W, W, R}},
        {"8 bit, short table: an index past it is black", Dib({2, 1, 8, 2}, {R, G}, {1, 7, 0, 0}), 2, 1, {G, K}},
        {"8 bit, colour count 0: the whole table", Dib({4, 1, 8}, Grey256(), {0, 1, 128, 255}), 4, 1,
         {0, 0x010101, 0x808080, 0xFFFFFF}},
        {"24 bit, bottom-up, padded rows",
         Dib({2, 2, 24}, {}, {0xFF, 0, 0, 0x56, 0x34, 0x12, 0xAA, 0xAA, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xAA, 0xAA}), 2, 2,
         {W, K, B, 0x123456}},
        {"32 bit, top-down, the fourth byte unused", Dib({1, -2, 32}, {}, {0x56, 0x34, 0x12, 0xFF, 1, 2, 3, 0x80}), 1,
         2, {0x123456, 0x030201}},
        {"24 bit with a colour table, which is skipped", Dib({1, 1, 24, 2}, {R, G}, {0x10, 0x20, 0x30, 0}), 1, 1,
         {0x302010}},
        {"header of 124 bytes: the table follows it", Dib({1, 1, 1, 0, 124}, {R, B}, {0x80, 0, 0, 0}), 1, 1, {B}},
    };
    for (const GoodCase& c : cases) {
        winsys::PixelBuffer image = kUntouched;
        ASSERT_TRUE(Decode(c.data, image)) << c.what;
        EXPECT_EQ(image.width, c.width) << c.what;
        EXPECT_EQ(image.height, c.height) << c.what;
        EXPECT_EQ(image.pixels, c.pixels) << c.what;
    }
}

// kOneBit with its DWORD or WORD at `offset` replaced.
Bytes OneBitWith(size_t offset, uint32_t value, int bytes = 4)
{
    Bytes out = kOneBit;
    for (int i = 0; i < bytes; ++i) out[offset + i] = uint8_t(value >> (8 * i));
    return out;
}

Bytes Cut(const Bytes& bytes, size_t length) { return Bytes(bytes.begin(), bytes.begin() + length); }

TEST(BitmapResource, RefusesDamagedBitmaps)
{
    const uint32_t size = uint32_t(kOneBit.size());
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"shorter than the header", Cut(kOneBit, 39)},
        {"header size 12 (the old core header)", OneBitWith(0, 12)},
        {"header size 39", OneBitWith(0, 39)},
        {"header size past the data", OneBitWith(0, size + 1)},
        {"header size that wraps around", OneBitWith(0, 0xFFFFFFFC)},
        {"header size that leaves no room for the table", OneBitWith(0, size - 4)},
        {"width 0", OneBitWith(4, 0)},
        {"width -1", OneBitWith(4, uint32_t(-1))},
        {"height 0", OneBitWith(8, 0)},
        {"height INT32_MIN", OneBitWith(8, 0x80000000)},
        {"height one row more than the data", OneBitWith(8, 3)},
        {"top-down height one row more than the data", OneBitWith(8, uint32_t(-3))},
        {"height at its largest", OneBitWith(8, 0x7FFFFFFF)},
        {"planes 0", OneBitWith(12, 0, 2)},
        {"planes 2", OneBitWith(12, 2, 2)},
        {"bit count 0", OneBitWith(14, 0, 2)},
        {"bit count 2", OneBitWith(14, 2, 2)},
        {"bit count 16", OneBitWith(14, 16, 2)},
        {"bit count 64", OneBitWith(14, 64, 2)},
        {"compression BI_RLE8", OneBitWith(16, 1)},
        {"compression BI_RLE4", OneBitWith(16, 2)},
        {"compression BI_BITFIELDS", OneBitWith(16, 3)},
        {"compression BI_PNG", OneBitWith(16, 5)},
        {"colour count 0xFFFFFFFF", OneBitWith(32, 0xFFFFFFFF)},
        {"8 bit, colour count 0 and a table of 16", Dib({2, 1, 8}, Pixels(16, R), {0, 1, 0, 0})},
        {"8 bit, colour count 200 and a table of 199", Dib({1, 1, 8, 200}, Pixels(199, R), {0, 0, 0, 0})},
        {"rows one byte short", Cut(kOneBit, kOneBit.size() - 1)},
        {"width x bits past 32 bits, a row of 4 bytes", Dib({0x08000001, 1, 32}, {}, {1, 2, 3, 4})},
        {"row stride past 32 bits", Dib({0x40000001, 1, 32}, {}, Bytes(8, 0))},
        {"row stride and height at their largest", Dib({0x7FFFFFFF, 0x7FFFFFFF, 32}, {}, Bytes(8, 0))},
        {"top-down, row stride and height at their largest", Dib({0x7FFFFFFF, -0x7FFFFFFF, 32}, {}, Bytes(8, 0))},
    };
    for (const auto& [what, bytes] : cases) {
        winsys::PixelBuffer image = kUntouched;
        EXPECT_FALSE(Decode(bytes, image)) << what;
        EXPECT_EQ(image.pixels, kUntouched.pixels) << what << ": the image is left as it was";
        EXPECT_EQ(image.width, kUntouched.width) << what;
    }
    winsys::PixelBuffer image;
    EXPECT_FALSE(winsys::DecodeBitmapResource(nullptr, 0, image));
}

// ---- Icons built here ----

// An icon image: the header gives twice the height; the colour rows, then
// the mask's rows at 1 bit a pixel (a set bit is transparent).
Bytes IconDib(Info info, const Pixels& table, const Bytes& colourRows, const Bytes& maskRows)
{
    info.height *= 2;
    return Dib(info, table, Join(colourRows, maskRows));
}

Pixels Sixteen(std::initializer_list<uint32_t> first)
{
    Pixels table(first);
    table.resize(16, K);
    return table;
}

// 2 x 2 at 4 bits, bottom-up: top R G, bottom B W; the bottom right pixel
// is transparent.
const Bytes kIcon = IconDib({2, 2, 4}, Sixteen({R, G, B, W}), {0x23, 0, 0, 0, 0x01, 0, 0, 0},
                            {0x40, 0, 0, 0, 0x00, 0, 0, 0});

struct GoodIcon {
    const char* what;
    Bytes data;
    int32_t width, height;
    Pixels colours;
    std::vector<uint8_t> opaque;
};

TEST(IconResource, DecodesWellFormedIcons)
{
    const GoodIcon cases[] = {
        {"4 bit, one transparent pixel", kIcon, 2, 2, {R, G, B, W}, {1, 1, 1, 0}},
        {"32 bit, 1 x 1, transparent", IconDib({1, 1, 32}, {}, {0x56, 0x34, 0x12, 0}, {0x80, 0, 0, 0}), 1, 1,
         {0x123456}, {0}},
        {"1 bit, 9 wide: a mask row of two bytes",
         IconDib({9, 1, 1}, {K, W}, {0xFF, 0x80, 0, 0}, {0x00, 0x80, 0, 0}), 9, 1, Pixels(9, W),
         {1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"8 bit, short table, bytes after the mask",
         Join(IconDib({2, 1, 8, 2}, {R, G}, {1, 9, 0, 0}, {0x40, 0, 0, 0}), {0xEE}), 2, 1, {G, K}, {1, 0}},
    };
    for (const GoodIcon& c : cases) {
        winsys::IconImage image;
        ASSERT_TRUE(DecodeIcon(c.data, image)) << c.what;
        EXPECT_EQ(image.colours.width, c.width) << c.what;
        EXPECT_EQ(image.colours.height, c.height) << c.what;
        EXPECT_EQ(image.colours.pixels, c.colours) << c.what;
        EXPECT_EQ(image.opaque, c.opaque) << c.what;
    }
}

Bytes IconWith(size_t offset, uint32_t value, int bytes = 4)
{
    Bytes out = kIcon;
    for (int i = 0; i < bytes; ++i) out[offset + i] = uint8_t(value >> (8 * i));
    return out;
}

TEST(IconResource, RefusesDamagedIcons)
{
    const size_t maskStart = kIcon.size() - 8;
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"top-down (negative height)", IconWith(8, uint32_t(-4))},
        {"odd height", IconWith(8, 3)},
        {"height 0", IconWith(8, 0)},
        {"height twice the rows and more", IconWith(8, 6)},
        {"mask missing", Cut(kIcon, maskStart)},
        {"mask one byte short", Cut(kIcon, kIcon.size() - 1)},
        {"colour rows cut short", Cut(kIcon, maskStart - 1)},
        {"header size past the data", IconWith(0, uint32_t(kIcon.size() + 1))},
        {"width 0", IconWith(4, 0)},
        {"bit count 16", IconWith(14, 16, 2)},
        {"bit count 0", IconWith(14, 0, 2)},
        {"compression BI_BITFIELDS", IconWith(16, 3)},
        {"a PNG image", Join({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, Bytes(40, 0))},
        {"row stride past 32 bits", IconDib({0x40000001, 1, 32}, {}, Bytes(8, 0), Bytes(8, 0))},
    };
    for (const auto& [what, bytes] : cases) {
        winsys::IconImage image;
        image.colours = kUntouched;
        image.opaque = {9};
        EXPECT_FALSE(DecodeIcon(bytes, image)) << what;
        EXPECT_EQ(image.colours.pixels, kUntouched.pixels) << what << ": the image is left as it was";
        EXPECT_EQ(image.opaque, std::vector<uint8_t>{9}) << what;
    }
    winsys::IconImage image;
    EXPECT_FALSE(winsys::DecodeIconResource(nullptr, 0, image));
}

// ---- Icon groups ----

struct GroupEntry {
    uint8_t width, height, colours;
    uint16_t bits;
    uint16_t id;
};

// An RT_GROUP_ICON: reserved, type, count, then 14 bytes an entry.
Bytes Group(const std::vector<GroupEntry>& entries, uint16_t type = 1, int count = -1)
{
    Bytes out;
    PutWord(out, 0);
    PutWord(out, type);
    PutWord(out, uint16_t(count < 0 ? entries.size() : count));
    for (const GroupEntry& e : entries) {
        out.insert(out.end(), {e.width, e.height, e.colours, 0});
        PutWord(out, 1);
        PutWord(out, e.bits);
        PutDword(out, 744);
        PutWord(out, e.id);
    }
    return out;
}

struct GroupCase {
    const char* what;
    Bytes group;
    int side;
    WORD chosen;  // 0: none, the group is damaged or empty
};

TEST(IconGroupChoice, ChoosesTheNearestSizeThenTheMostColours)
{
    const std::vector<GroupEntry> sizes = {{16, 16, 16, 4, 3}, {32, 32, 16, 4, 1}, {48, 48, 0, 8, 2}};
    const Bytes whole = Group(sizes);
    const GroupCase cases[] = {
        {"the exact size", whole, 32, 1},
        {"the exact size, smallest", whole, 16, 3},
        {"between two sizes: the one with more colours", whole, 40, 2},
        {"nearer the smaller", whole, 20, 3},
        {"most colours at one size", Group({{32, 32, 16, 4, 5}, {32, 32, 0, 8, 6}, {32, 32, 2, 1, 7}}), 32, 6},
        {"the first of equals", Group({{32, 32, 16, 4, 8}, {32, 32, 16, 4, 9}}), 32, 8},
        {"bit count 0: depth from the colour count", Group({{32, 32, 2, 0, 11}, {32, 32, 16, 0, 10}}), 32, 10},
        {"bit count and colour count 0: 8 bits", Group({{32, 32, 16, 4, 12}, {32, 32, 0, 0, 13}}), 32, 13},
        {"side 0 is 256", Group({{32, 32, 16, 4, 14}, {0, 0, 16, 4, 15}}), 256, 15},
        {"bytes after the entries", Join(whole, {1, 2, 3}), 32, 1},
        // Damaged or empty groups.
        {"empty", {}, 32, 0},
        {"header cut short", Cut(whole, 5), 32, 0},
        {"no entries", Group({}), 32, 0},
        {"a cursor group (type 2)", Group(sizes, 2), 32, 0},
        {"count one past the entries", Group(sizes, 1, 4), 32, 0},
        {"last entry one byte short", Cut(whole, whole.size() - 1), 32, 0},
        {"count 0xFFFF", Group(sizes, 1, 0xFFFF), 32, 0},
    };
    for (const GroupCase& c : cases) {
        Exact exact(c.group);
        EXPECT_EQ(winsys::ChooseIconImage(exact.begin(), exact.size, c.side, c.side), c.chosen) << c.what;
    }
    EXPECT_EQ(winsys::ChooseIconImage(nullptr, 0, 32, 32), 0);
}

// ---- The program's own bitmaps and icons ----

struct Resource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    Bytes Copy() const { return Bytes(data, data + size); }
};

Resource Load(LPCSTR type, LPCSTR name)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name, type);
    const void* data = found ? LockResource(LoadResource(module, found)) : nullptr;
    if (!data) return {};
    return {static_cast<const uint8_t*>(data), SizeofResource(module, found)};
}

// Bytes a stored row takes: whole DWORDs.
size_t Stride(int32_t width, uint32_t bits) { return (size_t(width) * bits + 31) / 32 * 4; }

// The entries of a 1- to 8-bit bitmap's colour table.
uint32_t TableEntries(const uint8_t* dib)
{
    const uint32_t used = U32(dib + 32);
    return used ? used : 1u << U16(dib + 14);
}

// The colour of a stored pixel of a 4- or 8-bit bitmap, read straight from
// the bytes: the header's table and bottom-up rows.
uint32_t StoredColour(const uint8_t* dib, int x, int y, int height)
{
    const uint32_t headerSize = U32(dib), bits = U16(dib + 14);
    const int32_t width = I32(dib + 4);
    const uint8_t* table = dib + headerSize;
    const uint8_t* rows = table + 4 * TableEntries(dib);
    const uint8_t* row = rows + Stride(width, bits) * size_t(height - 1 - y);
    const unsigned index = bits == 8 ? row[x] : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF : 0xFFFF;
    const uint8_t* entry = table + 4 * index;
    return uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
}

// Decodes as the header says, each pixel as its stored index names it.
void ExpectDecodedAsStored(const Resource& resource, const std::string& what)
{
    ASSERT_TRUE(resource.data) << what << " is missing";
    winsys::PixelBuffer image;
    ASSERT_TRUE(Decode(resource.Copy(), image)) << what;
    const int32_t width = I32(resource.data + 4), height = I32(resource.data + 8);
    ASSERT_EQ(image.width, width) << what;
    ASSERT_EQ(image.height, height) << what;
    ASSERT_EQ(image.pixels.size(), size_t(width) * height) << what;
    size_t wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            wrong += image.pixels[size_t(y) * width + x] != StoredColour(resource.data, x, y, height);
    EXPECT_EQ(wrong, 0u) << what;
}

TEST(BitmapResource, DecodesTheProgramsFramesAndPicture)
{
    for (const char* name : {"BITMAP00", "BITMAP01", "BITMAP02", "BITMAP03", "BITMAP04", "BITMAP05"})
        ExpectDecodedAsStored(Load(RT_BITMAP, name), name);
    ExpectDecodedAsStored(Load(RT_BITMAP, MAKEINTRESOURCEA(170)), "picture 170");
}

TEST(IconResource, DecodesTheProgramsIcons)
{
    for (int groupId : {100, 101, 154, 208, 209}) {
        const Resource group = Load(RT_GROUP_ICON, MAKEINTRESOURCEA(groupId));
        ASSERT_TRUE(group.data) << groupId;
        ASSERT_GE(group.size, 6u);
        const size_t count = U16(group.data + 4);
        ASSERT_GE(group.size, 6 + 14 * count) << groupId;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* entry = group.data + 6 + 14 * i;
            const int side = entry[0] ? entry[0] : 256;
            const std::string what = "group " + std::to_string(groupId) + " entry " + std::to_string(i);
            // Each entry is the group's choice for its own size.
            EXPECT_EQ(winsys::ChooseIconImage(group.data, group.size, side, side), U16(entry + 12)) << what;
            const Resource image = Load(RT_ICON, MAKEINTRESOURCEA(U16(entry + 12)));
            ASSERT_TRUE(image.data) << what;
            winsys::IconImage icon;
            ASSERT_TRUE(DecodeIcon(image.Copy(), icon)) << what;
            ASSERT_EQ(icon.colours.width, side) << what;
            ASSERT_EQ(icon.colours.height, side) << what;
            size_t wrongColours = 0, wrongMask = 0;
            const uint32_t bits = U16(image.data + 14);
            const uint8_t* mask =
                image.data + U32(image.data) + 4 * TableEntries(image.data) + Stride(side, bits) * side;
            const size_t maskStride = Stride(side, 1);
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const size_t at = size_t(y) * side + x;
                    wrongColours += icon.colours.pixels[at] != StoredColour(image.data, x, y, side);
                    const bool transparent = mask[maskStride * (side - 1 - y) + x / 8] >> (7 - x % 8) & 1;
                    wrongMask += icon.opaque[at] != !transparent;
                }
            }
            EXPECT_EQ(wrongColours, 0u) << what;
            EXPECT_EQ(wrongMask, 0u) << what;
        }
    }
}

TEST(BitmapResource, EveryTruncationIsRefused)
{
    // The picture and the icon images end with their last row: a shorter
    // one always lacks part of a row.
    const std::pair<const char*, Resource> fixtures[] = {
        {"picture 170", Load(RT_BITMAP, MAKEINTRESOURCEA(170))},
        {"icon image 1", Load(RT_ICON, MAKEINTRESOURCEA(1))},
    };
    for (const auto& [what, resource] : fixtures) {
        ASSERT_TRUE(resource.data) << what;
        const Bytes whole = resource.Copy();
        winsys::PixelBuffer image;
        winsys::IconImage icon;
        const bool isIcon = std::string(what).find("icon") == 0;
        ASSERT_TRUE(isIcon ? DecodeIcon(whole, icon) : Decode(whole, image)) << what;
        for (size_t length = 0; length < whole.size(); ++length) {
            const Bytes cut = Cut(whole, length);
            EXPECT_FALSE(isIcon ? DecodeIcon(cut, icon) : Decode(cut, image)) << what << " cut at " << length;
        }
    }
}

// Every single-byte change of picture 170 (60 x 60 at 4 bits, a table of
// 16): a change in a row changes the two pixels of that byte and no other,
// a change in the table the pixels of that colour; any other change gives
// either nothing or an image of the size that the header says.
TEST(BitmapResource, EveryByteChangeOfThePicture)
{
    const Resource resource = Load(RT_BITMAP, MAKEINTRESOURCEA(170));
    ASSERT_TRUE(resource.data);
    const Bytes original = resource.Copy();
    ASSERT_EQ(U16(original.data() + 14), 4);
    ASSERT_EQ(U32(original.data() + 32), 16u);
    const int side = I32(original.data() + 4);
    ASSERT_EQ(I32(original.data() + 8), side);
    const size_t tableStart = U32(original.data()), rowsStart = tableStart + 64, stride = Stride(side, 4);
    winsys::PixelBuffer before;
    ASSERT_TRUE(Decode(original, before));
    for (size_t at = 0; at < original.size(); ++at) {
        for (uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF}) {
            if (original[at] == value) continue;
            Bytes bytes = original;
            bytes[at] = value;
            const std::string where = std::to_string(at) + " := " + std::to_string(value);
            winsys::PixelBuffer image;
            const bool decoded = Decode(bytes, image);
            if ((at >= 20 && at < 32) || (at >= 36 && at < 40)) {
                // Image size, resolution and important colours are not read.
                ASSERT_TRUE(decoded) << where;
                EXPECT_EQ(image.pixels, before.pixels) << where;
                continue;
            }
            if (at < tableStart) {
                if (!decoded) continue;
                // A header that still decodes says the image's size.
                const int32_t height = I32(bytes.data() + 8);
                EXPECT_EQ(image.width, I32(bytes.data() + 4)) << where;
                EXPECT_EQ(image.height, height < 0 ? -height : height) << where;
                EXPECT_EQ(image.pixels.size(), size_t(image.width) * image.height) << where;
                continue;
            }
            ASSERT_TRUE(decoded) << where;
            Pixels expected = before.pixels;
            if (at < rowsStart) {
                const size_t index = (at - tableStart) / 4;
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x)
                        if (((original[rowsStart + stride * (side - 1 - y) + x / 2] >> (x % 2 ? 0 : 4)) & 0xF) == index)
                            expected[size_t(y) * side + x] = StoredColour(bytes.data(), x, y, side);
            } else {
                const size_t stored = (at - rowsStart) / stride, column = (at - rowsStart) % stride;
                const int y = side - 1 - int(stored);
                for (size_t x = 2 * column; x < 2 * column + 2 && x < size_t(side); ++x)
                    expected[size_t(y) * side + x] = StoredColour(bytes.data(), int(x), y, side);
            }
            EXPECT_EQ(image.pixels, expected) << where;
        }
    }
}

// Every single-byte change of icon image 1: whatever the decoder makes of
// it, the colours and the mask have the size the header says; a change in
// the mask changes the transparency of its eight pixels and no other.
TEST(IconResource, EveryByteChangeOfAnIcon)
{
    const Resource resource = Load(RT_ICON, MAKEINTRESOURCEA(1));
    ASSERT_TRUE(resource.data);
    const Bytes original = resource.Copy();
    const int side = I32(original.data() + 4);
    const uint32_t bits = U16(original.data() + 14);
    const size_t maskStride = Stride(side, 1);
    const size_t maskStart = original.size() - maskStride * side;
    winsys::IconImage before;
    ASSERT_TRUE(DecodeIcon(original, before));
    ASSERT_EQ(maskStart, U32(original.data()) + 4 * TableEntries(original.data()) + Stride(side, bits) * side);
    for (size_t at = 0; at < original.size(); ++at) {
        for (uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF}) {
            Bytes bytes = original;
            bytes[at] = value;
            const std::string where = std::to_string(at) + " := " + std::to_string(value);
            winsys::IconImage icon;
            if (!DecodeIcon(bytes, icon)) {
                EXPECT_LT(at, 40u) << where << ": only a header change can make it undecodable";
                continue;
            }
            const size_t pixels = size_t(icon.colours.width) * icon.colours.height;
            EXPECT_EQ(icon.colours.width, I32(bytes.data() + 4)) << where;
            EXPECT_EQ(icon.colours.height, I32(bytes.data() + 8) / 2) << where;
            EXPECT_EQ(icon.colours.pixels.size(), pixels) << where;
            EXPECT_EQ(icon.opaque.size(), pixels) << where;
            if (at < maskStart) continue;
            std::vector<uint8_t> expected = before.opaque;
            const size_t stored = (at - maskStart) / maskStride, column = (at - maskStart) % maskStride;
            const int y = side - 1 - int(stored);
            for (size_t x = 8 * column; x < 8 * column + 8 && x < size_t(side); ++x)
                expected[size_t(y) * side + x] = !(value >> (7 - x % 8) & 1);
            EXPECT_EQ(icon.opaque, expected) << where;
            EXPECT_EQ(icon.colours.pixels, before.colours.pixels) << where;
        }
    }
}

// ---- What the resource calls hand on from a module's damaged resources ----

// One entry of a .res file as windres writes it, with a numbered or named
// type and name.
void PutKey(Bytes& out, uint16_t number, const char* text)
{
    if (!text) {
        PutWord(out, 0xFFFF);
        PutWord(out, number);
        return;
    }
    for (; *text; ++text) PutWord(out, uint8_t(*text));
    PutWord(out, 0);
}

struct Res {
    uint16_t typeNumber;
    const char* typeName;
    uint16_t number;
    const char* name;
    Bytes data;
};

Bytes ResFile(const std::vector<Res>& entries)
{
    Bytes file;
    for (const Res& e : entries) {
        Bytes keys;
        PutKey(keys, e.typeNumber, e.typeName);
        PutKey(keys, e.number, e.name);
        while (keys.size() % 4) keys.push_back(0);
        PutDword(file, uint32_t(e.data.size()));
        PutDword(file, uint32_t(8 + keys.size() + 16));
        file.insert(file.end(), keys.begin(), keys.end());
        for (uint32_t v : {0u, 0x04111030u, 0u, 0u}) PutDword(file, v);  // flags 0x1030, Japanese
        file.insert(file.end(), e.data.begin(), e.data.end());
        while (file.size() % 4) file.push_back(0);
    }
    return file;
}

// A module whose resources are the given bytes; it lives as long as the
// process, as LoadIconA's shared icons may point into it.
HMODULE Module(const Bytes& file)
{
    static std::vector<std::unique_ptr<HINSTANCE__>> modules;
    static std::vector<std::unique_ptr<Exact>> files;
    files.push_back(std::make_unique<Exact>(file));
    const uint8_t* begin = files.back()->begin();
    modules.push_back(std::make_unique<HINSTANCE__>(HINSTANCE__{begin, begin + file.size(), nullptr, "hand-made"}));
    return modules.back().get();
}

// Resource type numbers.
constexpr uint16_t TYPE_BITMAP = 2, TYPE_ICON = 3, TYPE_GROUP_ICON = 14;

struct IconModuleCase {
    const char* what;
    std::vector<Res> resources;
    bool loads;
};

TEST(ResourceCalls, LoadIconOnlyFromAWholeGroupAndImage)
{
    const Res image = {TYPE_ICON, nullptr, 1, nullptr, kIcon};
    const Bytes group = Group({{2, 2, 16, 4, 1}});
    const IconModuleCase cases[] = {
        {"whole group and image", {image, {TYPE_GROUP_ICON, nullptr, 7, nullptr, group}}, true},
        {"the entry names an image that is not there",
         {{TYPE_GROUP_ICON, nullptr, 7, nullptr, Group({{2, 2, 16, 4, 99}})}, image},
         false},
        {"the entry lies past the group's data",
         {{TYPE_GROUP_ICON, nullptr, 7, nullptr, Cut(group, group.size() - 2)}, image},
         false},
        {"the image's mask is missing",
         {{TYPE_GROUP_ICON, nullptr, 7, nullptr, group},
          {TYPE_ICON, nullptr, 1, nullptr, Cut(kIcon, kIcon.size() - 8)}},
         false},
        {"no group", {image}, false},
    };
    for (const IconModuleCase& c : cases)
        EXPECT_EQ(LoadIconA(Module(ResFile(c.resources)), MAKEINTRESOURCEA(7)) != nullptr, c.loads) << c.what;
}

struct BitmapModuleCase {
    const char* what;
    Bytes data;
    int width, height;  // 0: not loaded
};

TEST(ResourceCalls, LoadBitmapOnlyFromAWholeBitmap)
{
    const BitmapModuleCase cases[] = {
        {"whole", kOneBit, 10, 2},
        {"rows one byte short", Cut(kOneBit, kOneBit.size() - 1), 0, 0},
        {"compression set", OneBitWith(16, 1), 0, 0},
        {"no data", {}, 0, 0},
    };
    for (const BitmapModuleCase& c : cases) {
        HBITMAP bitmap = LoadBitmapA(Module(ResFile({{TYPE_BITMAP, nullptr, 0, "PICTURE", c.data}})), "PICTURE");
        EXPECT_EQ(bitmap != nullptr, c.width != 0) << c.what;
        if (!bitmap) continue;
        BITMAP info{};
        ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), int(sizeof info)) << c.what;
        EXPECT_EQ(info.bmWidth, c.width) << c.what;
        EXPECT_EQ(info.bmHeight, c.height) << c.what;
        DeleteObject(bitmap);
    }
}

// 8 bits a pixel, 128 wide, every row different; bottom-up for a positive
// height, top-down for a negative one.
Bytes StripedDib(int32_t height)
{
    constexpr int32_t kWidth = 128;
    Bytes rows;
    for (int32_t stored = 0; stored < std::abs(height); ++stored)
        for (int32_t x = 0; x < kWidth; ++x) rows.push_back(uint8_t(stored * 7 + x));
    return Dib({kWidth, height, 8}, Grey256(), rows);
}

// A frame reaches a display server a strip of rows at a time: heights
// within one strip, of whole strips and with a last strip that is not
// whole give every row where it belongs. The module's bytes, made in
// memory, are left as they were by the load.
TEST(ResourceCalls, LoadBitmapGivesEveryRowWhateverTheHeight)
{
    for (int32_t height : {1, 31, 32, 33, 70, -70}) {
        const Bytes data = StripedDib(height);
        winsys::PixelBuffer expected;
        ASSERT_TRUE(Decode(data, expected)) << height;
        const Bytes file = ResFile({{TYPE_BITMAP, nullptr, 0, "PICTURE", data}});
        HMODULE module = Module(file);
        HBITMAP bitmap = LoadBitmapA(module, "PICTURE");
        ASSERT_TRUE(bitmap) << height;
        EXPECT_TRUE(std::equal(file.begin(), file.end(), module->resources)) << height << ": the module's bytes changed";
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ original = SelectObject(dc, bitmap);
        int wrong = 0;
        for (int32_t y = 0; y < expected.height; ++y)
            for (int32_t x = 0; x < expected.width; ++x) {
                const uint32_t pixel = expected.pixels[size_t(y) * expected.width + x];
                wrong += GetPixel(dc, x, y) != RGB(pixel >> 16, pixel >> 8 & 0xFF, pixel & 0xFF);
            }
        EXPECT_EQ(wrong, 0) << height;
        SelectObject(dc, original);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

// The same rows, read a strip at a time from the resource, whatever the
// strips: the decoder's rows for a display server.
TEST(BitmapResource, RowsReadInStripsAreTheDecodedRows)
{
    for (int32_t height : {70, -70}) {
        const Bytes data = StripedDib(height);
        winsys::PixelBuffer whole;
        ASSERT_TRUE(Decode(data, whole));
        Exact exact(data);
        const winsys::BitmapResourceRows rows(exact.begin(), exact.size);
        ASSERT_TRUE(rows.IsValid());
        EXPECT_EQ(rows.Size().cx, whole.width);
        EXPECT_EQ(rows.Size().cy, whole.height);
        for (int32_t strip : {1, 32, 69}) {
            Pixels read(size_t(whole.width) * whole.height);
            for (int32_t first = 0; first < whole.height; first += strip)
                rows.Read(first, std::min(strip, whole.height - first), &read[size_t(first) * whole.width]);
            EXPECT_EQ(read, whole.pixels) << height << " in strips of " << strip;
        }
    }
    Exact damaged(Cut(kOneBit, kOneBit.size() - 1));
    EXPECT_FALSE(winsys::BitmapResourceRows(damaged.begin(), damaged.size).IsValid());
}

// PlaySoundA only finds the WAVE resource: it hands the backend the
// resource's bytes as they are, exactly those and no more, whatever they
// hold. Reading the RIFF chunks is the backend's business.
TEST(ResourceCalls, PlaySoundHandsOnExactlyTheResourcesBytes)
{
    Bytes riffPastItsEnd = {'R', 'I', 'F', 'F'};
    PutDword(riffPastItsEnd, 0xFFFFFFF0);
    riffPastItsEnd.insert(riffPastItsEnd.end(), {'W', 'A', 'V', 'E', 'd', 'a', 't', 'a'});
    PutDword(riffPastItsEnd, 0x7FFFFFFF);
    const std::vector<std::pair<std::string, Bytes>> waves = {
        {"empty", {}},
        {"three bytes", {'R', 'I', 'F'}},
        {"RIFF and data chunk sizes past the end", riffPastItsEnd},
        {"not a RIFF file", Bytes(37, 0xFF)},
    };
    for (const auto& [what, wave] : waves) {
        const Bytes file = ResFile({{TYPE_BITMAP, nullptr, 1, nullptr, kOneBit}, {0, "WAVE", 148, nullptr, wave}});
        HMODULE module = Module(file);
        winsys::ResourceEntry entry;
        ASSERT_TRUE(winsys::FindResourceEntry(module->resources, file.size(), "WAVE", "#148", -1, entry)) << what;
        ASSERT_EQ(entry.size, wave.size()) << what;

        EXPECT_TRUE(PlaySoundA(MAKEINTRESOURCEA(148), module, SND_RESOURCE | SND_ASYNC | SND_LOOP)) << what;
        const HeadlessSound playing = HeadlessPlayingSound();
        EXPECT_EQ(playing.wave, entry.data) << what;
        EXPECT_EQ(playing.size, wave.size()) << what;
        EXPECT_TRUE(playing.loop) << what;

        // A sound that is not there, in a module cut by one byte, or not
        // from the resources: nothing plays.
        EXPECT_FALSE(PlaySoundA(MAKEINTRESOURCEA(152), module, SND_RESOURCE | SND_ASYNC)) << what;
        EXPECT_EQ(HeadlessPlayingSound().wave, nullptr) << what;
        PlaySoundA(MAKEINTRESOURCEA(148), module, SND_RESOURCE | SND_ASYNC);
        const size_t dataEnd = size_t(entry.data - module->resources) + entry.size;
        EXPECT_FALSE(PlaySoundA(MAKEINTRESOURCEA(148), Module(Cut(file, dataEnd - 1)), SND_RESOURCE | SND_ASYNC))
            << what;
        EXPECT_EQ(HeadlessPlayingSound().wave, nullptr) << what;
        PlaySoundA(MAKEINTRESOURCEA(148), module, SND_RESOURCE | SND_ASYNC);
        EXPECT_FALSE(PlaySoundA("C:\\waterfall.wav", module, SND_ASYNC)) << what;
        EXPECT_EQ(HeadlessPlayingSound().wave, nullptr) << what;
    }
}

}  // namespace
