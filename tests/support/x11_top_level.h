// The program's top-level X window, found by its title from a connection of
// the caller's own: for tests and benchmarks that watch what the layer's
// X11 backend made.
#pragma once

#include <X11/Xlib.h>

#include <cstring>

inline ::Window FindTopLevelByTitle(Display* display, const char* title)
{
    ::Window root, parent, *children = nullptr, found = 0;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name && std::strcmp(name, title) == 0) found = children[i];
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}
