// Drawing on 32-bit pixel buffers, with GDI's rules: what a fill, a copy and
// a stretch leave on the target, pixel for pixel as Windows (under Wine)
// leaves it. Pure functions of their arguments, so that any backend can use
// them, for instance to prepare a stretched frame once.
#pragma once

#include "../backend.h"
#include "../gdi.h"

#include <cstdint>
#include <vector>

namespace winsys {

uint32_t PixelOfColour(COLORREF colour);
COLORREF ColourOfPixel(uint32_t pixel);

// a + b held within a LONG, so that a place far outside every buffer stays
// outside, whatever the caller passed.
LONG SaturatedSum(int64_t a, int64_t b);

// Pixels laid out as a PixelBuffer's, wherever they are: the program's own
// buffer, or memory that a display server reads (Wayland's shared buffers).
struct PixelView {
    int32_t width;
    int32_t height;
    uint32_t* pixels;

    PixelView(int32_t width, int32_t height, uint32_t* pixels) : width(width), height(height), pixels(pixels) {}
    PixelView(PixelBuffer& buffer) : PixelView(buffer.width, buffer.height, buffer.pixels.data()) {}
};

// Pixels that are only read.
struct SourcePixels {
    int32_t width;
    int32_t height;
    const uint32_t* pixels;

    SourcePixels(int32_t width, int32_t height, const uint32_t* pixels) : width(width), height(height), pixels(pixels) {}
    SourcePixels(const PixelBuffer& buffer) : SourcePixels(buffer.width, buffer.height, buffer.pixels.data()) {}
    SourcePixels(const PixelView& view) : SourcePixels(view.width, view.height, view.pixels) {}
};
RECT Translated(const RECT& rect, POINT by);

// The layer's own rectangles, by value; IntersectRect, IsRectEmpty and
// the other Win32 calls are made of these.
LONG Width(const RECT& rect);
LONG Height(const RECT& rect);
bool IsEmpty(const RECT& rect);
// What two rectangles share; all zeros where they share nothing, as
// IntersectRect leaves it.
RECT Intersection(const RECT& a, const RECT& b);
// Whether `inner` lies wholly in `outer`: what they share is `inner`. An
// empty `inner` only when it is all zeros, as Intersection leaves one.
bool Contains(const RECT& outer, const RECT& inner);
// The rectangle that holds them all (empty ones left out); all zeros for none.
RECT BoundingRect(const std::vector<RECT>& rects);

// Each function draws only inside `clip` (target coordinates) and inside
// the target, and returns whether it reached any pixel there.

bool FillPixels(PixelView target, const RECT& clip, const RECT& area, uint32_t pixel);

// Stretches the source block onto the target block as StretchBlt does in
// the stretch mode given, with positive sizes; equal sizes make it BitBlt's
// copy. Source pixels outside `readable` (source coordinates) are left out;
// a target pixel left with none keeps what it had.
//
// BLACKONWHITE (Windows' default) and COLORONCOLOR, pixel for pixel as
// Windows (under Wine) stretches: along each axis, of a longer side L and a
// shorter side S, pixel i of the longer side goes with pixel
// ((2i + 1)S - 1) / 2L of the shorter. Growing repeats source pixels so.
// Shrinking, BLACKONWHITE ANDs together all the source pixels that go with
// one target pixel, and COLORONCOLOR keeps one of them: of the columns the
// last, of the rows the first. Shrinking to a single pixel leaves out the
// last source pixel, as Windows does.
//
// HALFTONE averages: shrinking, the source area under each target pixel,
// each source pixel weighted by how much of it lies there (a box filter);
// growing, the two source pixels nearest to the target pixel's centre,
// weighted by their distance from it (a linear filter).
bool StretchPixels(PixelView target, const RECT& clip, const PixelBlock& to, SourcePixels source,
                   const RECT& readable, const PixelBlock& from, int mode);

// Puts `image` with its top-left corner at `at`, only where `opaque` (one
// entry a pixel, rows from the top) is not 0.
bool DrawMaskedPixels(PixelView target, const RECT& clip, POINT at, SourcePixels image,
                      const uint8_t* opaque);

}  // namespace winsys
