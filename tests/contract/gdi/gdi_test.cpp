// Drawing as the saver draws: bitmaps in memory device contexts, copied and
// stretched into other bitmaps and into windows, and read back pixel by
// pixel. The same tables run on Windows (under Wine, the reference) and on
// the Linux layer.
//
// Source pixels are letters: letter i is white with bit i cleared, so that
// a target pixel made of several source pixels (a shrink ANDs them) reads
// as the letters that went into it. "." is a pixel that nothing drew (they
// start black), "*" white and "#" none at all (outside what can be read).

#include "platform.h"
#include "views.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr COLORREF UNTOUCHED = RGB(0, 0, 0);
constexpr COLORREF WHITE = RGB(255, 255, 255);

COLORREF LetterColour(char letter) { return WHITE & ~(1u << (letter - 'a')); }

std::string Token(COLORREF pixel)
{
    if (pixel == CLR_INVALID) return "#";
    if (pixel == UNTOUCHED) return ".";
    if (pixel == WHITE) return "*";
    std::string letters;
    for (int bit = 0; bit < 24; ++bit)
        if (!(pixel & (1u << bit))) letters += static_cast<char>('a' + bit);
    return letters;
}

// Rows of tokens, as the tables write them.
std::vector<std::string> Picture(HDC dc, RECT area)
{
    std::vector<std::string> rows;
    for (LONG y = area.top; y < area.bottom; ++y) {
        std::string row;
        for (LONG x = area.left; x < area.right; ++x) row += (x > area.left ? " " : "") + Token(GetPixel(dc, x, y));
        rows.push_back(row);
    }
    return rows;
}

// A bitmap of the screen's format selected into a memory device context,
// black at first.
class MemoryBitmap {
public:
    MemoryBitmap(int width, int height)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        original = SelectObject(dc, bitmap);
    }
    ~MemoryBitmap()
    {
        SelectObject(dc, original);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;

    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ original;
};

// A bitmap whose pixels are the letters of `rows`.
void PaintLetters(HDC dc, const std::vector<std::string>& rows)
{
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            SetPixel(dc, static_cast<int>(x), static_cast<int>(y), LetterColour(rows[y][x]));
}

struct Block {
    int x, y, width, height;
};

struct BlitCase {
    const char* name;
    std::vector<std::string> source;  // letters, row by row
    SIZE target;
    Block to;
    Block from;  // BitBlt takes only its corner: its size is 0 in that table
    std::vector<std::string> expected;
};

std::string CaseName(const testing::TestParamInfo<BlitCase>& info) { return info.param.name; }
void PrintTo(const BlitCase& c, std::ostream* out) { *out << c.name; }

// Blits the case's letters onto a black bitmap of the target size and
// returns the target as a picture.
template <typename Draw>
std::vector<std::string> BlitPicture(const BlitCase& c, Draw draw)
{
    MemoryBitmap source(static_cast<int>(c.source[0].size()), static_cast<int>(c.source.size()));
    MemoryBitmap target(c.target.cx, c.target.cy);
    PaintLetters(source.dc, c.source);
    EXPECT_TRUE(draw(target.dc, source.dc));
    return Picture(target.dc, RECT{0, 0, c.target.cx, c.target.cy});
}

// The case's StretchBlt, in the target's own stretch mode, or in `mode`
// where one is given.
auto StretchIn(const BlitCase& c, int mode = 0)
{
    return [&c, mode](HDC target, HDC source) {
        if (mode) SetStretchBltMode(target, mode);
        return StretchBlt(target, c.to.x, c.to.y, c.to.width, c.to.height, source, c.from.x, c.from.y,
                          c.from.width, c.from.height, SRCCOPY);
    };
}

// ---- StretchBlt in the default mode ----

class Stretch : public testing::TestWithParam<BlitCase> {};

TEST_P(Stretch, LeavesThesePixels) { EXPECT_EQ(BlitPicture(GetParam(), StretchIn(GetParam())), GetParam().expected); }

