// Which window is active, which has the keyboard focus and which has
// captured the pointer.
#pragma once

#include "../winsys.h"

namespace winsys {

// A window is being hidden or destroyed: activation, focus and capture
// leave it and its descendants. The active window's owner, if shown,
// becomes active; without one the application loses the foreground.
void LeaveActivation(HWND window);

// A destroyed window is forgotten by every record.
void ForgetWindowState(HWND window);

// Makes a top-level window active (null: none), with the messages Windows
// sends: WM_ACTIVATE to the old and the new window, WM_ACTIVATEAPP to the
// application's windows when it gains or loses the foreground.
void Activate(HWND window);

}  // namespace winsys
