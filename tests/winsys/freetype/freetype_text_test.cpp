// Text drawn into pixel buffers with FreeType: where the ink goes for each
// placement, that clipping keeps it in, that the extent measured is where
// it is drawn, and that Japanese characters get glyphs. The cases hold for
// any font with Japanese glyphs; widths are taken from the font itself.

#include "support/dialog_font.h"
#include "winsys/freetype/freetype_text.h"
#include "winsys/winsys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using winsys::FreeTypeText;
using winsys::PixelBuffer;

constexpr uint32_t BACKGROUND = 0xF5F5F5, INK = 0x000000;
constexpr LONG CANVAS_WIDTH = 240, CANVAS_HEIGHT = 160;
constexpr RECT WHOLE = {0, 0, CANVAS_WIDTH, CANVAS_HEIGHT};

FreeTypeText& Text()
{
    static FreeTypeText text;
    return text;
}

PixelBuffer Canvas(uint32_t colour = BACKGROUND)
{
    return PixelBuffer{CANVAS_WIDTH, CANVAS_HEIGHT,
                       std::vector<uint32_t>(static_cast<size_t>(CANVAS_WIDTH) * CANVAS_HEIGHT, colour)};
}

// The pixels that are no longer the background, and the rectangle that
// holds them (empty when there are none).
struct Ink {
    int count = 0;
    RECT bounds = {0, 0, 0, 0};
};

Ink InkOn(const PixelBuffer& canvas, uint32_t background = BACKGROUND)
{
    Ink ink;
    for (LONG y = 0; y < canvas.height; ++y) {
        for (LONG x = 0; x < canvas.width; ++x) {
            if (canvas.pixels[static_cast<size_t>(y) * canvas.width + x] == background) continue;
            ink.bounds = ink.count++ ? RECT{std::min(ink.bounds.left, x), std::min(ink.bounds.top, y),
                                            std::max(ink.bounds.right, x + 1), std::max(ink.bounds.bottom, y + 1)}
                                     : RECT{x, y, x + 1, y + 1};
        }
    }
    return ink;
}

PixelBuffer Drawn(const std::string& text, const RECT& area, UINT format, const RECT& clip = WHOLE)
{
    PixelBuffer canvas = Canvas();
    Text().Draw(canvas, clip, area, text, INK, format);
    return canvas;
}

LONG WidthOf(const std::string& text) { return Text().Measure(text).cx; }
LONG LineHeight() { return Text().Measure("X").cy; }

std::string Describe(const RECT& rect)
{
    return "{" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) +
           ", " + std::to_string(rect.bottom) + "}";
}

class FreeTypeTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DialogFontInstalled()) GTEST_SKIP() << DIALOG_FONT_MISSING;
        ASSERT_TRUE(Text().Usable()) << "FreeType and fontconfig found no font with Japanese glyphs";
    }
};

TEST_F(FreeTypeTextTest, InkStaysInsideTheAreaAndTheClip)
{
    struct Case {
        const char* what;
        std::string text;
        RECT area, clip;
        UINT format;
    };
    const Case cases[] = {
        {"a line with room to spare", "設定 OK", {20, 20, 200, 60}, WHOLE, winsys::TEXT_LEFT},
        {"a line wider than its area", "滝の音付 滝の音無し", {20, 20, 60, 60}, WHOLE, winsys::TEXT_LEFT},
        {"centred, wider than its area", "滝の音付 滝の音無し", {50, 20, 90, 60}, WHOLE, winsys::TEXT_CENTRE},
        {"the clip cuts the left half", "画面の移動速度", {20, 20, 200, 60}, {60, 0, 240, 160}, winsys::TEXT_LEFT},
        {"the clip cuts the top", "画面の移動速度", {20, 20, 200, 60}, {0, 26, 240, 160}, winsys::TEXT_LEFT},
        {"lines below the area's bottom", "a\nb\nc\nd\ne\nf", {10, 10, 100, 40}, WHOLE, winsys::TEXT_LEFT},
        {"a low area, vertically centred", "設定", {10, 50, 100, 56},  WHOLE,
         winsys::TEXT_VERTICAL_CENTRE | winsys::TEXT_SINGLE_LINE},
        {"an area past the canvas's corner", "滝の音", {-10, -8, 30, 20}, WHOLE, winsys::TEXT_LEFT},
        {"an area past the canvas's far corner", "滝の音", {220, 150, 300, 200}, WHOLE, winsys::TEXT_LEFT},
        {"words wrapped in a narrow area", "abc def hik lmn", {30, 30, 60, 160}, WHOLE, winsys::TEXT_WORD_BREAK},
    };
    for (const Case& c : cases) {
        const Ink ink = InkOn(Drawn(c.text, c.area, c.format, c.clip));
        RECT allowed;
        IntersectRect(&allowed, &c.area, &c.clip);
        IntersectRect(&allowed, &allowed, &WHOLE);
        EXPECT_GT(ink.count, 0) << c.what;
        RECT outside;
        UnionRect(&outside, &ink.bounds, &allowed);
        EXPECT_TRUE(EqualRect(&outside, &allowed))
            << c.what << ": ink in " << Describe(ink.bounds) << ", allowed " << Describe(allowed);
    }
}

