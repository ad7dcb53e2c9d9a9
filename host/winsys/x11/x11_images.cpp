/*
 * Keeps images as pixmaps in the X server, each handle being the pixmap's id and `sizes_`
 * recording which ids this object owns. Keep uploads rows a strip at a time, and Read brings
 * pixels back. Draw copies a kept pixmap directly, or through a stretched copy cached in
 * `stretched_` until Forget frees it with the image. DrawMasked uploads a temporary pixmap and
 * bitmap on each call. Every drawing call shares one GC, so a clip or foreground set by one call
 * must not leak into the next.
 */
#include "x11_images.h"

#include "../gdi/pixels.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

namespace winsys {
namespace {

// Pixels read back keep only their low 24 bits, dropping anything the server returns above
// 0x00RRGGBB.
constexpr uint32_t COLOUR_BITS = 0xFFFFFF;
// Rows sent in one request: 60 KB of a frame 480 pixels wide.
constexpr int32_t STRIP_ROWS = 32;

}  // namespace

// A single GC serves every drawable, since all share the root's depth.
X11Images::X11Images(Display* display, XWindow root, int depth, Visual* visual)
    : display_(display), root_(root), depth_(depth), visual_(visual), gc_(XCreateGC(display, root, 0, nullptr))
{
    // Without this, every XCopyArea would queue GraphicsExpose or NoExpose events for the
    // backend's event loop.
    XSetGraphicsExposures(display_, gc_, False);
}

X11Images::~X11Images()
{
    // The stretched copies go first; the keys of `sizes_` are the pixmaps themselves.
    for (auto& entry : stretched_) XFreePixmap(display_, entry.second);
    for (auto& entry : sizes_) XFreePixmap(display_, static_cast<Pixmap>(entry.first));
    XFreeGC(display_, gc_);
}

// The screen's visual takes 0x00RRGGBB words as they are (a TrueColor
// visual of 24 bits, as X servers give today). The rows go a strip at a
// time: a frame's pixels are never whole in the program.
Pixmap X11Images::Upload(const ImageRows& rows)
{
    const SIZE size = rows.Size();
    const auto width = static_cast<unsigned>(size.cx);
    Pixmap pixmap = XCreatePixmap(display_, root_, width, static_cast<unsigned>(size.cy), static_cast<unsigned>(depth_));
    // A short image takes only its own rows: 480×20 gives a strip of 20 rows, 9600 words.
    const int32_t stripRows = std::min<int32_t>(size.cy, STRIP_ROWS);
    std::vector<uint32_t> strip(static_cast<size_t>(size.cx) * stripRows);
    // The image wraps the strip's buffer, 32 bits a pixel; each pass refills that buffer before
    // XPutImage sends it.
    XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                 reinterpret_cast<char*>(strip.data()), width, static_cast<unsigned>(stripRows), 32, 0);
    if (!image) return pixmap;
    for (int32_t first = 0; first < size.cy; first += stripRows) {
        // The last strip may be short: a height of 100 sends rows 0, 32, 64 and 96, with counts
        // 32, 32, 32 and 4.
        const int32_t count = std::min(stripRows, size.cy - first);
        rows.Read(first, count, strip.data());
        XPutImage(display_, pixmap, gc_, image, 0, 0, 0, first, width, static_cast<unsigned>(count));
    }
    image->data = nullptr;  // the strip's own, not the image's to free
    XDestroyImage(image);
    return pixmap;
}

uintptr_t X11Images::Keep(const ImageRows& rows)
{
    const SIZE size = rows.Size();
    // An empty image makes no pixmap; handle 0 is never in `sizes_`, so Read, Draw and Forget
    // ignore it.
    if (size.cx <= 0 || size.cy <= 0) return 0;
    const Pixmap pixmap = Upload(rows);
    sizes_[pixmap] = size;
    return pixmap;
}

// The pixels of a block of a pixmap or a window, as the server has them.
static bool ReadBlock(Display* display, Drawable drawable, const PixelBlock& block, PixelBuffer& pixels)
{
    XImage* read = XGetImage(display, drawable, block.x, block.y, static_cast<unsigned>(block.width),
                             static_cast<unsigned>(block.height), AllPlanes, ZPixmap);
    if (!read) return false;
    pixels.width = block.width;
    pixels.height = block.height;
    pixels.pixels.resize(static_cast<size_t>(block.width) * block.height);
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x)
            pixels.pixels[static_cast<size_t>(y) * block.width + x] =
                static_cast<uint32_t>(XGetPixel(read, x, y)) & COLOUR_BITS;
    XDestroyImage(read);
    return true;
}

void X11Images::Read(uintptr_t image, PixelBuffer& pixels)
{
    auto found = sizes_.find(image);
    // An unknown handle leaves `pixels` as it was.
    if (found == sizes_.end()) return;
    const SIZE size = found->second;
    // If the read fails, the caller still gets the image's size, filled with zeros.
    if (!ReadBlock(display_, static_cast<Pixmap>(image), PixelBlock{0, 0, size.cx, size.cy}, pixels))
        pixels = PixelBuffer{size.cx, size.cy, std::vector<uint32_t>(static_cast<size_t>(size.cx) * size.cy, 0)};
}