// Growing repeats source pixels, shrinking ANDs them; along each axis,
// pixel i of the longer side goes with pixel ((2i + 1)S - 1) / 2L of the
// shorter (L, S: the longer and shorter lengths).
INSTANTIATE_TEST_SUITE_P(
    Gdi, Stretch,
    testing::Values(
        BlitCase{"Grow2To5", {"ab"}, {5, 1}, {0, 0, 5, 1}, {0, 0, 2, 1}, {"a a a b b"}},
        BlitCase{"Grow3To5", {"abc"}, {5, 1}, {0, 0, 5, 1}, {0, 0, 3, 1}, {"a a b c c"}},
        BlitCase{"Grow3To7", {"abc"}, {7, 1}, {0, 0, 7, 1}, {0, 0, 3, 1}, {"a a b b b c c"}},
        BlitCase{"Grow4To10", {"abcd"}, {10, 1}, {0, 0, 10, 1}, {0, 0, 4, 1}, {"a a a b b c c c d d"}},
        BlitCase{"Grow5To12", {"abcde"}, {12, 1}, {0, 0, 12, 1}, {0, 0, 5, 1}, {"a a b b b c c d d d e e"}},
        BlitCase{"Shrink5To2", {"abcde"}, {2, 1}, {0, 0, 2, 1}, {0, 0, 5, 1}, {"abc de"}},
        BlitCase{"Shrink5To3", {"abcde"}, {3, 1}, {0, 0, 3, 1}, {0, 0, 5, 1}, {"ab c de"}},
        BlitCase{"Shrink7To3", {"abcdefg"}, {3, 1}, {0, 0, 3, 1}, {0, 0, 7, 1}, {"ab cde fg"}},
        BlitCase{"Shrink10To4", {"abcdefghij"}, {4, 1}, {0, 0, 4, 1}, {0, 0, 10, 1}, {"abc de fgh ij"}},
        BlitCase{"Shrink16To5", {"abcdefghijklmnop"}, {5, 1}, {0, 0, 5, 1}, {0, 0, 16, 1},
                 {"abc def ghij klm nop"}},
        // To a single pixel, the last source pixel is left out.
        BlitCase{"Shrink2To1", {"ab"}, {1, 1}, {0, 0, 1, 1}, {0, 0, 2, 1}, {"a"}},
        BlitCase{"Shrink4To1", {"abcd"}, {1, 1}, {0, 0, 1, 1}, {0, 0, 4, 1}, {"abc"}},
        BlitCase{"ShrinkColumn4To1", {"a", "b", "c", "d"}, {1, 1}, {0, 0, 1, 1}, {0, 0, 1, 4}, {"abc"}},
        BlitCase{"GrowColumn3To5", {"a", "b", "c"}, {1, 5}, {0, 0, 1, 5}, {0, 0, 1, 3}, {"a", "a", "b", "c", "c"}},
        BlitCase{"ShrinkColumn7To3", {"a", "b", "c", "d", "e", "f", "g"}, {1, 3}, {0, 0, 1, 3}, {0, 0, 1, 7},
                 {"ab", "cde", "fg"}},
        BlitCase{"Grow2x2To3x3", {"ab", "cd"}, {3, 3}, {0, 0, 3, 3}, {0, 0, 2, 2}, {"a a b", "a a b", "c c d"}},
        BlitCase{"Shrink4x3To2x2", {"abcd", "efgh", "ijkl"}, {2, 2}, {0, 0, 2, 2}, {0, 0, 4, 3},
                 {"abef cdgh", "ij kl"}},
        BlitCase{"GrowAcrossShrinkDown", {"ab", "cd", "ef"}, {4, 2}, {0, 0, 4, 2}, {0, 0, 2, 3},
                 {"ac ac bd bd", "e e f f"}},
        BlitCase{"SameSizeCopies", {"abc"}, {5, 1}, {1, 0, 3, 1}, {0, 0, 3, 1}, {". a b c ."}},
        BlitCase{"FromPartOfTheSourceToPartOfTheTarget", {"abcdef"}, {7, 1}, {1, 0, 5, 1}, {2, 0, 3, 1},
                 {". c c d e e ."}},
        // Clipping keeps each pixel's source: the target is cut, not the scale.
        BlitCase{"GrowClippedLeft", {"abc"}, {5, 1}, {-2, 0, 7, 1}, {0, 0, 3, 1}, {"b b b c c"}},
        BlitCase{"GrowClippedRight", {"abc"}, {5, 1}, {2, 0, 7, 1}, {0, 0, 3, 1}, {". . a a b"}},
        BlitCase{"GrowClippedTop", {"a", "b", "c"}, {1, 5}, {0, -2, 1, 7}, {0, 0, 1, 3}, {"b", "b", "b", "c", "c"}},
        BlitCase{"GrowClippedBottom", {"a", "b", "c"}, {1, 5}, {0, 2, 1, 7}, {0, 0, 1, 3}, {".", ".", "a", "a", "b"}},
        BlitCase{"ShrinkClippedLeft", {"abcdefg"}, {3, 1}, {-1, 0, 3, 1}, {0, 0, 7, 1}, {"cde fg ."}},
        BlitCase{"ShrinkClippedBottom", {"a", "b", "c", "d", "e", "f", "g"}, {1, 2}, {0, 0, 1, 3}, {0, 0, 1, 7},
                 {"ab", "cde"}},
        // Source pixels outside the source bitmap are left out of the sets;
        // a target pixel left with none is not drawn.
        BlitCase{"GrowFromBeyondTheSourceLeft", {"abcdef"}, {10, 1}, {0, 0, 9, 1}, {-2, 0, 6, 1},
                 {". . . a a b c c d ."}},
        BlitCase{"GrowFromBeyondTheSourceRight", {"abcdef"}, {10, 1}, {0, 0, 9, 1}, {3, 0, 6, 1},
                 {"d d e f f . . . . ."}},
        BlitCase{"ShrinkFromBeyondTheSourceLeft", {"abcdefghijkl"}, {5, 1}, {0, 0, 5, 1}, {-3, 0, 12, 1},
                 {". ab cd efg hi"}},
        BlitCase{"ShrinkFromBeyondTheSourceRight", {"abcdefghijkl"}, {5, 1}, {0, 0, 5, 1}, {1, 0, 12, 1},
                 {"bc def gh ijk l"}},
        BlitCase{"ShrinkFromBeyondTheSourceBottom", {"a", "b", "c", "d"}, {1, 2}, {0, 0, 1, 2}, {0, 2, 1, 5},
                 {"cd", "."}},
        BlitCase{"ZeroWidthDrawsNothing", {"ab"}, {2, 1}, {0, 0, 0, 1}, {0, 0, 2, 1}, {". ."}}),
    CaseName);

