/*
 * Holds the whole virtual screen in one buffer whose top-left is the corner of the rectangle
 * around all monitors. Each drawing call first shifts the window's area into buffer coordinates
 * with InBuffer, then clips to that area's visible part. Kept images live under increasing
 * handles. A stretched draw of a block inside its image reuses that image's cache of pre-stretched
 * copies, and other draws stretch straight from the source.
 */
#include "headless_screen.h"

#include "../gdi/pixels.h"
#include "monitor_list.h"

#include <utility>

namespace winsys {
namespace {

// Stretched copies kept of one image: a frame on two monitors of
// different sizes, and room for a change.
constexpr size_t STRETCHED_COPIES = 4;
// Between monitors, where no picture is.
constexpr uint32_t BLACK = 0x000000;

RECT BoundsOf(const PixelBuffer& pixels) { return RECT{0, 0, pixels.width, pixels.height}; }

// A client-relative block is moved into buffer coordinates; the saturating sums keep extreme
// positions from wrapping.
PixelBlock OnScreen(const DrawArea& area, const PixelBlock& block)
{
    return PixelBlock{SaturatedSum(block.x, area.client.left), SaturatedSum(block.y, area.client.top), block.width,
                      block.height};
}

// The sums are widened to 64 bits so a block near the int limits cannot wrap into range.
bool IsWithin(const PixelBlock& block, const PixelBuffer& pixels)
{
    return block.x >= 0 && block.y >= 0 && int64_t{block.x} + block.width <= pixels.width &&
           int64_t{block.y} + block.height <= pixels.height;
}

}  // namespace

HeadlessScreen::HeadlessScreen(const std::vector<RECT>& monitors, uint32_t desktop) { Reshape(monitors, desktop); }

void HeadlessScreen::Reshape(const std::vector<RECT>& monitors, uint32_t desktop)
{
    monitors_ = monitors;
    bounds_ = BoundingRect(monitors);
    const int32_t width = bounds_.right - bounds_.left, height = bounds_.bottom - bounds_.top;
    // Monitors 1280x1024 at -1280,0 and 1920x1080 at 0,0 give a 3200x1080 buffer; the strip under
    // the first monitor stays black.
    screen_ = PixelBuffer{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, BLACK)};
    for (const RECT& monitor : monitors)
        FillPixels(screen_, BoundsOf(screen_), Translated(monitor, POINT{-bounds_.left, -bounds_.top}), desktop);
}

DrawArea HeadlessScreen::InBuffer(const DrawArea& area) const
{
    const POINT shift = {-bounds_.left, -bounds_.top};
    return DrawArea{Translated(area.client, shift), Translated(area.visible, shift)};
}

uintptr_t HeadlessScreen::Keep(const ImageRows& rows)
{
    const SIZE size = rows.Size();
    // An empty image gets handle 0; the pre-increment below starts real handles at 1, so 0 never
    // names one.
    if (size.cx <= 0 || size.cy <= 0) return 0;
    PixelBuffer pixels{size.cx, size.cy, std::vector<uint32_t>(static_cast<size_t>(size.cx) * size.cy)};
    rows.Read(0, size.cy, pixels.pixels.data());
    images_.emplace(++lastImage_, Image{std::move(pixels), {}});
    return lastImage_;
}

void HeadlessScreen::Read(uintptr_t image, PixelBuffer& pixels) const
{
    auto found = images_.find(image);
    // An unknown handle leaves `pixels` as it was.
    if (found != images_.end()) pixels = found->second.pixels;
}

void HeadlessScreen::Forget(uintptr_t image) { images_.erase(image); }

