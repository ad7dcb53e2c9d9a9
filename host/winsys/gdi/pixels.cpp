// Fills, copies and stretches on pixel buffers. The stretch rules of
// BLACKONWHITE and COLORONCOLOR were found by probing Wine's StretchBlt
// with one marked pixel at a time in every source position; see pixels.h.

#include "pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace winsys {
namespace {

RECT BoundsOf(SourcePixels buffer) { return RECT{0, 0, buffer.width, buffer.height}; }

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

// Which of a span's source pixels a shrink takes: all of them (ANDed), or,
// for COLORONCOLOR, the last column and the first row, as Wine does.
enum class Pick { ALL, FIRST, LAST };

// A span moved to source coordinates and cut to what may be read, then
// picked from.
Span Place(Span span, int32_t start, int32_t readableBegin, int32_t readableEnd, Pick pick)
{
    const Span placed = {std::max<int64_t>(span.first + start, readableBegin),
                         std::min<int64_t>(span.end + start, readableEnd)};
    if (placed.first >= placed.end || pick == Pick::ALL) return placed;
    return pick == Pick::FIRST ? Span{placed.first, placed.first + 1} : Span{placed.end - 1, placed.end};
}

// Source columns of up to this many target columns are worked out at once,
// and rows of up to ROW_CHUNK source pixels ANDed together, on the stack:
// a tick allocates nothing.
constexpr int32_t COLUMN_CHUNK = 512;
constexpr int32_t ROW_CHUNK = 1024;

// A span in source coordinates, as read: empty when nothing may be read.
struct ColumnSpan {
    int32_t first;
    int32_t end;
};

// Target pixel i is the AND of values[first - offset] to values[end - 1 -
// offset] of its columns' span, ANDed into what it has unless `start`. A
// target pixel with no readable source column keeps what it had.
void ReduceColumns(uint32_t* out, const uint32_t* values, int32_t offset, const ColumnSpan* columns, int32_t count,
                   bool start, bool singleColumns)
{
    // Growing, every target pixel has exactly one source column.
    if (singleColumns && start) {
        for (int32_t i = 0; i < count; ++i) out[i] = values[columns[i].first - offset];
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        const ColumnSpan span = columns[i];
        if (span.first >= span.end) continue;
        const uint32_t* value = values + (span.first - offset);
        uint32_t combined = value[0];
        for (int32_t x = 1; x < span.end - span.first; ++x) combined &= value[x];
        out[i] = start ? combined : out[i] & combined;
    }
}

// Separable, as an AND is: each target pixel is the AND, over its source
// rows, of the AND over its source columns. Several source rows are first
// ANDed into one (when that fits on the stack), which then is reduced
// across the columns of every target pixel; otherwise each source row is.
// The columns are walked once per chunk, not once per row and pixel.
void StretchArea(PixelView target, const RECT& area, const PixelBlock& to, SourcePixels source,
                 const RECT& readable, const PixelBlock& from, bool colourOnColour)
{
    const Pick columnPick = colourOnColour ? Pick::LAST : Pick::ALL;
    const Pick rowPick = colourOnColour ? Pick::FIRST : Pick::ALL;
    ColumnSpan columns[COLUMN_CHUNK];
    uint32_t rowsAnded[ROW_CHUNK];
    for (int32_t left = area.left; left < area.right; left += COLUMN_CHUNK) {
        const int32_t count = std::min<int32_t>(COLUMN_CHUNK, area.right - left);
        AxisWalk columnWalk(from.width, to.width, left - to.x);
        int32_t sourceLeft = INT32_MAX, sourceRight = INT32_MIN;
        bool singleColumns = true;
        for (int32_t i = 0; i < count; ++i, columnWalk.Advance()) {
            const Span placed = Place(columnWalk.Current(), from.x, readable.left, readable.right, columnPick);
            singleColumns = singleColumns && placed.end - placed.first == 1;
            columns[i] = ColumnSpan{0, 0};
            if (placed.first >= placed.end) continue;
            // Within the readable columns, so within 32 bits.
            columns[i] = ColumnSpan{static_cast<int32_t>(placed.first), static_cast<int32_t>(placed.end)};
            sourceLeft = std::min(sourceLeft, columns[i].first);
            sourceRight = std::max(sourceRight, columns[i].end);
        }
        if (sourceLeft >= sourceRight) continue;
        const bool rowsFit = sourceRight - sourceLeft <= ROW_CHUNK;
        AxisWalk rows(from.height, to.height, area.top - to.y);
        for (int32_t y = area.top; y < area.bottom; ++y, rows.Advance()) {
            const Span sourceRows = Place(rows.Current(), from.y, readable.top, readable.bottom, rowPick);
            if (sourceRows.first >= sourceRows.end) continue;
            uint32_t* out = &target.pixels[static_cast<size_t>(y) * target.width + left];
            auto sourceRow = [&](int64_t row) { return &source.pixels[static_cast<size_t>(row) * source.width]; };
            if (sourceRows.end - sourceRows.first == 1 || !rowsFit) {
                for (int64_t row = sourceRows.first; row < sourceRows.end; ++row)
                    ReduceColumns(out, sourceRow(row), 0, columns, count, row == sourceRows.first, singleColumns);
                continue;
            }
            const int32_t width = sourceRight - sourceLeft;
            std::copy_n(sourceRow(sourceRows.first) + sourceLeft, width, rowsAnded);
            for (int64_t row = sourceRows.first + 1; row < sourceRows.end; ++row) {
                const uint32_t* pixels = sourceRow(row) + sourceLeft;
                for (int32_t x = 0; x < width; ++x) rowsAnded[x] &= pixels[x];
            }
            ReduceColumns(out, rowsAnded, sourceLeft, columns, count, true, singleColumns);
        }
    }
}

// A source pixel's share in one target pixel along an axis.
struct Tap {
    int32_t source;  // source coordinate
    uint32_t weight;
};

// Along one axis, the taps of each target pixel k of the area: taps[tapStart[k]]
// up to taps[tapStart[k + 1]].
struct AxisTaps {
    std::vector<Tap> taps;
    std::vector<size_t> tapStart;
};

// HALFTONE along one axis, in whole numbers (S and T: the source and target
// lengths). Shrinking, target pixel k covers [kS, (k + 1)S) and source
// pixel i covers [iT, (i + 1)T), both in units of 1/T of a source pixel:
// their overlap is the weight. Growing, the centre of target pixel k lies
// ((2k + 1)S - T) / 2T source pixels past the first one's centre (at least
// 0); the two source pixels around it share 2T by their distance. Only
// source pixels within [readableBegin, readableEnd) count.
AxisTaps HalftoneTaps(int32_t sourceLength, int32_t targetLength, int32_t firstTarget, int32_t count,
                      int32_t start, int32_t readableBegin, int32_t readableEnd)
{
    AxisTaps axis;
    const int64_t S = sourceLength, T = targetLength;
    auto add = [&](int64_t source, int64_t weight) {
        const int64_t at = source + start;
        if (weight > 0 && at >= readableBegin && at < readableEnd)
            axis.taps.push_back(Tap{static_cast<int32_t>(at), static_cast<uint32_t>(weight)});
    };
    for (int64_t k = firstTarget; k < int64_t{firstTarget} + count; ++k) {
        axis.tapStart.push_back(axis.taps.size());
        if (S > T) {
            const int64_t begin = k * S, end = (k + 1) * S;
            for (int64_t i = begin / T; i * T < end; ++i) add(i, std::min(end, (i + 1) * T) - std::max(begin, i * T));
        } else {
            const int64_t centre = std::max<int64_t>((2 * k + 1) * S - T, 0);
            const int64_t left = centre / (2 * T), part = centre % (2 * T);
            add(left, 2 * T - (left + 1 < S ? part : 0));
            if (left + 1 < S) add(left + 1, part);
        }
    }
    axis.tapStart.push_back(axis.taps.size());
    return axis;
}

// Each target pixel is the weighted mean of its source pixels, channel by
// channel, rounded; one with no readable source pixel keeps what it had.
void HalftoneArea(PixelView target, const RECT& area, const PixelBlock& to, SourcePixels source,
                  const RECT& readable, const PixelBlock& from)
{
    const AxisTaps columns = HalftoneTaps(from.width, to.width, area.left - to.x, area.right - area.left, from.x,
                                          readable.left, readable.right);
    const AxisTaps rows = HalftoneTaps(from.height, to.height, area.top - to.y, area.bottom - area.top, from.y,
                                       readable.top, readable.bottom);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const size_t row = static_cast<size_t>(y - area.top);
        uint32_t* out = &target.pixels[static_cast<size_t>(y) * target.width];
        for (int32_t x = area.left; x < area.right; ++x) {
            const size_t column = static_cast<size_t>(x - area.left);
            uint64_t red = 0, green = 0, blue = 0, total = 0;
            for (size_t r = rows.tapStart[row]; r < rows.tapStart[row + 1]; ++r) {
                const Tap rowTap = rows.taps[r];
                const uint32_t* sourceRow = &source.pixels[static_cast<size_t>(rowTap.source) * source.width];
                for (size_t c = columns.tapStart[column]; c < columns.tapStart[column + 1]; ++c) {
                    const uint64_t weight = uint64_t{rowTap.weight} * columns.taps[c].weight;
                    const uint32_t pixel = sourceRow[columns.taps[c].source];
                    red += weight * (pixel >> 16 & 0xFF);
                    green += weight * (pixel >> 8 & 0xFF);
                    blue += weight * (pixel & 0xFF);
                    total += weight;
                }
            }
            if (total == 0) continue;
            const auto mean = [total](uint64_t sum) { return static_cast<uint32_t>((sum + total / 2) / total); };
            out[x] = mean(red) << 16 | mean(green) << 8 | mean(blue);
        }
    }
}

