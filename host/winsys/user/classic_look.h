// The classic look of dialogs, as Wine draws it here: its colours and the
// parts that buttons, group boxes and sunken texts are made of. Everything
// is drawn with fills on a device context, so that it reaches the screen
// on every backend.
#pragma once

#include "../winsys.h"

namespace winsys {

// Wine's system colours, measured on its dialogs.
constexpr COLORREF FACE_COLOUR = RGB(0xF5, 0xF5, 0xF5);       // COLOR_BTNFACE
constexpr COLORREF HIGHLIGHT_COLOUR = RGB(0xFF, 0xFF, 0xFF);  // COLOR_BTNHIGHLIGHT
constexpr COLORREF LIGHT_COLOUR = RGB(0xE3, 0xE3, 0xE3);      // COLOR_3DLIGHT
constexpr COLORREF SHADOW_COLOUR = RGB(0xA6, 0xA6, 0xA6);     // COLOR_BTNSHADOW
constexpr COLORREF DARK_SHADOW_COLOUR = RGB(0x6A, 0x6A, 0x6A);  // COLOR_3DDKSHADOW
constexpr COLORREF FRAME_COLOUR = RGB(0x9E, 0x9E, 0x9E);      // COLOR_WINDOWFRAME: the default button's
constexpr COLORREF TEXT_COLOUR = RGB(0x00, 0x00, 0x00);       // COLOR_BTNTEXT
constexpr COLORREF WINDOW_COLOUR = RGB(0xFF, 0xFF, 0xFF);     // COLOR_WINDOW: inside a radio button
// The focus rectangle inverts the face it is drawn on.
constexpr COLORREF FOCUS_COLOUR = RGB(0x0A, 0x0A, 0x0A);

// One border of an edge: the colour of its top and left lines, and of its
// bottom and right lines, which run the whole side (corners included).
struct Border {
    COLORREF topLeft;
    COLORREF bottomRight;
};

// The edges of DrawEdge: a raised button, a sunken text, an etched frame.
constexpr Border RAISED_OUTER = {HIGHLIGHT_COLOUR, DARK_SHADOW_COLOUR};
constexpr Border RAISED_INNER = {LIGHT_COLOUR, SHADOW_COLOUR};
constexpr Border SUNKEN_OUTER = {SHADOW_COLOUR, HIGHLIGHT_COLOUR};
constexpr Border ETCHED_INNER = {HIGHLIGHT_COLOUR, SHADOW_COLOUR};

// A rectangle made smaller by `by` on each side.
RECT Inset(const RECT& rect, LONG by);

// A one-pixel border just inside `rect`.
void DrawBorder(HDC dc, const RECT& rect, Border border);
void DrawFrame(HDC dc, const RECT& rect, COLORREF colour);
// Every other pixel of the rectangle's outline, as DrawFocusRect draws it.
void DrawFocusFrame(HDC dc, const RECT& rect);
// A radio button's round box, 12 x 12 pixels, with its dot when checked.
constexpr LONG RADIO_SIZE = 12;
void DrawRadioBox(HDC dc, POINT at, bool checked);

}  // namespace winsys
