// Xlib for the X11 backend's files, with X's window type named apart from
// the layer's own windows.
#pragma once

#include <X11/Xlib.h>

using XWindow = ::Window;
