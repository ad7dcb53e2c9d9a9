// The headless screen: pixels in memory for the whole virtual screen, the
// desktop's colour on its monitors and black between them, and device
// bitmaps as buffers of the backend's own beside it, drawn onto it as a
// display server draws its pixmaps onto windows. A stretched copy is made once for each source
// block, size and stretch mode, as the X11 backend keeps its pixmaps, so
// that a tick does no filtering. Texts are drawn into it with FreeType, as
// the X11 backend's are drawn by the X server.
#pragma once

#include "../backend.h"
#include "../freetype/freetype_text.h"
#include "../user/window_manager.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace winsys {

class HeadlessScreen {
public:
    // `monitors` in screen coordinates; the screen is the rectangle that
    // holds them all.
    HeadlessScreen(const std::vector<RECT>& monitors, uint32_t desktop);

    // The monitors changed: the screen starts again as a new one would; the
    // images stay.
    void Reshape(const std::vector<RECT>& monitors, uint32_t desktop);

    RECT Bounds() const { return bounds_; }
    const std::vector<RECT>& Monitors() const { return monitors_; }
    // Row 0, column 0 is the screen's top-left corner, Bounds()'s.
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
    // Text in the dialogs' font, laid out in `rect` and clipped to it: none
    // where no font could be opened.
    void DrawText(const DrawArea& area, const RECT& rect, const std::string& utf8, uint32_t pixel, UINT format);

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
    // The area in the buffer's own coordinates.
    DrawArea InBuffer(const DrawArea& area) const;

    std::vector<RECT> monitors_;
    RECT bounds_ = {};
    PixelBuffer screen_;
    std::unordered_map<uintptr_t, Image> images_;
    uintptr_t lastImage_ = 0;
    FreeTypeText text_;
};

}  // namespace winsys
