// The saver window's area split into the screens that the motion runs on:
// each monitor that the window reaches is a screen of its own, where its
// frame is centred, pinned, stretched or moved as on a display of that size.
#pragma once

#include "motion.h"

#include <cstdint>

// Monitors beyond this many share nothing of the falls.
constexpr int MAX_SCREENS = 16;

// One screen: `rect` is what the motion is given, and (originX, originY)
// is where the screen's (0, 0) lies in the window's client area.
struct ScreenArea {
    WindowRect rect;
    int32_t originX;
    int32_t originY;
};

struct ScreenLayout {
    int count;
    ScreenArea screens[MAX_SCREENS];
};

// `window` is the window's outer rectangle and `monitors` the monitors, all
// in screen coordinates. Unless the window reaches two monitors or more it
// is one screen whose rectangle is its outer rectangle, as it stands, with
// the origin at the client area's corner: the one display, or a preview.
ScreenLayout LayOutScreens(const WindowRect& window, const WindowRect* monitors, int monitorCount);
