// The saver window, full screen or as a preview child, and its message loop.
#pragma once

#include "platform.h"

// parent: the preview's parent window, or null for full screen.
int RunSaverWindow(HWND parent);

// Puts the full-screen window over the whole screen again, as the monitors
// now stand.
void CoverScreen(HWND window);
