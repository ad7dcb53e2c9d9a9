// Device bitmaps as X pixmaps at the screen's depth: uploaded once, copied
// to windows by the server. A stretched copy is made once for each source
// block, size and stretch mode and kept with its image, since a saver's
// window never changes size; the program keeps no pixels.
#pragma once

#include "../backend.h"

#include "xlib.h"

#include <map>
#include <tuple>

namespace winsys {

class X11Images {
public:
    X11Images(Display* display, XWindow root, int depth, Visual* visual);
    ~X11Images();
    X11Images(const X11Images&) = delete;
    X11Images& operator=(const X11Images&) = delete;

    uintptr_t Keep(const ImageRows& rows);
    void Read(uintptr_t image, PixelBuffer& pixels);
    void Forget(uintptr_t image);
    void Draw(XWindow target, uintptr_t image, const PixelBlock& from, const PixelBlock& to, int mode);
    void Fill(XWindow target, const RECT& area, uint32_t pixel);
    // Pixels sent for one drawing only (an icon), where `opaque` is not 0.
    void DrawMasked(XWindow target, const PixelBuffer& image, const uint8_t* opaque, POINT at);
    bool ReadPixel(XWindow window, POINT at, uint32_t& pixel);

private:
    using StretchKey = std::tuple<uintptr_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int>;

    Pixmap Upload(const ImageRows& rows);
    Pixmap Stretched(uintptr_t image, const PixelBlock& from, const PixelBlock& to, int mode);

    Display* display_;
    XWindow root_;
    int depth_;
    Visual* visual_;
    GC gc_;
    std::map<uintptr_t, SIZE> sizes_;
    std::map<StretchKey, Pixmap> stretched_;
};

}  // namespace winsys