// The ink of a centred line, against the same line drawn from the area's
// corner: moved by half the room left, and with its middle at the area's.
TEST_F(FreeTypeTextTest, CentringPutsTheInkInTheMiddleOfTheArea)
{
    struct Case {
        std::string text;
        RECT area;
        UINT format;
        bool across, down;  // which way it is centred
    };
    const UINT single = winsys::TEXT_SINGLE_LINE;
    const Case cases[] = {
        {"設定", {10, 10, 210, 40}, winsys::TEXT_CENTRE, true, false},
        {"O\u3000K", {20, 30, 101, 53}, winsys::TEXT_CENTRE | winsys::TEXT_VERTICAL_CENTRE | single, true, true},
        {"滝の音", {0, 0, 120, 150}, winsys::TEXT_VERTICAL_CENTRE | single, false, true},
        {"キャンセル", {30, 40, 150, 80}, winsys::TEXT_CENTRE | winsys::TEXT_VERTICAL_CENTRE | single, true, true},
        // Without TEXT_SINGLE_LINE, vertical centring does nothing.
        {"設定", {10, 10, 210, 140}, winsys::TEXT_CENTRE | winsys::TEXT_VERTICAL_CENTRE, true, false},
    };
    for (const Case& c : cases) {
        const Ink corner = InkOn(Drawn(c.text, c.area, winsys::TEXT_LEFT));
        const Ink centred = InkOn(Drawn(c.text, c.area, c.format));
        ASSERT_GT(centred.count, 0) << c.text;
        const SIZE extent = Text().Measure(c.text);
        const LONG dx = c.across ? (c.area.right - c.area.left - extent.cx) / 2 : 0;
        const LONG dy = c.down ? (c.area.bottom - c.area.top - extent.cy) / 2 : 0;
        EXPECT_EQ(centred.bounds.left - corner.bounds.left, dx) << c.text;
        EXPECT_EQ(centred.bounds.top - corner.bounds.top, dy) << c.text;
        const auto middle = [](LONG from, LONG to) { return (from + to) / 2.0; };
        if (c.across) {
            EXPECT_NEAR(middle(centred.bounds.left, centred.bounds.right), middle(c.area.left, c.area.right), 2.0)
                << c.text;
        }
        if (c.down) {
            EXPECT_NEAR(middle(centred.bounds.top, centred.bounds.bottom), middle(c.area.top, c.area.bottom), 2.0)
                << c.text;
        }
    }
}

// The area's width is that of a piece of the text in the font, so that the
// lines are the same in any font; each line is counted by its ink.
TEST_F(FreeTypeTextTest, WordBreakWrapsLinesWithinTheWidth)
{
    struct Case {
        std::string text;
        std::string fits;  // the area is as wide as this
        UINT format;
        int lines;
    };
    const Case cases[] = {
        {"abc def hik", "abc def hik", winsys::TEXT_WORD_BREAK, 1},
        {"abc def hik", "abc def", winsys::TEXT_WORD_BREAK, 2},
        {"abc def hik", "abc de", winsys::TEXT_WORD_BREAK, 3},
        {"aaaaaaaa", "aaa", winsys::TEXT_WORD_BREAK, 3},  // a word wider than the area is cut
        {"滝の音滝の音滝", "滝の音", winsys::TEXT_WORD_BREAK, 3},
        {"滝の音滝の音滝", "滝の音", winsys::TEXT_LEFT, 1},  // no wrapping without the flag
        {"ab\ncd", "abcdef", winsys::TEXT_LEFT, 2},
        {"abc def hik", "abc", winsys::TEXT_WORD_BREAK | winsys::TEXT_SINGLE_LINE, 1},
    };
    const LONG line = LineHeight();
    for (const Case& c : cases) {
        const RECT area = {10, 5, 10 + WidthOf(c.fits), CANVAS_HEIGHT};
        const PixelBuffer canvas = Drawn(c.text, area, c.format);
        int lines = 0;
        for (LONG top = area.top; top < area.bottom; top += line) {
            PixelBuffer band = canvas;
            for (LONG y = 0; y < band.height; ++y)
                if (y < top || y >= top + line) std::fill_n(band.pixels.begin() + y * band.width, band.width, BACKGROUND);
            lines += InkOn(band).count > 0;
        }
        EXPECT_EQ(lines, c.lines) << c.text << " in " << area.right - area.left;
    }
}