// Equal sizes: each target pixel takes the one source pixel at its place.
void CopyArea(PixelView target, RECT area, const PixelBlock& to, SourcePixels source, const RECT& readable,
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

LONG Width(const RECT& rect) { return rect.right - rect.left; }
LONG Height(const RECT& rect) { return rect.bottom - rect.top; }
bool IsEmpty(const RECT& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

RECT Intersection(const RECT& a, const RECT& b)
{
    const RECT common = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                         std::min(a.bottom, b.bottom)};
    return IsEmpty(common) ? RECT{0, 0, 0, 0} : common;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    const RECT common = Intersection(inner, outer);
    return common.left == inner.left && common.top == inner.top && common.right == inner.right &&
           common.bottom == inner.bottom;
}

RECT BoundingRect(const std::vector<RECT>& rects)
{
    RECT bounds = {0, 0, 0, 0};
    for (const RECT& rect : rects) {
        if (IsEmpty(rect)) continue;
        bounds = IsEmpty(bounds) ? rect
                                 : RECT{std::min(bounds.left, rect.left), std::min(bounds.top, rect.top),
                                        std::max(bounds.right, rect.right), std::max(bounds.bottom, rect.bottom)};
    }
    return bounds;
}

bool FillPixels(PixelView target, const RECT& clip, const RECT& area, uint32_t pixel)
{
    const RECT reached = Intersection(Intersection(clip, BoundsOf(target)), area);
    if (IsEmpty(reached)) return false;
    for (int32_t y = reached.top; y < reached.bottom; ++y) {
        uint32_t* row = &target.pixels[static_cast<size_t>(y) * target.width];
        std::fill(row + reached.left, row + reached.right, pixel);
    }
    return true;
}

bool StretchPixels(PixelView target, const RECT& clip, const PixelBlock& to, SourcePixels source,
                   const RECT& readable, const PixelBlock& from, int mode)
{
    if (to.width <= 0 || to.height <= 0 || from.width <= 0 || from.height <= 0) return false;
    const RECT area = Intersection(Intersection(clip, BoundsOf(target)), RectOf(to));
    if (IsEmpty(area)) return false;
    const RECT sourceArea = Intersection(readable, BoundsOf(source));
    if (from.width == to.width && from.height == to.height)
        CopyArea(target, area, to, source, sourceArea, from);
    else if (mode == HALFTONE)
        HalftoneArea(target, area, to, source, sourceArea, from);
    else
        StretchArea(target, area, to, source, sourceArea, from, mode == COLORONCOLOR);
    return true;
}

bool DrawMaskedPixels(PixelView target, const RECT& clip, POINT at, SourcePixels image,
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
