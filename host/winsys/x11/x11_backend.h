// The backend on Xlib, for people: real windows on the X display.
#pragma once

#include "../backend.h"

#include <memory>

namespace winsys {

// Whether an X display is named (DISPLAY).
bool CanRunX11();
// Null when the display cannot be opened.
std::unique_ptr<Backend> MakeX11Backend();

}  // namespace winsys
