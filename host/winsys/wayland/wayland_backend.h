// The backend on libwayland-client, for people in a Wayland session.
#pragma once

#include "../backend.h"

#include <memory>

namespace winsys {

// Whether a Wayland display is named (WAYLAND_DISPLAY).
bool CanRunWayland();
// Null when no compositor answers or it lacks what the backend needs.
std::unique_ptr<Backend> MakeWaylandBackend();

}  // namespace winsys