// Drawn from the area's corner, the ink ends within the extent measured,
// and near its right and bottom edges. (A descender, as of "g", may reach a
// pixel past its line, as it does through Xft: none below.)
TEST_F(FreeTypeTextTest, TheExtentMeasuredHoldsTheInk)
{
    struct Case {
        std::string text;
        int lines;
    };
    const Case cases[] = {
        {"OK", 1}, {"設定", 1}, {"滝の音付", 1}, {"O\u3000K", 1}, {"ab\ncdefhk", 2}, {"画面の移動速度\n遠くから\nW", 3},
    };
    const LONG line = LineHeight();
    const LONG bearing = 3;  // room for the side bearings of the last glyph
    for (const Case& c : cases) {
        const SIZE extent = Text().Measure(c.text);
        EXPECT_EQ(extent.cy, c.lines * line) << c.text;
        const RECT area = {20, 10, CANVAS_WIDTH, CANVAS_HEIGHT};
        const Ink ink = InkOn(Drawn(c.text, area, winsys::TEXT_LEFT));
        EXPECT_LE(ink.bounds.right, area.left + extent.cx) << c.text;
        EXPECT_GT(ink.bounds.right, area.left + extent.cx - bearing) << c.text;
        EXPECT_LE(ink.bounds.bottom, area.top + extent.cy) << c.text;
        EXPECT_GT(ink.bounds.bottom, area.top + extent.cy - line) << c.text;
    }
}

// Each character its own glyph: were they all the font's missing glyph,
// their pictures would be alike.
TEST_F(FreeTypeTextTest, JapaneseCharactersGetGlyphsOfTheirOwn)
{
    const std::string texts[] = {"滝", "の", "音", "設", "定", "ｱ", "キ"};
    std::vector<PixelBuffer> pictures;
    for (const std::string& text : texts) {
        pictures.push_back(Drawn(text, RECT{4, 4, 40, 30}, winsys::TEXT_LEFT));
        EXPECT_GT(InkOn(pictures.back()).count, 10) << text;
        EXPECT_GT(WidthOf(text), 0) << text;
    }
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_TRUE(pictures[i].pixels != pictures[j].pixels) << texts[i] << " and " << texts[j];
}

TEST_F(FreeTypeTextTest, NothingIsDrawnWithoutTextOrRoom)
{
    struct Case {
        const char* what;
        std::string text;
        RECT area, clip;
    };
    const Case cases[] = {
        {"an empty text", "", {10, 10, 200, 60}, WHOLE},
        {"an empty area", "設定", {10, 10, 10, 60}, WHOLE},
        {"an area upside down", "設定", {10, 60, 200, 10}, WHOLE},
        {"an area off the canvas", "設定", {300, 10, 400, 60}, WHOLE},
        {"an area above the canvas", "設定", {10, -40, 200, 0}, WHOLE},
        {"a clip beside the area", "設定", {10, 10, 100, 60}, {100, 0, 240, 160}},
        {"an empty clip", "設定", {10, 10, 100, 60}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(InkOn(Drawn(c.text, c.area, winsys::TEXT_LEFT, c.clip)).count, 0) << c.what;
    EXPECT_EQ(Text().Measure("").cx, 0);
    EXPECT_EQ(Text().Measure("").cy, LineHeight());
}

// Glyphs are anti-aliased: their edges mix the text's colour with what
// was under them, and their middles are the colour itself.
TEST_F(FreeTypeTextTest, GlyphsBlendTheColourOverWhatIsThere)
{
    struct Case {
        uint32_t under, colour;
    };
    const Case cases[] = {{0x0000FF, 0xFF0000}, {0xFFFFFF, 0x000000}, {0x00FF00, 0x0000FF}};
    for (const Case& c : cases) {
        PixelBuffer canvas = Canvas(c.under);
        Text().Draw(canvas, WHOLE, RECT{10, 10, 200, 60}, "滝の音 OK", c.colour, winsys::TEXT_LEFT);
        int whole = 0, mixed = 0;
        for (const uint32_t pixel : canvas.pixels) {
            if (pixel == c.under) continue;
            if (pixel == c.colour) {
                ++whole;
                continue;
            }
            ++mixed;
            // Each channel lies between the two colours', by the same share.
            double share = -1;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int from = c.under >> shift & 0xFF, to = c.colour >> shift & 0xFF, got = pixel >> shift & 0xFF;
                if (from == to) {
                    EXPECT_EQ(got, from);
                    continue;
                }
                const double part = static_cast<double>(got - from) / (to - from);
                EXPECT_GE(part, 0.0);
                EXPECT_LE(part, 1.0);
                if (share >= 0) {
                    EXPECT_NEAR(part, share, 2.0 / 255);
                }
                share = part;
            }
        }
        EXPECT_GT(whole, 0) << std::hex << c.colour;
        EXPECT_GT(mixed, 0) << std::hex << c.colour;
    }
}

// Without a font (fontconfig given a configuration that lists none), in a
// process of its own, as fontconfig reads its configuration once.
TEST(FreeTypeTextWithoutFonts, DrawsAndMeasuresNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string config = ::testing::TempDir() + "aokiri-no-fonts.conf";
    FILE* file = std::fopen(config.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", file);
    std::fclose(file);
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", config.c_str(), 1);
            FreeTypeText text;
            PixelBuffer canvas = Canvas();
            text.Draw(canvas, WHOLE, RECT{10, 10, 200, 60}, "設定 OK", INK, winsys::TEXT_LEFT);
            const SIZE extent = text.Measure("設定 OK");
            const bool none = !text.Usable() && InkOn(canvas).count == 0 && extent.cx == 0 && extent.cy == 0;
            std::exit(none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::remove(config.c_str());
}

}  // namespace
