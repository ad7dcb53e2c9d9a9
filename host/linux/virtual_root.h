// Where an X screen saver draws when told -root and given no window.
#pragma once

// The default screen's virtual root: the window that a top-level child of
// the root names in its __SWM_VROOT property (virtual-desktop window
// managers draw the desktop there), else the root window itself. 0 when no
// display can be opened.
unsigned long FindVirtualRoot();
