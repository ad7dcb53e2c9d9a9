/*
 * Draws the classic dialog parts (one-pixel borders, single-colour frames, dotted focus outlines
 * and a radio button's box) entirely with FillSolid, one rectangle per line, run or pixel.
 * DrawFrame is DrawBorder with one colour on both sides. The radio box is drawn row by row from a
 * character table, and ColourOfMark turns each mark into a colour. Nothing is kept between calls;
 * every function draws straight into the device context at the coordinates it is given.
 */
#include "classic_look.h"

#include "../gdi/gdi_objects.h"

namespace winsys {
namespace {

// A radio button's box as Wine draws it, pixel for pixel: s shadow, d dark
// shadow, W highlight, l light, w window, K the dot; '.' is left alone.
constexpr const char* RADIO_ROWS[RADIO_SIZE] = {
    "....ssss....",
    "..ssddddss..",
    ".ssdwwwwd.W.",
    ".sdwwwwwwlW.",
    "sdwwwKKwwwlW",
    "sdwwKKKKwwlW",
    "sdwwKKKKwwlW",
    "sdwwwKKwwwlW",
    ".sdwwwwwwlW.",
    ".WWlwwwwlWW.",
    "..WWllllWW..",
    "....WWWW....",
};

bool ColourOfMark(char mark, bool checked, COLORREF& colour)
{
    // False means the pixel is left untouched. An unchecked K gets the window colour, so the dot
    // vanishes and joins the surrounding w runs.
    switch (mark) {
    case 's': colour = SHADOW_COLOUR; return true;
    case 'd': colour = DARK_SHADOW_COLOUR; return true;
    case 'W': colour = HIGHLIGHT_COLOUR; return true;
    case 'l': colour = LIGHT_COLOUR; return true;
    case 'w': colour = WINDOW_COLOUR; return true;
    case 'K': colour = checked ? TEXT_COLOUR : WINDOW_COLOUR; return true;
    default: return false;
    }
}

// One row of the box, in runs of one colour: a fill for each run.
void DrawRadioRow(HDC dc, POINT at, const char* row, bool checked)
{
    LONG x = 0;
    // Each pass covers one run. An unknown mark advances a single pixel, and a known mark extends
    // end while the following marks give the same colour. For a row starting ".ssw", column 0 is
    // skipped and columns 1 to 2 become one two-pixel fill.
    while (x < RADIO_SIZE) {
        COLORREF colour;
        LONG end = x + 1;
        if (!ColourOfMark(row[x], checked, colour)) {
            x = end;
            continue;
        }
        COLORREF next;
        while (end < RADIO_SIZE && ColourOfMark(row[end], checked, next) && next == colour) ++end;
        FillSolid(dc, RECT{at.x + x, at.y, at.x + end, at.y + 1}, colour);
        x = end;
    }
}

}  // namespace

RECT Inset(const RECT& rect, LONG by) { return RECT{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by}; }

void DrawBorder(HDC dc, const RECT& rect, Border border)
{
    // The top and left lines stop one pixel short of the far corner, so the bottomRight colour
    // owns the top-right and bottom-left pixels. In a 3 x 3 rect the top fill covers x 0 to 1, and
    // the right fill covers x 2 for every y. An empty or inverted rect, such as one inset too far,
    // draws nothing.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    FillSolid(dc, RECT{rect.left, rect.top, rect.right - 1, rect.top + 1}, border.topLeft);
    FillSolid(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom - 1}, border.topLeft);
    FillSolid(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, border.bottomRight);
    FillSolid(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, border.bottomRight);
}

void DrawFrame(HDC dc, const RECT& rect, COLORREF colour) { DrawBorder(dc, rect, Border{colour, colour}); }

void DrawFocusFrame(HDC dc, const RECT& rect)
{
    // Pixels whose distance from the corner along the outline is odd.
    for (LONG x = rect.left + 1; x < rect.right; x += 2) FillSolid(dc, RECT{x, rect.top, x + 1, rect.top + 1}, FOCUS_COLOUR);
    for (LONG y = rect.top + 1; y < rect.bottom; y += 2) FillSolid(dc, RECT{rect.left, y, rect.left + 1, y + 1}, FOCUS_COLOUR);
    // The bottom and right loops test the same parity, (x - left) + (y - top) odd, so the dots
    // alternate without a break round every corner. A 4 x 3 rect gets dots at (1,0), (3,0), (0,1),
    // (1,2) and (3,2).
    const LONG right = rect.right - 1, bottom = rect.bottom - 1;
    for (LONG x = rect.left; x <= right; ++x)
        if (((x - rect.left) + (bottom - rect.top)) % 2) FillSolid(dc, RECT{x, bottom, x + 1, bottom + 1}, FOCUS_COLOUR);
    for (LONG y = rect.top; y <= bottom; ++y)
        if (((right - rect.left) + (y - rect.top)) % 2) FillSolid(dc, RECT{right, y, right + 1, y + 1}, FOCUS_COLOUR);
}

void DrawRadioBox(HDC dc, POINT at, bool checked)
{
    // Rows go top to bottom at at.y + y, and each row string is read only for its first RADIO_SIZE
    // marks.
    for (LONG y = 0; y < RADIO_SIZE; ++y) DrawRadioRow(dc, POINT{at.x, at.y + y}, RADIO_ROWS[y], checked);
}

}  // namespace winsys
