// Text on X windows through Xft and fontconfig, in a font with Japanese
// glyphs: VL Gothic when it is there (monospaced half-width characters, as
// Wine's dialogs show them here), else what fontconfig finds for Japanese.
// The font opens on first use, so that a saver that shows no text opens none.
#pragma once

#include "../backend.h"
#include "../gdi/text_layout.h"

#include "xlib.h"

#include <string>

struct _XftFont;
struct _XftDraw;

namespace winsys {

class X11Text {
public:
    X11Text(Display* display, int screen);
    ~X11Text();
    X11Text(const X11Text&) = delete;
    X11Text& operator=(const X11Text&) = delete;

    void Draw(XWindow target, const RECT& area, const std::string& utf8, uint32_t pixel, UINT format);
    SIZE Measure(const std::string& utf8);

private:
    bool OpenFont();
    LONG LineWidth(const std::string& line);
    LONG LineHeight() const;
    void DrawLine(_XftDraw* draw, const PlacedLine& line, uint32_t pixel);

    Display* display_;
    int screen_;
    _XftFont* font_ = nullptr;
    bool tried_ = false;
};

}  // namespace winsys