bool X11Images::ReadPixel(XWindow window, POINT at, uint32_t& pixel)
{
    PixelBuffer one;
    // False when the point cannot be read from the window, for example when it lies outside it.
    if (!ReadBlock(display_, window, PixelBlock{at.x, at.y, 1, 1}, one)) return false;
    pixel = one.pixels[0];
    return true;
}

void X11Images::Forget(uintptr_t image)
{
    // Each stretched copy made from this image goes too, whatever its blocks and mode.
    for (auto at = stretched_.begin(); at != stretched_.end();) {
        if (std::get<0>(at->first) == image) {
            XFreePixmap(display_, at->second);
            at = stretched_.erase(at);
        } else {
            ++at;
        }
    }
    if (sizes_.erase(image)) XFreePixmap(display_, static_cast<Pixmap>(image));
}

// Made once from the image read back from the server, with the same pixel
// rule as everywhere else in the layer.
Pixmap X11Images::Stretched(uintptr_t image, const PixelBlock& from, const PixelBlock& to, int mode)
{
    // The destination position is not in the key, so the same stretch drawn elsewhere reuses its
    // pixmap.
    const StretchKey key{image, from.x, from.y, from.width, from.height, to.width, to.height, mode};
    auto found = stretched_.find(key);
    if (found != stretched_.end()) return found->second;
    PixelBuffer source;
    Read(image, source);
    PixelBuffer result{to.width, to.height, std::vector<uint32_t>(static_cast<size_t>(to.width) * to.height, 0)};
    StretchPixels(result, RECT{0, 0, to.width, to.height}, PixelBlock{0, 0, to.width, to.height}, source,
                  RECT{0, 0, source.width, source.height}, from, mode);
    const Pixmap pixmap = Upload(BufferRows(result));
    stretched_.emplace(key, pixmap);
    return pixmap;
}

void X11Images::Draw(XWindow target, uintptr_t image, const PixelBlock& from, const PixelBlock& to, int mode)
{
    if (!sizes_.count(image)) return;
    // Equal sizes need no stretch, and nothing is cached.
    if (from.width == to.width && from.height == to.height) {
        XCopyArea(display_, static_cast<Pixmap>(image), target, gc_, from.x, from.y, static_cast<unsigned>(to.width),
                  static_cast<unsigned>(to.height), to.x, to.y);
        return;
    }
    // The stretched pixmap holds only the destination block, so copying starts at its origin.
    XCopyArea(display_, Stretched(image, from, to, mode), target, gc_, 0, 0, static_cast<unsigned>(to.width),
              static_cast<unsigned>(to.height), to.x, to.y);
}

void X11Images::Fill(XWindow target, const RECT& area, uint32_t pixel)
{
    if (area.right <= area.left || area.bottom <= area.top) return;
    // The foreground stays set on the shared GC; each Fill sets its own.
    XSetForeground(display_, gc_, pixel);
    XFillRectangle(display_, target, gc_, area.left, area.top, static_cast<unsigned>(area.right - area.left),
                   static_cast<unsigned>(area.bottom - area.top));
}

// The mask as a bitmap of the server: rows of bytes, the first pixel in the
// lowest bit, as XCreateBitmapFromData takes them.
static Pixmap UploadMask(Display* display, XWindow root, const uint8_t* opaque, int32_t width, int32_t height)
{
    // Rows round up to whole bytes: a width of 10 takes 2 bytes, pixels 8 and 9 in the second
    // byte's low bits.
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    std::vector<char> bits(rowBytes * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (opaque[static_cast<size_t>(y) * width + x]) bits[y * rowBytes + x / 8] |= static_cast<char>(1 << (x % 8));
    return XCreateBitmapFromData(display, root, bits.data(), static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void X11Images::DrawMasked(XWindow target, const PixelBuffer& image, const uint8_t* opaque, POINT at)
{
    if (image.width <= 0 || image.height <= 0 || !opaque) return;
    // Neither pixmap is kept: both are freed once the copy is queued.
    const Pixmap pixels = Upload(BufferRows(image));
    const Pixmap mask = UploadMask(display_, root_, opaque, image.width, image.height);
    XSetClipMask(display_, gc_, mask);
    // The clip origin is the destination point, so the mask lines up with the copied pixels.
    XSetClipOrigin(display_, gc_, at.x, at.y);
    XCopyArea(display_, pixels, target, gc_, 0, 0, static_cast<unsigned>(image.width),
              static_cast<unsigned>(image.height), at.x, at.y);
    // Cleared so that later copies and fills on the shared GC are not clipped.
    XSetClipMask(display_, gc_, None);
    XFreePixmap(display_, mask);
    XFreePixmap(display_, pixels);
}

}  // namespace winsys