// ---- StretchBlt in the other modes the saver sets ----

class StretchColourOnColour : public testing::TestWithParam<BlitCase> {};

TEST_P(StretchColourOnColour, LeavesThesePixels)
{
    EXPECT_EQ(BlitPicture(GetParam(), StretchIn(GetParam(), COLORONCOLOR)), GetParam().expected);
}

// The same pairing of pixels as the default mode; shrinking keeps one of
// the source pixels that go with a target pixel instead of ANDing them: of
// the columns the last, of the rows the first.
INSTANTIATE_TEST_SUITE_P(
    Gdi, StretchColourOnColour,
    testing::Values(
        BlitCase{"Grow3To7", {"abc"}, {7, 1}, {0, 0, 7, 1}, {0, 0, 3, 1}, {"a a b b b c c"}},
        BlitCase{"Shrink5To2", {"abcde"}, {2, 1}, {0, 0, 2, 1}, {0, 0, 5, 1}, {"c e"}},
        BlitCase{"Shrink7To3", {"abcdefg"}, {3, 1}, {0, 0, 3, 1}, {0, 0, 7, 1}, {"b e g"}},
        BlitCase{"Shrink10To4", {"abcdefghij"}, {4, 1}, {0, 0, 4, 1}, {0, 0, 10, 1}, {"c e h j"}},
        BlitCase{"ShrinkColumn7To3", {"a", "b", "c", "d", "e", "f", "g"}, {1, 3}, {0, 0, 1, 3}, {0, 0, 1, 7},
                 {"a", "c", "f"}},
        BlitCase{"Shrink4x3To2x2", {"abcd", "efgh", "ijkl"}, {2, 2}, {0, 0, 2, 2}, {0, 0, 4, 3}, {"b d", "j l"}},
        BlitCase{"ShrinkFromBeyondTheSourceRight", {"abcdefghijkl"}, {5, 1}, {0, 0, 5, 1}, {1, 0, 12, 1},
                 {"c f h k l"}}),
    CaseName);

TEST(StretchMode, IsKeptByEachContextAndOnlyKnownModesAreTaken)
{
    MemoryBitmap a(1, 1), b(1, 1);
    EXPECT_EQ(GetStretchBltMode(a.dc), BLACKONWHITE) << "the default";
    EXPECT_EQ(SetStretchBltMode(a.dc, HALFTONE), BLACKONWHITE);
    EXPECT_EQ(GetStretchBltMode(a.dc), HALFTONE);
    EXPECT_EQ(GetStretchBltMode(b.dc), BLACKONWHITE) << "another context keeps its own";
    EXPECT_EQ(SetStretchBltMode(a.dc, 0), 0);
    EXPECT_EQ(SetStretchBltMode(a.dc, 5), 0);
    EXPECT_EQ(GetStretchBltMode(a.dc), HALFTONE) << "a refused mode changes nothing";
    EXPECT_EQ(SetStretchBltMode(a.dc, COLORONCOLOR), HALFTONE);
    EXPECT_EQ(SetStretchBltMode(nullptr, HALFTONE), 0);
    POINT before = {-1, -1};
    EXPECT_TRUE(SetBrushOrgEx(a.dc, 3, 4, &before));
    EXPECT_EQ(std::vector<LONG>({before.x, before.y}), std::vector<LONG>({0, 0}));
    EXPECT_TRUE(SetBrushOrgEx(a.dc, 0, 0, &before));
    EXPECT_EQ(std::vector<LONG>({before.x, before.y}), std::vector<LONG>({3, 4}));
}

// HALFTONE averages; the exact pixels are the system's own (Wine
// interpolates, Windows and the layer average the area), so these are the
// properties that any averaging stretch has.
struct HalftoneCase {
    const char* what;
    SIZE source;
    SIZE target;
};

// A source whose left `split` columns are `left` and the rest `right`,
// stretched in HALFTONE to `target`; the target's pixels row by row.
std::vector<COLORREF> HalftoneOfHalves(SIZE source, SIZE target, int split, COLORREF left, COLORREF right)
{
    MemoryBitmap from(source.cx, source.cy), to(target.cx, target.cy);
    for (int y = 0; y < source.cy; ++y)
        for (int x = 0; x < source.cx; ++x) SetPixel(from.dc, x, y, x < split ? left : right);
    SetStretchBltMode(to.dc, HALFTONE);
    SetBrushOrgEx(to.dc, 0, 0, nullptr);
    EXPECT_TRUE(StretchBlt(to.dc, 0, 0, target.cx, target.cy, from.dc, 0, 0, source.cx, source.cy, SRCCOPY));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < target.cy; ++y)
        for (int x = 0; x < target.cx; ++x) pixels.push_back(GetPixel(to.dc, x, y));
    return pixels;
}

const HalftoneCase kHalftoneSizes[] = {
    {"shrinking 3 to 1", {12, 9}, {4, 3}},
    {"shrinking by no whole factor", {16, 14}, {6, 5}},
    {"growing", {6, 4}, {15, 9}},
    {"growing across, shrinking down", {8, 12}, {20, 5}},
};

