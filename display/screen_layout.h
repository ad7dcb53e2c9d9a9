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
    // With other screens beside it in the window, what it draws is kept
    // inside it: a bounce that passes an edge by a step does not spill
    // over onto the next monitor.
    bool keptInside;
};

// A blit in the window's client area: the frame's block from (srcX, srcY)
// to the destination, stretched when the sizes differ.
struct WindowBlit {
    int32_t destX;
    int32_t destY;
    int32_t destWidth;
    int32_t destHeight;
    int32_t srcX;
    int32_t srcY;
    int32_t srcWidth;
    int32_t srcHeight;
};

struct ScreenLayout {
    int count;
    ScreenArea screens[MAX_SCREENS];
};

// `window` is the window's outer rectangle (it has no frame: its client
// area) and `monitors` the monitors, all in screen coordinates. A window
// that lies on one monitor, or on none that is listed, is one screen whose
// rectangle is its outer rectangle as it stands, with its origin at the
// window's corner: the one display, or a preview.
ScreenLayout LayOutScreens(const WindowRect& window, const WindowRect* monitors, int monitorCount);

// The motion's plan for `screen`, placed in the window. An unscaled frame
// is cut to what lies inside a screen that is kept inside; what is left may
// be empty (no width or no height).
WindowBlit PlaceOnScreen(const BlitPlan& plan, const ScreenArea& screen);
