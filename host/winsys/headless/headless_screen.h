// The headless screen: pixels in memory, and device bitmaps as buffers of
// the backend's own beside it, drawn onto it as a display server draws its
// pixmaps onto windows. A stretched copy is made once for each source
// block, size and stretch mode, as the X11 backend keeps its pixmaps, so
// that a tick does no filtering.
#pragma once

#include "../backend.h"
#include "../user/window_manager.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace winsys {

class HeadlessScreen {
public:
    HeadlessScreen(SIZE size, uint32_t background);

    const PixelBuffer& Pixels() const { return screen_; }

    uintptr_t Keep(const ImageRows& rows);
    void Read(uintptr_t image, PixelBuffer& pixels) const;
    void Forget(uintptr_t image);

    // Drawing on a window whose client area and visible part are `area`,
    // in client pixels.
    void Draw(const DrawArea& area, uintptr_t image, const PixelBlock& from, const PixelBlock& to, int mode);
    void Fill(const DrawArea& area, const RECT& rect, uint32_t pixel);
    void DrawMasked(const DrawArea& area, const PixelBuffer& image, const uint8_t* opaque, POINT at);
    bool ReadPixel(const DrawArea& area, POINT at, uint32_t& pixel) const;

private:
    struct StretchedCopy {
        PixelBlock from;
        int mode;
        PixelBuffer pixels;
    };

    struct Image {
        PixelBuffer pixels;
        std::vector<StretchedCopy> stretched;
    };

    static const PixelBuffer& StretchedCopyOf(Image& image, const PixelBlock& from, SIZE size, int mode);

    PixelBuffer screen_;
    std::unordered_map<uintptr_t, Image> images_;
    uintptr_t lastImage_ = 0;
};

}  // namespace winsys