TEST(Halftone, AUniformSourceStaysUniform)
{
    constexpr COLORREF COLOUR = RGB(200, 97, 33);
    for (const HalftoneCase& c : kHalftoneSizes) {
        SCOPED_TRACE(c.what);
        for (COLORREF pixel : HalftoneOfHalves(c.source, c.target, 0, COLOUR, COLOUR)) ASSERT_EQ(pixel, COLOUR);
    }
}

// Each target pixel wholly on one side of the seam has that side's colour;
// only those next to the seam may mix the two.
TEST(Halftone, TwoHalvesStayApartButAlongTheSeam)
{
    constexpr COLORREF LEFT = RGB(220, 30, 40), RIGHT = RGB(10, 60, 230);
    for (const HalftoneCase& c : kHalftoneSizes) {
        SCOPED_TRACE(c.what);
        const int split = c.source.cx / 2;
        const double seam = double(split) * c.target.cx / c.source.cx;  // in target pixels
        const std::vector<COLORREF> pixels = HalftoneOfHalves(c.source, c.target, split, LEFT, RIGHT);
        for (int y = 0; y < c.target.cy; ++y) {
            for (int x = 0; x < c.target.cx; ++x) {
                const COLORREF pixel = pixels[static_cast<size_t>(y * c.target.cx + x)];
                if (x + 1 < seam - 1) {
                    EXPECT_EQ(pixel, LEFT) << "at " << x << ", " << y;
                }
                if (x > seam + 1) {
                    EXPECT_EQ(pixel, RIGHT) << "at " << x << ", " << y;
                }
            }
        }
    }
}

