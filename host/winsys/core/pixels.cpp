// Fills, copies and stretches on pixel buffers. The stretch rule was found
// by probing Wine's StretchBlt with one dark pixel at a time in every
// source position; see pixels.h.

#include "pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace winsys {
namespace {

RECT Intersection(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

RECT BoundsOf(const PixelBuffer& buffer) { return RECT{0, 0, buffer.width, buffer.height}; }

RECT RectOf(const PixelBlock& block)
{
    return RECT{block.x, block.y, SaturatedSum(block.x, block.width), SaturatedSum(block.y, block.height)};
}

// floor((offset + step * k) / divisor) for k, k + 1, k + 2 ..., by additions
// alone once started. The numerators are never negative.
class FloorSequence {
public:
    FloorSequence(int64_t offset, int64_t step, int64_t divisor, int64_t k)
        : value_((offset + step * k) / divisor),
          remainder_((offset + step * k) % divisor),
          wholeStep_(step / divisor),
          partStep_(step % divisor),
          divisor_(divisor)
    {
    }

    int64_t Value() const { return value_; }

    void Advance()
    {
        value_ += wholeStep_;
        remainder_ += partStep_;
        if (remainder_ >= divisor_) {
            remainder_ -= divisor_;
            ++value_;
        }
    }

private:
    int64_t value_;
    int64_t remainder_;
    int64_t wholeStep_;
    int64_t partStep_;
    int64_t divisor_;
};

// Source pixels [first, end), counted from the source block's start.
struct Span {
    int64_t first;
    int64_t end;
};

// One axis of a stretch: the source pixels of each target pixel in turn.
// Growing, target k takes source (2kS + S - 1) / 2T; shrinking, target k
// takes the sources from (2kS + T) / 2T up to where target k + 1 starts.
// (S and T: the source and target lengths.)
class AxisWalk {
public:
    AxisWalk(int32_t sourceLength, int32_t targetLength, int32_t firstTarget)
        : sourceLength_(sourceLength),
          targetLength_(targetLength),
          target_(firstTarget),
          shrinking_(targetLength < sourceLength),
          first_(shrinking_ ? targetLength : sourceLength - 1, 2 * int64_t{sourceLength}, 2 * int64_t{targetLength},
                 firstTarget),
          next_(targetLength, 2 * int64_t{sourceLength}, 2 * int64_t{targetLength}, firstTarget + int64_t{1})
    {
    }

    Span Current() const
    {
        if (!shrinking_) return Span{first_.Value(), first_.Value() + 1};
        return Span{first_.Value(), target_ + 1 < targetLength_ ? next_.Value() : LastEnd()};
    }

    void Advance()
    {
        ++target_;
        first_.Advance();
        next_.Advance();
    }

private:
    int64_t LastEnd() const { return targetLength_ == 1 ? sourceLength_ - 1 : sourceLength_; }

    int32_t sourceLength_;
    int32_t targetLength_;
    int32_t target_;
    bool shrinking_;
    FloorSequence first_;
    FloorSequence next_;
};

// A span moved to source coordinates and cut to what may be read.
Span Place(Span span, int32_t start, int32_t readableBegin, int32_t readableEnd)
{
    return Span{std::max<int64_t>(span.first + start, readableBegin), std::min<int64_t>(span.end + start, readableEnd)};
}

uint32_t AndOfPixels(const PixelBuffer& source, Span rows, Span columns)
{
    uint32_t combined = ~uint32_t{0};
    for (int64_t y = rows.first; y < rows.end; ++y) {
        const uint32_t* row = &source.pixels[static_cast<size_t>(y) * source.width];
        for (int64_t x = columns.first; x < columns.end; ++x) combined &= row[x];
    }
    return combined;
}

void StretchArea(PixelBuffer& target, const RECT& area, const PixelBlock& to, const PixelBuffer& source,
                 const RECT& readable, const PixelBlock& from)
{
    AxisWalk rows(from.height, to.height, area.top - to.y);
    for (int32_t y = area.top; y < area.bottom; ++y, rows.Advance()) {
        const Span sourceRows = Place(rows.Current(), from.y, readable.top, readable.bottom);
        if (sourceRows.first >= sourceRows.end) continue;
        uint32_t* targetRow = &target.pixels[static_cast<size_t>(y) * target.width];
        AxisWalk columns(from.width, to.width, area.left - to.x);
        for (int32_t x = area.left; x < area.right; ++x, columns.Advance()) {
            const Span sourceColumns = Place(columns.Current(), from.x, readable.left, readable.right);
            if (sourceColumns.first < sourceColumns.end) targetRow[x] = AndOfPixels(source, sourceRows, sourceColumns);
        }
    }
}

// Equal sizes: each target pixel takes the one source pixel at its place.
void CopyArea(PixelBuffer& target, RECT area, const PixelBlock& to, const PixelBuffer& source, const RECT& readable,
              const PixelBlock& from)
{
    const int64_t dx = int64_t{to.x} - from.x, dy = int64_t{to.y} - from.y;
    area = Intersection(area, RECT{SaturatedSum(readable.left, dx), SaturatedSum(readable.top, dy),
                                   SaturatedSum(readable.right, dx), SaturatedSum(readable.bottom, dy)});
    if (IsEmpty(area)) return;
    const size_t count = static_cast<size_t>(area.right - area.left);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint32_t* sourceRow = &source.pixels[static_cast<size_t>(y - dy) * source.width + (area.left - dx)];
        std::memcpy(&target.pixels[static_cast<size_t>(y) * target.width + area.left], sourceRow,
                    count * sizeof(uint32_t));
    }
}

}  // namespace

