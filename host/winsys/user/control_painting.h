// The faces of the dialog controls in the classic look: what WM_PAINT
// draws for a button, a static control and the dialog behind them.
#pragma once

#include "../winsys.h"

#include <string>

namespace winsys {

// What a button's face shows.
struct ButtonLook {
    DWORD type;  // BS_ type
    bool checked;
    bool pushed;
    bool focused;
    bool enabled;
    std::string text;  // ANSI
};

// What a static control shows: its text, or the image that it holds (an
// icon or a bitmap, after its style).
struct StaticLook {
    DWORD style;
    bool enabled;
    std::string text;  // ANSI
    HANDLE image;
};

// The dialog's own grey, under its controls.
void PaintFace(HWND window, HDC dc);
void PaintButton(HWND button, HDC dc, const ButtonLook& look);
void PaintStatic(HWND control, HDC dc, const StaticLook& look);

}  // namespace winsys