// One-pixel black and white stripes shrunk to under a third, as a frame is
// on a small monitor: only an averaging stretch makes greys of them; the
// default mode and COLORONCOLOR keep black and white alone.
TEST(Halftone, ShrunkenStripesTurnGreyInThatModeAlone)
{
    constexpr SIZE SOURCE = {480, 4}, TARGET = {152, 4};
    const struct {
        int mode;
        bool greys;
    } cases[] = {{BLACKONWHITE, false}, {COLORONCOLOR, false}, {HALFTONE, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        MemoryBitmap from(SOURCE.cx, SOURCE.cy), to(TARGET.cx, TARGET.cy);
        for (int y = 0; y < SOURCE.cy; ++y)
            for (int x = 0; x < SOURCE.cx; ++x) SetPixel(from.dc, x, y, x % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        SetStretchBltMode(to.dc, c.mode);
        SetBrushOrgEx(to.dc, 0, 0, nullptr);
        ASSERT_TRUE(StretchBlt(to.dc, 0, 0, TARGET.cx, TARGET.cy, from.dc, 0, 0, SOURCE.cx, SOURCE.cy, SRCCOPY));
        int greys = 0;
        for (int y = 0; y < TARGET.cy; ++y)
            for (int x = 0; x < TARGET.cx; ++x) {
                const COLORREF pixel = GetPixel(to.dc, x, y);
                greys += pixel != RGB(0, 0, 0) && pixel != RGB(255, 255, 255);
            }
        EXPECT_EQ(greys > 0, c.greys) << greys << " grey pixels";
    }
}

// ---- BitBlt ----

class Copy : public testing::TestWithParam<BlitCase> {};

TEST_P(Copy, LeavesThesePixels)
{
    const BlitCase& c = GetParam();
    auto copy = [&](HDC target, HDC source) {
        return BitBlt(target, c.to.x, c.to.y, c.to.width, c.to.height, source, c.from.x, c.from.y, SRCCOPY);
    };
    EXPECT_EQ(BlitPicture(c, copy), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Gdi, Copy,
    testing::Values(
        BlitCase{"Inside", {"abc", "def"}, {5, 4}, {1, 1, 3, 2}, {0, 0, 0, 0}, {". . . . .", ". a b c .", ". d e f .", ". . . . ."}},
        BlitCase{"PartOfTheSource", {"abc", "def"}, {5, 4}, {0, 0, 2, 1}, {1, 1, 0, 0}, {"e f . . .", ". . . . .", ". . . . .", ". . . . ."}},
        BlitCase{"ClippedLeftAndTop", {"abc", "def"}, {5, 4}, {-1, -1, 3, 2}, {0, 0, 0, 0}, {"e f . . .", ". . . . .", ". . . . .", ". . . . ."}},
        BlitCase{"ClippedRightAndBottom", {"abc", "def"}, {5, 4}, {3, 3, 3, 2}, {0, 0, 0, 0}, {". . . . .", ". . . . .", ". . . . .", ". . . a b"}},
        BlitCase{"WhollyOutside", {"abc", "def"}, {5, 4}, {5, 0, 3, 2}, {0, 0, 0, 0}, {". . . . .", ". . . . .", ". . . . .", ". . . . ."}},
        BlitCase{"FromBeyondTheSourceLeftAndTop", {"abc", "def"}, {5, 4}, {0, 0, 3, 2}, {-1, -1, 0, 0}, {". . . . .", ". a b . .", ". . . . .", ". . . . ."}},
        BlitCase{"FromBeyondTheSourceRightAndBottom", {"abc", "def"}, {5, 4}, {0, 0, 3, 2}, {1, 1, 0, 0}, {"e f . . .", ". . . . .", ". . . . .", ". . . . ."}},
        BlitCase{"ZeroHeightDrawsNothing", {"abc", "def"}, {5, 4}, {0, 0, 3, 0}, {0, 0, 0, 0}, {". . . . .", ". . . . .", ". . . . .", ". . . . ."}}),
    CaseName);

// ---- Device contexts, bitmaps and brushes ----

BITMAP BitmapRecord(HGDIOBJ bitmap)
{
    BITMAP record = {};
    EXPECT_EQ(GetObjectA(bitmap, sizeof record, &record), static_cast<int>(sizeof record));
    return record;
}

TEST(MemoryDC, StartsWithTheSharedOneByOneMonochromeBitmap)
{
    MemoryBitmap first(2, 2), second(3, 3);
    EXPECT_EQ(first.original, second.original);
    const BITMAP record = BitmapRecord(first.original);
    EXPECT_EQ(record.bmWidth, 1);
    EXPECT_EQ(record.bmHeight, 1);
    EXPECT_EQ(record.bmBitsPixel, 1);
    EXPECT_EQ(record.bmWidthBytes, 2);
    // It is a stock object: deleting it changes nothing.
    EXPECT_TRUE(DeleteObject(first.original));
    EXPECT_EQ(BitmapRecord(first.original).bmWidth, 1);
}

TEST(Bitmaps, CompatibleWithTheScreenAreDeviceBitmapsOf32Bits)
{
    MemoryBitmap bitmap(5, 3);
    const BITMAP record = BitmapRecord(bitmap.bitmap);
    EXPECT_EQ(record.bmType, 0);
    EXPECT_EQ(record.bmWidth, 5);
    EXPECT_EQ(record.bmHeight, 3);
    EXPECT_EQ(record.bmWidthBytes, 20);
    EXPECT_EQ(record.bmPlanes, 1);
    EXPECT_EQ(record.bmBitsPixel, 32);
    EXPECT_EQ(record.bmBits, nullptr);
    EXPECT_EQ(GetPixel(bitmap.dc, 4, 2), UNTOUCHED) << "a new bitmap is black";
}

TEST(Bitmaps, GetObjectNeedsRoomForTheWholeRecord)
{
    MemoryBitmap bitmap(5, 3);
    BITMAP record;
    EXPECT_EQ(GetObjectA(bitmap.bitmap, 0, nullptr), static_cast<int>(sizeof record));
    EXPECT_EQ(GetObjectA(bitmap.bitmap, sizeof record - 1, &record), 0);
    EXPECT_EQ(GetObjectA(nullptr, sizeof record, &record), 0);
    EXPECT_EQ(GetObjectA(bitmap.dc, sizeof record, &record), 0) << "a device context is no bitmap";
}

TEST(Bitmaps, CompatibleWithAFreshMemoryDcAreMonochrome)
{
    MemoryBitmap fresh(1, 1);
    SelectObject(fresh.dc, fresh.original);
    HBITMAP monochrome = CreateCompatibleBitmap(fresh.dc, 17, 2);
    const BITMAP record = BitmapRecord(monochrome);
    EXPECT_EQ(record.bmBitsPixel, 1);
    EXPECT_EQ(record.bmWidthBytes, 4) << "rows in 16-bit words";
    EXPECT_TRUE(DeleteObject(monochrome));
    SelectObject(fresh.dc, fresh.bitmap);
}

TEST(Bitmaps, OfNoSizeAreTheStockBitmapAndNegativeSizesCount)
{
    HDC screen = GetDC(nullptr);
    MemoryBitmap any(1, 1);
    EXPECT_EQ(CreateCompatibleBitmap(screen, 0, 5), any.original);
    HBITMAP negative = CreateCompatibleBitmap(screen, -3, 5);
    EXPECT_EQ(BitmapRecord(negative).bmWidth, 3);
    DeleteObject(negative);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 3, 5), nullptr);
    ReleaseDC(nullptr, screen);
}

TEST(SelectObject, RefusesWhatCannotBeSelected)
{
    MemoryBitmap a(2, 2), b(2, 2);
    EXPECT_EQ(SelectObject(a.dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(a.dc, b.bitmap), nullptr) << "selected into another context";
    EXPECT_EQ(SelectObject(a.dc, a.bitmap), a.bitmap) << "selected into this one already";
    EXPECT_EQ(SelectObject(nullptr, a.bitmap), nullptr);
    HDC screen = GetDC(nullptr);
    HBITMAP loose = CreateCompatibleBitmap(screen, 2, 2);
    EXPECT_EQ(SelectObject(screen, loose), nullptr) << "a display context takes no bitmap";
    ReleaseDC(nullptr, screen);
    DeleteObject(loose);
    EXPECT_EQ(SelectObject(a.dc, loose), nullptr) << "a deleted bitmap";
}

TEST(SelectObject, GivesBackThePreviousBrush)
{
    MemoryBitmap a(2, 2);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    EXPECT_EQ(SelectObject(a.dc, red), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(a.dc, GetStockObject(WHITE_BRUSH)), red);
    EXPECT_TRUE(DeleteObject(red));
}

// Wine defers the deletion of a selected object until it is selected out.
TEST(DeleteObject, OfASelectedBitmapWaitsUntilItIsSelectedOut)
{
    MemoryBitmap holder(2, 2);
    EXPECT_TRUE(DeleteObject(holder.bitmap));
    EXPECT_EQ(SetPixel(holder.dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(holder.dc, 1, 1), RGB(1, 2, 3)) << "still drawn on while selected";
    EXPECT_EQ(SelectObject(holder.dc, holder.original), holder.bitmap);
    BITMAP record;
    EXPECT_EQ(GetObjectA(holder.bitmap, sizeof record, &record), 0) << "gone once selected out";
    EXPECT_FALSE(DeleteObject(holder.bitmap));
    holder.bitmap = nullptr;
}

TEST(DeleteObject, SucceedsOnceAndNeverOnStockObjects)
{
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    MemoryBitmap target(1, 1);
    RECT all = {0, 0, 1, 1};
    SetPixel(target.dc, 0, 0, WHITE);
    FillRect(target.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(0, 0, 0)) << "the stock brush still paints";
}

// The next object may take the deleted one's place in the handle table.
TEST(DeleteObject, AnOldHandleNeverReachesTheObjectMadeAfterIt)
{
    HBRUSH old = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_TRUE(DeleteObject(old));
    HBRUSH next = CreateSolidBrush(RGB(4, 5, 6));
    EXPECT_NE(next, old);
    EXPECT_FALSE(DeleteObject(old));
    EXPECT_TRUE(DeleteObject(next)) << "still there";
}

TEST(DeleteDC, OnceOnly)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(CreateCompatibleDC(dc), nullptr) << "compatible with a deleted context";
}

TEST(ReleaseDC, TakesOnlyDisplayContextsAndOnlyOnce)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_EQ(ReleaseDC(nullptr, memory), 0);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    DeleteDC(memory);
}

// ---- Pixels and brushes ----

struct ColourCase {
    COLORREF asked;
    COLORREF colourBitmap;  // what SetPixel returns and GetPixel reads
    COLORREF monochrome;
};

TEST(SetPixel, SetsTheNearestColourTheBitmapHas)
{
    const ColourCase cases[] = {
        {RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56), RGB(0, 0, 0)},
        {RGB(0x80, 0x80, 0x80), RGB(0x80, 0x80, 0x80), WHITE},
        {RGB(0x7F, 0x7F, 0x7F), RGB(0x7F, 0x7F, 0x7F), RGB(0, 0, 0)},
        {RGB(0, 255, 0), RGB(0, 255, 0), RGB(0, 0, 0)},
        {RGB(255, 255, 0), RGB(255, 255, 0), WHITE},
        {0x02ABCDEF, 0x00ABCDEF, WHITE},  // PALETTERGB
        {0xFFABCDEF, 0, 0},               // not a colour
    };
    MemoryBitmap colour(1, 1), monochrome(1, 1);
    SelectObject(monochrome.dc, monochrome.original);
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "asked " << c.asked);
        EXPECT_EQ(SetPixel(colour.dc, 0, 0, c.asked), c.colourBitmap);
        EXPECT_EQ(GetPixel(colour.dc, 0, 0), c.colourBitmap);
        EXPECT_EQ(SetPixel(monochrome.dc, 0, 0, c.asked), c.monochrome);
        EXPECT_EQ(GetPixel(monochrome.dc, 0, 0), c.monochrome);
    }
    SelectObject(monochrome.dc, monochrome.bitmap);
}

