// The X screen's monitors: RandR 1.5's active monitors, else Xinerama's
// screens, else none (the core then takes the X screen for the one
// monitor); the primary first. They are read when first asked for (a saver
// in another program's window never asks, and maps neither library), and
// again when RandR says that the screen or its monitors changed.
#pragma once

#include "../winsys.h"
#include "xlib.h"

#include <vector>

namespace winsys {

class X11Monitors {
public:
    X11Monitors(Display* display, int screen);

    RECT Screen() const;
    const std::vector<RECT>& List();

    // An event that may tell of a change (RandR's screen change, or the
    // root window's ConfigureNotify that RandR sends when monitors are
    // set): the monitors are read again. True when the screen or its
    // monitors are not as they were.
    bool Changed(XEvent& event);

private:
    // Asks the server for the events that tell of a change, and reads.
    void Start();
    void Read();

    Display* display_;
    int screenNumber_;
    XWindow root_;
    bool started_ = false;
    int randrEventBase_ = -1;  // -1: no RandR
    std::vector<RECT> monitors_;
};

}  // namespace winsys
