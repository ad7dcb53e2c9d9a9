#include "x11_text.h"

#include "../gdi/text_layout.h"
#include "../library_calls.h"

#include <X11/Xft/Xft.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace winsys {
namespace {

// A kana that a font with Japanese glyphs has.
constexpr FcChar32 HIRAGANA_A = DIALOG_FONT_PROBE;

// fontconfig's functions are found through Xft, which depends on it.
#define XFT_CALLS(CALL)                                                                                         \
    CALL(XftFontOpen) CALL(XftFontMatch) CALL(XftFontOpenPattern) CALL(XftFontClose) CALL(XftCharExists)        \
    CALL(XftTextExtentsUtf8) CALL(XftColorAllocValue) CALL(XftColorFree) CALL(XftDrawCreate)                   \
    CALL(XftDrawSetClipRectangles) CALL(XftDrawStringUtf8) CALL(XftDrawDestroy) CALL(FcNameParse)              \
    CALL(FcPatternAddDouble) CALL(FcPatternDestroy) CALL(FcPatternGetString)

struct XftCalls {
    XFT_CALLS(WINSYS_CALL_SLOT)
};

// Xft, loaded with the first text, which a saver never shows. Null where
// it is not installed: texts are then not drawn.
const XftCalls* Xft()
{
    return LoadCalls<XftCalls>("libXft.so.2", [](LibraryBinder& binder, XftCalls& calls) { XFT_CALLS(WINSYS_BIND_CALL) });
}

XftFont* OpenFamily(Display* display, int screen, const char* family)
{
    return Xft()->XftFontOpen(display, screen, XFT_FAMILY, XftTypeString, family, XFT_PIXEL_SIZE, XftTypeDouble,
                              DIALOG_FONT_PIXELS, nullptr);
}

XftFont* OpenFallback(Display* display, int screen)
{
    FcPattern* pattern = Xft()->FcNameParse(reinterpret_cast<const FcChar8*>(DIALOG_FONT_FALLBACK));
    if (!pattern) return nullptr;
    Xft()->FcPatternAddDouble(pattern, FC_PIXEL_SIZE, DIALOG_FONT_PIXELS);
    FcResult result;
    FcPattern* match = Xft()->XftFontMatch(display, screen, pattern, &result);
    Xft()->FcPatternDestroy(pattern);
    return match ? Xft()->XftFontOpenPattern(display, match) : nullptr;  // the font owns the match
}

// The family that fontconfig actually gave, for the message below.
std::string FamilyOf(XftFont* font)
{
    FcChar8* family = nullptr;
    if (Xft()->FcPatternGetString(font->pattern, FC_FAMILY, 0, &family) != FcResultMatch || !family) return "?";
    return reinterpret_cast<const char*>(family);
}

XRenderColor RenderColour(uint32_t pixel)
{
    const auto channel = [&](int shift) { return static_cast<unsigned short>((pixel >> shift & 0xFF) * 0x101); };
    return XRenderColor{channel(16), channel(8), channel(0), 0xFFFF};
}

}  // namespace

X11Text::X11Text(Display* display, int screen) : display_(display), screen_(screen) {}

X11Text::~X11Text()
{
    if (font_) Xft()->XftFontClose(display_, font_);
}

// XftFontOpen gives some font for any name: only one that has kana will do.
bool X11Text::OpenFont()
{
    if (tried_) return font_ != nullptr;
    tried_ = true;
    if (!Xft()) return false;
    for (const char* family : DIALOG_FONT_FAMILIES) {
        XftFont* font = OpenFamily(display_, screen_, family);
        if (font && FamilyOf(font) == family && Xft()->XftCharExists(display_, font, HIRAGANA_A)) {
            font_ = font;
            return true;
        }
        if (font) Xft()->XftFontClose(display_, font);
    }
    font_ = OpenFallback(display_, screen_);
    if (font_ && !Xft()->XftCharExists(display_, font_, HIRAGANA_A))
        std::fprintf(stderr, "aokiri: no font with Japanese glyphs; texts use \"%s\"\n", FamilyOf(font_).c_str());
    return font_ != nullptr;
}

LONG X11Text::LineWidth(const std::string& line)
{
    if (line.empty()) return 0;
    XGlyphInfo extents;
    Xft()->XftTextExtentsUtf8(display_, font_, reinterpret_cast<const FcChar8*>(line.data()), static_cast<int>(line.size()),
                       &extents);
    return extents.xOff;
}

LONG X11Text::LineHeight() const { return font_->ascent + font_->descent; }

SIZE X11Text::Measure(const std::string& utf8)
{
    if (!OpenFont()) return SIZE{0, 0};
    return TextExtent(utf8, LineHeight(), [this](const std::string& piece) { return LineWidth(piece); });
}

void X11Text::DrawLine(XftDraw* draw, const PlacedLine& line, uint32_t pixel)
{
    XRenderColor colour = RenderColour(pixel);
    XftColor xftColour;
    if (!Xft()->XftColorAllocValue(display_, DefaultVisual(display_, screen_), DefaultColormap(display_, screen_), &colour,
                            &xftColour))
        return;
    Xft()->XftDrawStringUtf8(draw, &xftColour, font_, line.left, line.top + font_->ascent,
                      reinterpret_cast<const FcChar8*>(line.text.data()), static_cast<int>(line.text.size()));
    Xft()->XftColorFree(display_, DefaultVisual(display_, screen_), DefaultColormap(display_, screen_), &xftColour);
}

// Lines placed as DrawTextA places them (text_layout.h), clipped to the
// area as it clips.
void X11Text::Draw(XWindow target, const RECT& area, const std::string& utf8, uint32_t pixel, UINT format)
{
    if (utf8.empty() || area.right <= area.left || area.bottom <= area.top || !OpenFont()) return;
    XftDraw* draw = Xft()->XftDrawCreate(display_, target, DefaultVisual(display_, screen_), DefaultColormap(display_, screen_));
    if (!draw) return;
    XRectangle clip = {static_cast<short>(area.left), static_cast<short>(area.top),
                       static_cast<unsigned short>(area.right - area.left),
                       static_cast<unsigned short>(area.bottom - area.top)};
    Xft()->XftDrawSetClipRectangles(draw, 0, 0, &clip, 1);
    const std::vector<PlacedLine> lines =
        PlaceLines(utf8, area, format, LineHeight(), [this](const std::string& piece) { return LineWidth(piece); });
    for (const PlacedLine& line : lines) DrawLine(draw, line, pixel);
    Xft()->XftDrawDestroy(draw);
}

}  // namespace winsys