TEST(GetPixel, IsInvalidOutsideTheBitmap)
{
    MemoryBitmap bitmap(4, 2);
    for (POINT outside : {POINT{4, 0}, POINT{-1, 0}, POINT{0, 2}, POINT{0, -1}})
        EXPECT_EQ(GetPixel(bitmap.dc, outside.x, outside.y), CLR_INVALID) << outside.x << "," << outside.y;
    EXPECT_EQ(SetPixel(bitmap.dc, 4, 0, RGB(0, 0, 255)), RGB(0, 0, 255)) << "SetPixel names the colour all the same";
    EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(nullptr, 0, 0, WHITE), CLR_INVALID);
}

TEST(Monochrome, CopyKeepsOnlyWhiteAsWhite)
{
    MemoryBitmap colours(4, 1), fresh(1, 1);
    SelectObject(fresh.dc, fresh.original);
    HBITMAP monochrome = CreateCompatibleBitmap(fresh.dc, 4, 1);
    SelectObject(fresh.dc, monochrome);
    const COLORREF row[] = {WHITE, RGB(0xFE, 0xFF, 0xFF), RGB(0x80, 0x80, 0x80), RGB(255, 255, 0)};
    for (int x = 0; x < 4; ++x) SetPixel(colours.dc, x, 0, row[x]);
    EXPECT_TRUE(BitBlt(fresh.dc, 0, 0, 4, 1, colours.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(Picture(fresh.dc, RECT{0, 0, 4, 1}), std::vector<std::string>{Token(WHITE) + " . . ."});
    SelectObject(fresh.dc, fresh.bitmap);
    DeleteObject(monochrome);
}

struct FillCase {
    const char* name;
    int brush;  // a stock brush, or -1 for a solid one of `colour`
    COLORREF colour;
    RECT rect;
    std::vector<std::string> expected;  // tokens of the 4 x 2 bitmap, black at first
};

TEST(FillRect, PaintsTheRectangleWithTheBrush)
{
    const std::string white = Token(WHITE), grey = Token(RGB(0x80, 0x80, 0x80)), light = Token(RGB(0xC0, 0xC0, 0xC0)),
                      dark = Token(RGB(0x40, 0x40, 0x40)), green = Token(RGB(0, 0xFF, 0));
    const FillCase cases[] = {
        {"white", WHITE_BRUSH, 0, {1, 0, 3, 1}, {". " + white + " " + white + " .", ". . . ."}},
        {"light grey", LTGRAY_BRUSH, 0, {0, 1, 1, 2}, {". . . .", light + " . . ."}},
        {"grey", GRAY_BRUSH, 0, {3, 1, 4, 2}, {". . . .", ". . . " + grey}},
        {"dark grey", DKGRAY_BRUSH, 0, {0, 0, 1, 1}, {dark + " . . .", ". . . ."}},
        {"clipped", -1, RGB(0, 0xFF, 0), {-5, -5, 1, 1}, {green + " . . .", ". . . ."}},
        {"inverted: after right up to left", WHITE_BRUSH, 0, {3, 1, 1, 0}, {". . . .", ". . * *"}},
        {"inverted across only", WHITE_BRUSH, 0, {4, 0, 1, 2}, {". . * *", ". . * *"}},
        {"empty", WHITE_BRUSH, 0, {2, 0, 2, 2}, {". . . .", ". . . ."}},
        {"hollow: nothing", NULL_BRUSH, 0, {0, 0, 4, 2}, {". . . .", ". . . ."}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBitmap bitmap(4, 2);
        HBRUSH brush = c.brush >= 0 ? static_cast<HBRUSH>(GetStockObject(c.brush)) : CreateSolidBrush(c.colour);
        EXPECT_TRUE(FillRect(bitmap.dc, &c.rect, brush));
        EXPECT_EQ(Picture(bitmap.dc, RECT{0, 0, 4, 2}), c.expected);
        if (c.brush < 0) DeleteObject(brush);
    }
}

// ---- Clipping boxes ----

TEST(GetClipBox, OfMemoryAndScreenContexts)
{
    MemoryBitmap bitmap(5, 3);
    RECT box;
    EXPECT_EQ(GetClipBox(bitmap.dc, &box), SIMPLEREGION);
    EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}), std::vector<LONG>({0, 0, 5, 3}));
    HDC fresh = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetClipBox(fresh, &box), SIMPLEREGION);
    EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}), std::vector<LONG>({0, 0, 1, 1}));
    DeleteDC(fresh);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetClipBox(screen, &box), SIMPLEREGION);
    EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}),
              std::vector<LONG>({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(GetClipBox(screen, &box), ERROR);
}

// ---- Window device contexts ----

// A borderless window of `size` at (40, 30) on the screen, in the window of
// `parent` when it has one; "#" in a picture is outside what it shows.
class TestWindow {
public:
    TestWindow(SIZE size, DWORD style, HWND parent = nullptr, POINT at = {40, 30})
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "AokiriGdiTest";
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RegisterClassA(&windowClass);  // fails for every window but the first: the class is there already
        handle = CreateWindowExA(0, "AokiriGdiTest", "", style, at.x, at.y, size.cx, size.cy, parent, nullptr,
                                 windowClass.hInstance, nullptr);
    }
    ~TestWindow() { DestroyWindow(handle); }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle;
};