// Made on first use and copied from on every later draw of the same block
// to the same size in the same mode. Sizes come and go (a window resized,
// a monitor added): only the latest few are kept.
const PixelBuffer& HeadlessScreen::StretchedCopyOf(Image& image, const PixelBlock& from, SIZE size, int mode)
{
    std::vector<StretchedCopy>& copies = image.stretched;
    // A hit needs the same source block, mode and target size.
    for (const StretchedCopy& copy : copies) {
        if (copy.mode == mode && copy.from.x == from.x && copy.from.y == from.y && copy.from.width == from.width &&
            copy.from.height == from.height && copy.pixels.width == size.cx && copy.pixels.height == size.cy)
            return copy.pixels;
    }
    // Hits do not reorder the list, so the oldest copy is dropped first. Dropping it before the
    // push keeps at most four copies, and a reference returned by an earlier call may be moved or
    // gone after this one.
    if (copies.size() >= STRETCHED_COPIES) copies.erase(copies.begin());
    PixelBuffer pixels{size.cx, size.cy, std::vector<uint32_t>(static_cast<size_t>(size.cx) * size.cy, 0)};
    StretchPixels(pixels, BoundsOf(pixels), PixelBlock{0, 0, size.cx, size.cy}, image.pixels,
                  BoundsOf(image.pixels), from, mode);
    copies.push_back(StretchedCopy{from, mode, std::move(pixels)});
    return copies.back().pixels;
}

// A block that reaches outside the image is stretched each time: where it
// has no source pixels the screen keeps what it had, which a copy made
// once could not say.
void HeadlessScreen::Draw(const DrawArea& area, uintptr_t image, const PixelBlock& from, const PixelBlock& to,
                          int mode)
{
    auto found = images_.find(image);
    // Drawing an unknown or forgotten handle does nothing.
    if (found == images_.end()) return;
    Image& source = found->second;
    const DrawArea inBuffer = InBuffer(area);
    const PixelBlock onScreen = OnScreen(inBuffer, to);
    const bool stretched = from.width != to.width || from.height != to.height;
    // Only a block wholly inside the source is cached. The copy has the target's size, so drawing
    // it is a clipped one-to-one copy.
    if (stretched && IsWithin(from, source.pixels)) {
        const PixelBuffer& copy = StretchedCopyOf(source, from, SIZE{to.width, to.height}, mode);
        StretchPixels(screen_, inBuffer.visible, onScreen, copy, BoundsOf(copy),
                      PixelBlock{0, 0, copy.width, copy.height}, mode);
        return;
    }
    // Same-size draws need no filtering and go straight from the source.
    StretchPixels(screen_, inBuffer.visible, onScreen, source.pixels, BoundsOf(source.pixels), from, mode);
}

void HeadlessScreen::Fill(const DrawArea& onScreen, const RECT& rect, uint32_t pixel)
{
    const DrawArea area = InBuffer(onScreen);
    // `rect` is client-relative: it is shifted by the client's buffer origin, then clipped to the
    // visible part.
    FillPixels(screen_, area.visible, Translated(rect, POINT{area.client.left, area.client.top}), pixel);
}

void HeadlessScreen::DrawMasked(const DrawArea& onScreenArea, const PixelBuffer& image, const uint8_t* opaque, POINT at)
{
    const DrawArea area = InBuffer(onScreenArea);
    const POINT onScreen = {SaturatedSum(at.x, area.client.left), SaturatedSum(at.y, area.client.top)};
    DrawMaskedPixels(screen_, area.visible, onScreen, image, opaque);
}

bool HeadlessScreen::ReadPixel(const DrawArea& onScreen, POINT at, uint32_t& pixel) const
{
    const DrawArea area = InBuffer(onScreen);
    // Coordinates are widened so a far-off client origin cannot overflow. Only the buffer's edges
    // are checked here, and `pixel` is left alone on false.
    const int64_t x = int64_t{at.x} + area.client.left, y = int64_t{at.y} + area.client.top;
    if (x < 0 || y < 0 || x >= screen_.width || y >= screen_.height) return false;
    pixel = screen_.pixels[static_cast<size_t>(y) * screen_.width + x];
    return true;
}

void HeadlessScreen::DrawText(const DrawArea& onScreen, const RECT& rect, const std::string& utf8, uint32_t pixel,
                              UINT format)
{
    const DrawArea area = InBuffer(onScreen);
    // The rectangle is shifted into buffer coordinates as in Fill and handed, with the visible
    // part, to the FreeType text drawer.
    text_.Draw(screen_, area.visible, Translated(rect, POINT{area.client.left, area.client.top}), utf8, pixel, format);
}

}  // namespace winsys
