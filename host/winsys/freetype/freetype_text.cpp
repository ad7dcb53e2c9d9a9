/*
 * Draws and measures dialog text with FreeType glyphs chosen through fontconfig, both libraries
 * loaded at run time. FreeTypeText opens a Fonts object on first use and keeps the outcome: a
 * failed open is not retried, and after one every call measures and draws nothing. Fonts keeps the
 * dialogs' face first and fallback faces behind it. A character maps through one cache to a face
 * and glyph index, and that pair maps through a second cache to a rendered coverage bitmap. Lines
 * placed by the layout code are drawn glyph by glyph, blending coverage onto 32-bit pixels inside
 * the clip, the area and the target.
 */
#include "freetype_text.h"

#include "../gdi/text_layout.h"
#include "../kernel/ansi_text.h"
#include "../library_calls.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace winsys {
namespace {

// Every FreeType entry point used here, expanded once into table slots and once into binding code.
#define FREETYPE_CALLS(CALL)                                                                                   \
    CALL(FT_Init_FreeType) CALL(FT_Done_FreeType) CALL(FT_New_Face) CALL(FT_Done_Face) CALL(FT_Set_Pixel_Sizes) \
    CALL(FT_Get_Char_Index) CALL(FT_Load_Glyph) CALL(FT_Render_Glyph)

#define FONTCONFIG_CALLS(CALL)                                                                                    \
    CALL(FcNameParse) CALL(FcPatternAddDouble) CALL(FcPatternAddCharSet) CALL(FcPatternGetString)                \
    CALL(FcPatternGetInteger) CALL(FcPatternDestroy) CALL(FcConfigSubstitute) CALL(FcDefaultSubstitute)          \
    CALL(FcFontMatch) CALL(FcCharSetCreate) CALL(FcCharSetAddChar) CALL(FcCharSetDestroy)

struct FreeTypeCalls {
    FREETYPE_CALLS(WINSYS_CALL_SLOT)
};

struct FontconfigCalls {
    FONTCONFIG_CALLS(WINSYS_CALL_SLOT)
};

// Callers test the result for null before using it, as Open does.
const FreeTypeCalls* FreeType()
{
    return LoadCalls<FreeTypeCalls>("libfreetype.so.6", [](LibraryBinder& binder, FreeTypeCalls& calls) {
        FREETYPE_CALLS(WINSYS_BIND_CALL)
    });
}

const FontconfigCalls* Fontconfig()
{
    return LoadCalls<FontconfigCalls>("libfontconfig.so.1", [](LibraryBinder& binder, FontconfigCalls& calls) {
        FONTCONFIG_CALLS(WINSYS_BIND_CALL)
    });
}

// Fallback fonts opened for characters the dialogs' font lacks: a text
// in one more script needs one more, and a stray symbol should not open
// the whole font list.
constexpr size_t MOST_FALLBACK_FACES = 6;
// Rendered glyphs (and characters looked up) kept: every dialog's texts
// many times over. Past it a cache starts again rather than grow with
// whatever texts come.
constexpr size_t MOST_GLYPHS = 2048;
// Below this no character is drawn in any font worth asking for.
constexpr uint32_t FIRST_PRINTABLE = 0x20;

// What fontconfig gives for a pattern such as "VL Gothic" or
// "sans-serif:lang=ja", at the dialogs' size, having `character` when it
// is not 0. The caller destroys it.
FcPattern* MatchFont(const char* name, uint32_t character)
{
    // Fontconfig() must already be known to be non-null; Open checks it before any match is asked
    // for.
    const FontconfigCalls& fc = *Fontconfig();
    FcPattern* pattern = fc.FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return nullptr;
    fc.FcPatternAddDouble(pattern, FC_PIXEL_SIZE, DIALOG_FONT_PIXELS);
    // A charset of the one character makes the match favour fonts covering it; the pattern keeps
    // its own copy, so the set is freed at once.
    if (character) {
        FcCharSet* characters = fc.FcCharSetCreate();
        if (characters) {
            fc.FcCharSetAddChar(characters, character);
            fc.FcPatternAddCharSet(pattern, FC_CHARSET, characters);
            fc.FcCharSetDestroy(characters);
        }
    }
    // Configuration rules go in before defaults are filled, the order fontconfig needs before
    // FcFontMatch; null means the current configuration.
    fc.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    fc.FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = fc.FcFontMatch(nullptr, pattern, &result);
    fc.FcPatternDestroy(pattern);
    return match;
}

std::string StringOf(const FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    // Empty when the value is absent; the text is copied because callers destroy the match right
    // after.
    if (Fontconfig()->FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return std::string();
    return reinterpret_cast<const char*>(value);
}

// 26.6 fixed point to whole pixels, outwards.
LONG CeilingPixels(FT_Pos value) { return static_cast<LONG>((value + 63) >> 6); }

// The file and index let a later fallback match be recognised as a face already open.
struct Face {
    FT_Face face;
    std::string file;
    int index;
    std::string family;
};

// A glyph that failed to load or render is all zeros and empty, so it draws nothing, though a
// failed render still keeps its advance.
struct Glyph {
    LONG advance;
    int left, top;  // the bitmap's corner from the pen on the baseline, up positive
    int width, rows;
    std::vector<uint8_t> coverage;  // 0 .. 255, width * rows, rows from the top
};

// coverage/255 of `pixel` over what the target has.
uint32_t Blend(uint32_t under, uint32_t pixel, unsigned coverage)
{
    // Only the low three bytes are mixed, so the result's top byte is 0. Each channel rounds to
    // nearest: coverage 128 of 0 under 255 gives (255*128+127)/255 = 128.
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned below = under >> shift & 0xFF, above = pixel >> shift & 0xFF;
        out |= ((below * (255 - coverage) + above * coverage + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

// The faces that draw, the dialogs' font first, and what they have rendered.
class FreeTypeText::Fonts {
public:
    Fonts() = default;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Faces go before the library that owns them; faces exist only after FreeType() bound, so the
    // loop never calls through null.
    ~Fonts()
    {
        for (const Face& face : faces_) FreeType()->FT_Done_Face(face.face);
        if (library_) FreeType()->FT_Done_FreeType(library_);
    }

    // The first of the dialogs' families that fontconfig really has, with
    // kana; else whatever it gives for Japanese.
    bool Open()
    {
        // If FreeType starts but no face opens, library_ is still released by the destructor.
        if (!FreeType() || !Fontconfig() || FreeType()->FT_Init_FreeType(&library_) != 0) return false;
        // A listed family counts only if fontconfig returns that exact family and it has the probe
        // character, so substitutes for an uninstalled family are passed over.
        for (const char* family : DIALOG_FONT_FAMILIES) {
            if (OpenMatch(MatchFont(family, 0), family)) return true;
        }
        // The last resort is kept whatever its family or coverage; the probe only decides the
        // warning.
        if (!OpenMatch(MatchFont(DIALOG_FONT_FALLBACK, 0), nullptr)) return false;
        if (!FreeType()->FT_Get_Char_Index(faces_[0].face, DIALOG_FONT_PROBE))
            std::fprintf(stderr, "aokiri: no font with Japanese glyphs; texts use \"%s\"\n", faces_[0].family.c_str());
        return true;
    }

    // Only the dialogs' face sets line metrics, whatever face draws a glyph. Ascender 14.2 px is
    // 909 in 26.6, and (909+63)>>6 = 15.
    LONG Ascent() const { return CeilingPixels(faces_[0].face->size->metrics.ascender); }
    // FreeType's descender is negative, so it is negated before rounding outwards.
    LONG LineHeight() const { return Ascent() + CeilingPixels(-faces_[0].face->size->metrics.descender); }

    LONG Width(const std::string& utf8)
    {
        LONG width = 0;
        // Advances are summed with no kerning, so measuring renders and caches every glyph
        // measured.
        for (const wchar_t character : WideOfUtf8(utf8)) width += GlyphOf(static_cast<uint32_t>(character)).advance;
        return width;
    }

    const Glyph& GlyphOf(uint32_t character)
    {
        const auto [face, index] = Find(character);
        if (characters_.size() >= MOST_GLYPHS) characters_.clear();
        // Face number in the high 32 bits, glyph index in the low: face 1, glyph 37 gives
        // 0x100000025. Two characters drawn by one glyph share its rendering.
        const uint64_t key = uint64_t{face} << 32 | index;
        auto found = glyphs_.find(key);
        if (found != glyphs_.end()) return found->second;
        // Emptying the cache ends every reference an earlier call returned, so a caller uses each
        // glyph before asking for the next.
        if (glyphs_.size() >= MOST_GLYPHS) glyphs_.clear();
        return glyphs_.emplace(key, Render(faces_[face].face, index)).first->second;
    }

private:
    // Opens the match when it is `family` (any family when null) and has
    // kana, or when it is the last resort; destroys the match.
    bool OpenMatch(FcPattern* match, const char* family)
    {
        if (!match) return false;
        Face face{nullptr, StringOf(match, FC_FILE), 0, StringOf(match, FC_FAMILY)};
        Fontconfig()->FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
        Fontconfig()->FcPatternDestroy(match);
        // Compared exactly, so fontconfig's substitute for a family that is not installed is
        // refused.
        if (family && face.family != family) return false;
        if (!OpenFace(face)) return false;
        // With family null the face is kept whatever it covers.
        if (family && !FreeType()->FT_Get_Char_Index(face.face, DIALOG_FONT_PROBE)) {
            FreeType()->FT_Done_Face(face.face);
            return false;
        }
        faces_.push_back(face);
        return true;
    }

    bool OpenFace(Face& face)
    {
        if (face.file.empty() || FreeType()->FT_New_Face(library_, face.file.c_str(), face.index, &face.face) != 0)
            return false;
        // Width 0 tells FreeType to take the width equal to the height.
        const auto pixels = static_cast<FT_UInt>(std::lround(DIALOG_FONT_PIXELS));
        if (FreeType()->FT_Set_Pixel_Sizes(face.face, 0, pixels) == 0) return true;
        FreeType()->FT_Done_Face(face.face);
        return false;
    }

    // The face and glyph that draw a character: the dialogs' font's, else
    // a fallback's, else the dialogs' font's missing glyph, as Xft draws it.
    std::pair<uint32_t, FT_UInt> Find(uint32_t character)
    {
        auto found = characters_.find(character);
        // Misses are cached too, so a character no font has does not query fontconfig again until
        // the cache empties.
        if (found != characters_.end()) return found->second;
        std::pair<uint32_t, FT_UInt> glyph = {0, FreeType()->FT_Get_Char_Index(faces_[0].face, character)};
        // Characters below FIRST_PRINTABLE never search fallbacks; a miss stays {0, 0}, face 0's
        // missing glyph.
        if (!glyph.second && character >= FIRST_PRINTABLE) glyph = FindFallback(character);
        characters_.emplace(character, glyph);
        return glyph;
    }

    std::pair<uint32_t, FT_UInt> FindFallback(uint32_t character)
    {
        for (uint32_t face = 1; face < faces_.size(); ++face) {
            if (const FT_UInt index = FreeType()->FT_Get_Char_Index(faces_[face].face, character)) return {face, index};
        }
        // faces_ holds the dialogs' face too: with size 6 one more may open, and at size 7, six
        // fallbacks, no further match is asked for.
        FcPattern* match = faces_.size() <= MOST_FALLBACK_FACES ? MatchFont(DIALOG_FONT_FALLBACK, character) : nullptr;
        if (!match) return {0, 0};
        Face face{nullptr, StringOf(match, FC_FILE), 0, StringOf(match, FC_FAMILY)};
        Fontconfig()->FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
        Fontconfig()->FcPatternDestroy(match);
        for (const Face& open : faces_) {
            if (open.file == face.file && open.index == face.index) return {0, 0};  // it lacks the character too
        }
        // Fontconfig can return a font lacking the character when none has it, so the new face is
        // kept only if it really has a glyph.
        if (!OpenFace(face)) return {0, 0};
        const FT_UInt index = FreeType()->FT_Get_Char_Index(face.face, character);
        if (!index) {
            FreeType()->FT_Done_Face(face.face);
            return {0, 0};
        }
        faces_.push_back(face);
        return {static_cast<uint32_t>(faces_.size() - 1), index};
    }

    // Lightly hinted, as fontconfig's default asks of Xft, in 256 greys.
    static Glyph Render(FT_Face face, FT_UInt index)
    {
        Glyph glyph = {0, 0, 0, 0, 0, {}};
        if (FreeType()->FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0) return glyph;
        FT_GlyphSlot slot = face->glyph;
        // The advance rounds to nearest, unlike the outward metrics: 9.5 px is 608, and
        // (608+32)>>6 = 10.
        glyph.advance = static_cast<LONG>((slot->advance.x + 32) >> 6);
        // Embedded bitmaps are used as loaded; outlines are rendered to grey.
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FreeType()->FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0)
            return glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays > 1;
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        // Other pixel modes keep the advance but draw nothing.
        if (!grey && !mono) return glyph;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
        for (int y = 0; y < glyph.rows; ++y) {
            // Pitch is the byte stride of a row and may exceed the width.
            const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            for (int x = 0; x < glyph.width; ++x) {
                // Greys scale to 0..255 whatever num_grays is; mono reads bit 7 - x%8 of byte x/8,
                // so x = 10 takes bit 5 of byte 1 as 0 or 255.
                const unsigned value =
                    grey ? row[x] * 255u / (bitmap.num_grays - 1u) : (row[x / 8] >> (7 - x % 8) & 1) * 255u;
                glyph.coverage[static_cast<size_t>(y) * glyph.width + x] = static_cast<uint8_t>(value);
            }
        }
        return glyph;
    }

    FT_Library library_ = nullptr;
    std::vector<Face> faces_;
    std::unordered_map<uint32_t, std::pair<uint32_t, FT_UInt>> characters_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
};

FreeTypeText::FreeTypeText() = default;
FreeTypeText::~FreeTypeText() = default;

FreeTypeText::Fonts* FreeTypeText::Opened()
{
    // Tried once only: after a failure later calls return null without touching the libraries
    // again.
    if (!tried_) {
        tried_ = true;
        auto fonts = std::make_unique<Fonts>();
        // fonts_ is set only on success, so a non-null result always has the dialogs' face at
        // index 0.
        if (fonts->Open()) fonts_ = std::move(fonts);
    }
    return fonts_.get();
}

bool FreeTypeText::Usable() { return Opened() != nullptr; }

SIZE FreeTypeText::Measure(const std::string& utf8)
{
    Fonts* fonts = Opened();
    if (!fonts) return SIZE{0, 0};
    return TextExtent(utf8, fonts->LineHeight(), [fonts](const std::string& piece) { return fonts->Width(piece); });
}

void FreeTypeText::Draw(PixelView target, const RECT& clip, const RECT& area, const std::string& utf8,
                        uint32_t pixel, UINT format)
{
    const RECT whole = {0, 0, target.width, target.height};
    // Nothing outside the clip, the area or the target is written; empty text or region returns
    // before fonts are opened.
    const RECT inside = Intersection(Intersection(clip, area), whole);
    if (utf8.empty() || IsEmpty(inside)) return;
    Fonts* fonts = Opened();
    if (!fonts) return;
    const std::vector<PlacedLine> lines = PlaceLines(utf8, area, format, fonts->LineHeight(),
                                                     [fonts](const std::string& piece) { return fonts->Width(piece); });
    for (const PlacedLine& line : lines) {
        int64_t pen = line.left;
        // Each baseline sits Ascent below its line's top, from the dialogs' face whatever face
        // draws the glyph.
        const int64_t baseline = int64_t{line.top} + fonts->Ascent();
        for (const wchar_t character : WideOfUtf8(line.text)) {
            const Glyph& glyph = fonts->GlyphOf(static_cast<uint32_t>(character));
            // Glyph offsets are up-positive, so top is subtracted from the baseline; the span is
            // cut to inside before any pixel is touched.
            const int64_t left = pen + glyph.left, top = baseline - glyph.top;
            const int64_t fromX = std::max<int64_t>(left, inside.left);
            const int64_t toX = std::min<int64_t>(left + glyph.width, inside.right);
            const int64_t fromY = std::max<int64_t>(top, inside.top);
            const int64_t toY = std::min<int64_t>(top + glyph.rows, inside.bottom);
            for (int64_t y = fromY; y < toY; ++y) {
                // Pixel (x, y) reads coverage[(y - top) * width + (x - left)], relative to the
                // glyph's corner.
                const uint8_t* coverage = glyph.coverage.data() + (y - top) * glyph.width;
                uint32_t* row = target.pixels + y * target.width;
                for (int64_t x = fromX; x < toX; ++x)
                    if (const uint8_t ink = coverage[x - left]) row[x] = Blend(row[x], pixel, ink);
            }
            // The pen moves by the advance even when the glyph was clipped away or drew nothing.
            pen += glyph.advance;
        }
    }
}

}  // namespace winsys