struct WindowCase {
    const char* name;
    bool stretch;
    std::vector<std::string> source;
    Block to;
    std::vector<std::string> expected;  // the 5 x 4 client area and one pixel around it
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class WindowDraw : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowDraw, IsClippedToTheWindow)
{
    const WindowCase& c = GetParam();
    TestWindow window({5, 4}, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(window.handle);
    MemoryBitmap source(static_cast<int>(c.source[0].size()), static_cast<int>(c.source.size()));
    PaintLetters(source.dc, c.source);
    HDC dc = GetDC(window.handle);
    const RECT client = {0, 0, 5, 4};
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (c.stretch)
        EXPECT_TRUE(StretchBlt(dc, c.to.x, c.to.y, c.to.width, c.to.height, source.dc, 0, 0,
                               static_cast<int>(c.source[0].size()), static_cast<int>(c.source.size()), SRCCOPY));
    else
        EXPECT_TRUE(BitBlt(dc, c.to.x, c.to.y, c.to.width, c.to.height, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(Picture(dc, RECT{-1, -1, 6, 5}), c.expected);
    ReleaseDC(window.handle, dc);
}

INSTANTIATE_TEST_SUITE_P(
    Gdi, WindowDraw,
    testing::Values(
        WindowCase{"CopyInside", false, {"ab", "cd"}, {1, 1, 2, 2},
                   {"# # # # # # #", "# . . . . . #", "# . a b . . #", "# . c d . . #", "# . . . . . #", "# # # # # # #"}},
        WindowCase{"CopyOffTheTopLeft", false, {"abc", "def"}, {-2, -1, 3, 2},
                   {"# # # # # # #", "# f . . . . #", "# . . . . . #", "# . . . . . #", "# . . . . . #", "# # # # # # #"}},
        WindowCase{"CopyOffTheBottomRight", false, {"abc", "def"}, {4, 3, 3, 2},
                   {"# # # # # # #", "# . . . . . #", "# . . . . . #", "# . . . . . #", "# . . . . a #", "# # # # # # #"}},
        WindowCase{"CopyWhollyOff", false, {"abc", "def"}, {-3, 0, 3, 2},
                   {"# # # # # # #", "# . . . . . #", "# . . . . . #", "# . . . . . #", "# . . . . . #", "# # # # # # #"}},
        WindowCase{"StretchOffTheLeft", true, {"ab"}, {-2, 1, 6, 1},
                   {"# # # # # # #", "# . . . . . #", "# a b b b . #", "# . . . . . #", "# . . . . . #", "# # # # # # #"}},
        WindowCase{"StretchOverTheWholeWindowAndBeyond", true, {"ab", "cd"}, {0, 0, 6, 6},
                   {"# # # # # # #", "# a a a b b #", "# a a a b b #", "# a a a b b #", "# c c c d d #", "# # # # # # #"}}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

TEST(WindowDC, ClipBoxIsTheClientAreaItShows)
{
    TestWindow parent({20, 10}, WS_POPUP | WS_VISIBLE);
    TestWindow child({8, 8}, WS_CHILD | WS_VISIBLE, parent.handle, {15, 5});
    TestWindow hidden({8, 8}, WS_POPUP);
    const struct {
        const char* name;
        HWND window;
        int region;
        RECT box;
    } cases[] = {
        {"shown", parent.handle, SIMPLEREGION, {0, 0, 20, 10}},
        {"child partly outside its parent", child.handle, SIMPLEREGION, {0, 0, 5, 5}},
        {"hidden", hidden.handle, NULLREGION, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HDC dc = GetDC(c.window);
        RECT box;
        EXPECT_EQ(GetClipBox(dc, &box), c.region);
        EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}),
                  std::vector<LONG>({c.box.left, c.box.top, c.box.right, c.box.bottom}));
        ReleaseDC(c.window, dc);
    }
}

TEST(WindowDC, OfAHiddenWindowDrawsNothing)
{
    TestWindow hidden({4, 2}, WS_POPUP);
    MemoryBitmap source(2, 1);
    PaintLetters(source.dc, {"ab"});
    HDC dc = GetDC(hidden.handle);
    EXPECT_TRUE(BitBlt(dc, 0, 0, 2, 1, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(Picture(dc, RECT{0, 0, 4, 2}), (std::vector<std::string>{"# # # #", "# # # #"}));
    ReleaseDC(hidden.handle, dc);
}

TEST(WindowDC, NeedsALiveWindow)
{
    HWND gone;
    {
        TestWindow window({4, 2}, WS_POPUP);
        gone = window.handle;
    }
    EXPECT_EQ(GetDC(gone), nullptr);
}

// ---- Resources ----

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The frame's pixel (x, y), as its resource's colour table gives it.
COLORREF ResourcePixel(const uint8_t* dib, int x, int y)
{
    const uint32_t headerSize = U32(dib), width = U32(dib + 4), height = U32(dib + 8);
    const uint8_t* table = dib + headerSize;
    const uint8_t* rows = table + 256 * 4;
    const uint8_t index = rows[(height - 1 - y) * ((width + 3) / 4 * 4) + x];
    return RGB(table[4 * index + 2], table[4 * index + 1], table[4 * index]);
}

TEST(LoadBitmap, GivesTheFrameInItsOwnColours)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HBITMAP frame = LoadBitmapA(module, "BITMAP00");
    ASSERT_TRUE(frame);
    const BITMAP record = BitmapRecord(frame);
    EXPECT_EQ(record.bmWidth, FRAME_WIDTH);
    EXPECT_EQ(record.bmHeight, FRAME_HEIGHT);
    EXPECT_EQ(record.bmBitsPixel, 32);
    const uint8_t* dib = static_cast<const uint8_t*>(
        LockResource(LoadResource(module, FindResourceA(module, "BITMAP00", RT_BITMAP))));
    ASSERT_TRUE(dib);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ original = SelectObject(dc, frame);
    for (int y = 0; y < FRAME_HEIGHT; y += 37)
        for (int x = 0; x < FRAME_WIDTH; x += 29)
            ASSERT_EQ(GetPixel(dc, x, y), ResourcePixel(dib, x, y)) << x << "," << y;
    for (POINT corner : {POINT{0, 0}, POINT{FRAME_WIDTH - 1, 0}, POINT{0, FRAME_HEIGHT - 1},
                         POINT{FRAME_WIDTH - 1, FRAME_HEIGHT - 1}})
        EXPECT_EQ(GetPixel(dc, corner.x, corner.y), ResourcePixel(dib, corner.x, corner.y)) << corner.x << "," << corner.y;
    SelectObject(dc, original);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(frame));
}

TEST(LoadBitmap, OfANameNotThereIsNull)
{
    EXPECT_EQ(LoadBitmapA(GetModuleHandleA(nullptr), "NO SUCH BITMAP"), nullptr);
    EXPECT_EQ(LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(9999)), nullptr);
}

TEST(LoadIcon, SharesOneIconForEachGroup)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HICON classIcon = LoadIconA(module, MAKEINTRESOURCEA(100));
    HICON dialogIcon = LoadIconA(module, MAKEINTRESOURCEA(101));
    ASSERT_TRUE(classIcon);
    ASSERT_TRUE(dialogIcon);
    EXPECT_NE(classIcon, dialogIcon);
    EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(101)), dialogIcon);
    EXPECT_EQ(LoadIconA(module, "#101"), dialogIcon);
    EXPECT_TRUE(DestroyIcon(dialogIcon)) << "a shared icon is not destroyed, but that is no failure";
    EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(101)), dialogIcon);
    EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(9999)), nullptr);
}

}  // namespace
