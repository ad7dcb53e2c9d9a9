// Text drawn into pixel buffers with FreeType, in the dialogs' font as
// fontconfig finds it (text_layout.h): for the backends whose windows are
// pixels of the program's own. Lines go where the X11 backend puts them,
// clipped the same way, as anti-aliased glyphs laid over what the buffer
// holds. A character the font lacks comes from the font fontconfig gives
// for it. FreeType and fontconfig are opened with the first text, so that a
// saver that shows none maps neither.
#pragma once

#include "../backend.h"
#include "../gdi/pixels.h"

#include <memory>
#include <string>

namespace winsys {

class FreeTypeText {
public:
    FreeTypeText();
    ~FreeTypeText();
    FreeTypeText(const FreeTypeText&) = delete;
    FreeTypeText& operator=(const FreeTypeText&) = delete;

    // Whether a font opened: false for good when FreeType, fontconfig or
    // every font is missing, and then nothing is drawn or measured.
    bool Usable();

    // Draws `utf8` in `area` as DrawTextA does with `format` (the TEXT_
    // flags), inside `clip` as well; both in the target's coordinates.
    void Draw(PixelView target, const RECT& clip, const RECT& area, const std::string& utf8, uint32_t pixel,
              UINT format);
    // The widest line and the lines' height; {0, 0} without a font.
    SIZE Measure(const std::string& utf8);

private:
    class Fonts;
    Fonts* Opened();

    std::unique_ptr<Fonts> fonts_;
    bool tried_ = false;
};

}  // namespace winsys
