#pragma once

#include <cstdlib>

// Whether VARIABLE (DISPLAY, WAYLAND_DISPLAY) names a display: set and not
// empty, as Xlib and libwayland read them.
inline bool NamesDisplay(const char* variable)
{
    const char* name = std::getenv(variable);
    return name && *name;
}
