// Input as a backend reports it, turned into the window messages that
// Windows would send: keys to the window with the keyboard focus, buttons
// and motion to the window under the pointer (or the one that captured it).
#pragma once

#include "../winsys.h"

namespace winsys {

void DeliverKey(UINT virtualKey, bool down);
// button: WM_LBUTTONDOWN, WM_RBUTTONDOWN or WM_MBUTTONDOWN.
void DeliverButton(UINT button, bool down);
void DeliverPointerMotion(POINT to);
// Another program took the keyboard focus: the active window is left.
void DeliverFocusLoss();

// The window that input at this screen point reaches: the deepest visible
// and enabled window there, or null.
HWND WindowAtPoint(POINT point);

// A window was shown under the pointer, or the pointer was placed: the
// window there hears of the pointer, as on Windows.
void ReportPointerPosition();

}  // namespace winsys
