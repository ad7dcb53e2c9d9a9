// The layer's GDI objects as the rest of the core sees them: how many the
// process holds, and the icons and text that dialogs draw. The Win32 calls on
// bitmaps, brushes, icons and device contexts are in gdi_objects.cpp.
//
// Handles are small numbers, never used twice in a process, so that a
// stale handle is found invalid rather than taken for a newer object. The
// table is not locked: like the window table, it belongs to the threads of
// the program's one message loop.
#pragma once

#include "../winsys.h"

#include <string>

namespace winsys {

// LoadIconA loads icons at the system's icon size.
constexpr int ICON_SIZE = 32;

// Bitmaps, brushes, icons and device contexts alive now, stock objects
// left out; `deviceContexts` counts the contexts among them.
void CountGdiObjects(unsigned& objects, unsigned& deviceContexts);

// Draws the image that LoadIconA chose for the icon with its top-left
// corner at (x, y), leaving the icon's transparent pixels as they were.
// False when the icon or the device context is not valid.
bool DrawIconImage(HDC dc, int x, int y, HICON icon);

// FillRect with a solid colour, without a brush.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour);

// Text in the dialogs' font on a window's device context, in the area (the
// context's coordinates), placed by TEXT_ flags (backend.h). The text is in
// the ANSI code page. False for a context that is not a window's: the layer
// draws no text into bitmaps.
bool DrawAnsiText(HDC dc, const RECT& area, const std::string& ansi, COLORREF colour, UINT format);
SIZE MeasureAnsiText(const std::string& ansi);

}  // namespace winsys
