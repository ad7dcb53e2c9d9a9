// HALFTONE on the layer's pixel buffers, beyond what the two platforms
// share (gdi_test.cpp): shrinking is a box filter, so every block of target
// pixels whose edges fall on source pixels' edges has the mean colour of
// its source area; growing is a linear filter, so a ramp stays a ramp.

#include "winsys/gdi/pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

using winsys::PixelBlock;
using winsys::PixelBuffer;

PixelBuffer Blank(int width, int height)
{
    return PixelBuffer{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0)};
}

PixelBuffer Halftone(const PixelBuffer& source, int width, int height)
{
    PixelBuffer target = Blank(width, height);
    EXPECT_TRUE(winsys::StretchPixels(target, RECT{0, 0, width, height}, PixelBlock{0, 0, width, height}, source,
                                      RECT{0, 0, source.width, source.height},
                                      PixelBlock{0, 0, source.width, source.height}, HALFTONE));
    return target;
}

double MeanChannel(const PixelBuffer& pixels, int left, int top, int width, int height, int shift)
{
    double sum = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            sum += (pixels.pixels[static_cast<size_t>(y) * pixels.width + x] >> shift) & 0xFF;
    return sum / (width * height);
}

TEST(HalftonePixels, EachBlockHasTheMeanOfItsSourceArea)
{
    struct {
        const char* what;
        SIZE source, target;
        SIZE block;  // target pixels whose edges fall on source pixels' edges
    } cases[] = {
        {"the preview: 480 x 640 to 152 x 112", {480, 640}, {152, 112}, {19, 7}},
        {"a third each way", {12, 9}, {4, 3}, {1, 1}},
        {"5 source pixels to 2", {20, 15}, {8, 6}, {2, 2}},
    };
    std::mt19937 random(20261213);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PixelBuffer source = Blank(c.source.cx, c.source.cy);
        for (uint32_t& pixel : source.pixels) pixel = random() & 0xFFFFFF;
        const PixelBuffer target = Halftone(source, c.target.cx, c.target.cy);
        const int sourceBlockWidth = c.block.cx * c.source.cx / c.target.cx;
        const int sourceBlockHeight = c.block.cy * c.source.cy / c.target.cy;
        for (int top = 0; top < c.target.cy; top += c.block.cy) {
            for (int left = 0; left < c.target.cx; left += c.block.cx) {
                for (int shift : {0, 8, 16}) {
                    const double wanted = MeanChannel(source, left / c.block.cx * sourceBlockWidth,
                                                      top / c.block.cy * sourceBlockHeight, sourceBlockWidth,
                                                      sourceBlockHeight, shift);
                    const double got = MeanChannel(target, left, top, c.block.cx, c.block.cy, shift);
                    // Each target pixel is rounded to a whole level.
                    ASSERT_NEAR(got, wanted, 0.5) << "block at " << left << ", " << top << ", channel at bit " << shift;
                }
            }
        }
    }
}

TEST(HalftonePixels, GrowingARampGivesARamp)
{
    PixelBuffer source = Blank(6, 1);
    for (int x = 0; x < 6; ++x) source.pixels[static_cast<size_t>(x)] = static_cast<uint32_t>(x * 51) * 0x010101u;
    const PixelBuffer target = Halftone(source, 23, 1);
    EXPECT_EQ(target.pixels.front(), source.pixels.front());
    EXPECT_EQ(target.pixels.back(), source.pixels.back());
    for (size_t x = 1; x < target.pixels.size(); ++x) {
        const uint32_t before = target.pixels[x - 1] & 0xFF, now = target.pixels[x] & 0xFF;
        EXPECT_GE(now, before) << "at " << x;
        EXPECT_LE(now - before, 51u / 2 + 1) << "at " << x << ": a step, not a ramp";
    }
}

}  // namespace