uint32_t PixelOfColour(COLORREF colour)
{
    return static_cast<uint32_t>(GetRValue(colour)) << 16 | static_cast<uint32_t>(GetGValue(colour)) << 8 |
           GetBValue(colour);
}

COLORREF ColourOfPixel(uint32_t pixel) { return RGB(pixel >> 16, pixel >> 8, pixel); }

LONG SaturatedSum(int64_t a, int64_t b) { return static_cast<LONG>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX)); }

RECT Translated(const RECT& rect, POINT by)
{
    return RECT{SaturatedSum(rect.left, by.x), SaturatedSum(rect.top, by.y), SaturatedSum(rect.right, by.x),
                SaturatedSum(rect.bottom, by.y)};
}

bool FillPixels(PixelBuffer& target, const RECT& clip, const RECT& area, uint32_t pixel)
{
    const RECT reached = Intersection(Intersection(clip, BoundsOf(target)), area);
    if (IsEmpty(reached)) return false;
    for (int32_t y = reached.top; y < reached.bottom; ++y) {
        uint32_t* row = &target.pixels[static_cast<size_t>(y) * target.width];
        std::fill(row + reached.left, row + reached.right, pixel);
    }
    return true;
}

bool StretchPixels(PixelBuffer& target, const RECT& clip, const PixelBlock& to, const PixelBuffer& source,
                   const RECT& readable, const PixelBlock& from)
{
    if (to.width <= 0 || to.height <= 0 || from.width <= 0 || from.height <= 0) return false;
    const RECT area = Intersection(Intersection(clip, BoundsOf(target)), RectOf(to));
    if (IsEmpty(area)) return false;
    const RECT sourceArea = Intersection(readable, BoundsOf(source));
    if (from.width == to.width && from.height == to.height)
        CopyArea(target, area, to, source, sourceArea, from);
    else
        StretchArea(target, area, to, source, sourceArea, from);
    return true;
}

bool DrawMaskedPixels(PixelBuffer& target, const RECT& clip, POINT at, const PixelBuffer& image,
                      const uint8_t* opaque)
{
    const RECT area = Intersection(Intersection(clip, BoundsOf(target)), RectOf(PixelBlock{at.x, at.y, image.width,
                                                                                          image.height}));
    if (IsEmpty(area)) return false;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const size_t imageRow = static_cast<size_t>(y - at.y) * image.width;
        uint32_t* targetRow = &target.pixels[static_cast<size_t>(y) * target.width];
        for (int32_t x = area.left; x < area.right; ++x) {
            const size_t i = imageRow + static_cast<size_t>(x - at.x);
            if (opaque[i]) targetRow[x] = image.pixels[i];
        }
    }
    return true;
}

}  // namespace winsys
