// Measured on Wine's dialogs: a push button's edges, its default frame and
// its focus rectangle 3 pixels in; a radio button's box 1 pixel from the
// left, centred, its text 5 pixels after the box; a group box's frame at
// half the text's height, its caption 8 pixels in; a sunken text inside
// its one-pixel edge.

#include "control_painting.h"

#include "../backend.h"
#include "classic_look.h"
#include "../gdi/gdi_objects.h"

namespace winsys {
namespace {

// The focus frame is inset from the whole client, not from the edges, so a default button's extra
// frame does not move it.
constexpr LONG FOCUS_INSET = 3;
constexpr LONG RADIO_LEFT = 1;
// The box covers x 1 to 12, so the text starts at x 17 and columns 13 to 16 stay blank.
constexpr LONG RADIO_TEXT_LEFT = RADIO_LEFT + RADIO_SIZE + 4;
// The caption's gap in the frame starts one pixel left of the caption and ends one pixel past its
// measured width.
constexpr LONG GROUP_LINE_BEFORE_CAPTION = 7;
constexpr LONG GROUP_CAPTION_LEFT = 8;
// The right-aligned static type, which IsTextStatic accepts as text.
constexpr DWORD SS_RIGHT_STYLE = 0x00000002L;

RECT ClientOf(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return client;
}

COLORREF TextColour(bool enabled) { return enabled ? TEXT_COLOUR : SHADOW_COLOUR; }

void PaintPushButton(HWND button, HDC dc, const ButtonLook& look)
{
    // For a 75 x 23 default button, the frame takes the outer pixel, the edges sit in 1,1,74,22
    // and the text in 3,3,72,20. A press replaces both raised edges with one shadow frame and
    // shifts the text to 4,4,73,21.
    RECT rect = ClientOf(button);
    FillSolid(dc, rect, FACE_COLOUR);
    const RECT whole = rect;
    if (look.type == BS_DEFPUSHBUTTON) {
        DrawFrame(dc, rect, FRAME_COLOUR);
        rect = Inset(rect, 1);
    }
    RECT text = Inset(rect, 2);
    if (look.pushed) {
        DrawFrame(dc, rect, SHADOW_COLOUR);
        text = RECT{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
    } else {
        DrawBorder(dc, rect, RAISED_OUTER);
        DrawBorder(dc, Inset(rect, 1), RAISED_INNER);
    }
    DrawAnsiText(dc, text, look.text, TextColour(look.enabled), TEXT_CENTRE | TEXT_VERTICAL_CENTRE | TEXT_SINGLE_LINE);
    if (look.focused) DrawFocusFrame(dc, Inset(whole, FOCUS_INSET));
}

void PaintRadioButton(HWND button, HDC dc, const ButtonLook& look)
{
    const RECT client = ClientOf(button);
    FillSolid(dc, client, FACE_COLOUR);
    // The box is centred by integer halving: a client 16 high puts its top at (16 - 12) / 2 = 2.
    DrawRadioBox(dc, POINT{RADIO_LEFT, (client.bottom - RADIO_SIZE) / 2}, look.checked);
    const RECT text = {RADIO_TEXT_LEFT, 0, client.right, client.bottom};
    DrawAnsiText(dc, text, look.text, TextColour(look.enabled), TEXT_VERTICAL_CENTRE | TEXT_SINGLE_LINE);
    // The focus frame hugs the measured text, one pixel beyond it on each side, and is skipped
    // when there is no text to surround.
    if (!look.focused || look.text.empty()) return;
    const SIZE extent = MeasureAnsiText(look.text);
    // The same halving as the box centres the frame on the line; this relies on the client's top
    // being 0.
    const LONG top = (client.bottom - extent.cy) / 2;
    DrawFocusFrame(dc, RECT{text.left - 1, top - 1, text.left + extent.cx + 1, top + extent.cy + 1});
}

// An etched frame from half the caption's height down, broken where the
// caption is.
void PaintGroupBox(HWND box, HDC dc, const ButtonLook& look)
{
    const RECT client = ClientOf(box);
    FillSolid(dc, client, FACE_COLOUR);
    // An empty caption still uses the height of "X", so the frame top lands where a one-line
    // caption would put it. With text 13 high, the frame starts at y 6.
    const SIZE extent = MeasureAnsiText(look.text.empty() ? std::string("X") : look.text);
    const RECT frame = {client.left, client.top + extent.cy / 2, client.right, client.bottom};
    DrawBorder(dc, frame, SUNKEN_OUTER);
    DrawBorder(dc, Inset(frame, 1), ETCHED_INNER);
    if (look.text.empty()) return;
    const LONG captionEnd = GROUP_CAPTION_LEFT + extent.cx + 1;
    // The face fill erases both etched lines under the caption before the text is drawn into the
    // gap.
    FillSolid(dc, RECT{GROUP_LINE_BEFORE_CAPTION, client.top, captionEnd, client.top + extent.cy}, FACE_COLOUR);
    DrawAnsiText(dc, RECT{GROUP_CAPTION_LEFT, client.top, captionEnd, client.top + extent.cy}, look.text,
                 TextColour(look.enabled), TEXT_LEFT | TEXT_SINGLE_LINE);
}

void PaintBitmap(HDC dc, HBITMAP bitmap)
{
    BITMAP size;
    // A null bitmap, or one that GetObjectA cannot describe, draws nothing. Otherwise the bitmap
    // is copied at its own size to the top-left corner.
    if (!bitmap || !GetObjectA(bitmap, sizeof size, &size)) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, bitmap);
    BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
    // The memory DC's original bitmap is selected back before DeleteDC, so the caller's bitmap is
    // not left selected in a deleted DC.
    SelectObject(source, previous);
    DeleteDC(source);
}

UINT StaticTextFormat(DWORD style)
{
    UINT format = TEXT_LEFT;
    // Only SS_CENTER changes the alignment; every other type stays left aligned.
    if ((style & SS_TYPEMASK) == SS_CENTER) format = TEXT_CENTRE;
    // SS_CENTERIMAGE gives one vertically centred line, otherwise the text wraps at words. For
    // example, SS_CENTER | SS_CENTERIMAGE gives TEXT_CENTRE | TEXT_VERTICAL_CENTRE |
    // TEXT_SINGLE_LINE.
    if (style & SS_CENTERIMAGE) return format | TEXT_VERTICAL_CENTRE | TEXT_SINGLE_LINE;
    return format | TEXT_WORD_BREAK;
}

bool IsTextStatic(DWORD style)
{
    const DWORD type = style & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT_STYLE;
}

}  // namespace

void PaintFace(HWND window, HDC dc) { FillSolid(dc, ClientOf(window), FACE_COLOUR); }

void PaintButton(HWND button, HDC dc, const ButtonLook& look)
{
    switch (look.type) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        PaintPushButton(button, dc, look);
        break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        PaintRadioButton(button, dc, look);
        break;
    case BS_GROUPBOX:
        PaintGroupBox(button, dc, look);
        break;
    default:
        PaintFace(button, dc);  // check boxes: no dialog of the saver has one
        break;
    }
}

void PaintStatic(HWND control, HDC dc, const StaticLook& look)
{
    RECT client = ClientOf(control);
    FillSolid(dc, client, FACE_COLOUR);
    // A sunken control keeps its edge in the outer pixel and draws its content one pixel in.
    if (look.style & SS_SUNKEN) {
        DrawBorder(dc, client, SUNKEN_OUTER);
        client = Inset(client, 1);
    }
    const DWORD type = look.style & SS_TYPEMASK;
    // An icon static with no image, and any type that is neither icon, bitmap nor text, shows only
    // the face.
    if (type == SS_ICON && look.image)
        DrawIconImage(dc, client.left, client.top, static_cast<HICON>(look.image));
    else if (type == SS_BITMAP)
        PaintBitmap(dc, static_cast<HBITMAP>(look.image));
    else if (IsTextStatic(look.style))
        DrawAnsiText(dc, client, look.text, TextColour(look.enabled), StaticTextFormat(look.style));
}

}  // namespace winsys
