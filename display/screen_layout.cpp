#include "screen_layout.h"

#include <algorithm>

namespace {

// The part of `monitor` inside `window`; empty when they do not meet.
WindowRect Overlap(const WindowRect& window, const WindowRect& monitor)
{
    return WindowRect{std::max(window.left, monitor.left), std::max(window.top, monitor.top),
                      std::min(window.right, monitor.right), std::min(window.bottom, monitor.bottom)};
}

bool IsEmpty(const WindowRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

}  // namespace

ScreenLayout LayOutScreens(const WindowRect& window, const WindowRect* monitors, int monitorCount)
{
    ScreenLayout layout = {};
    for (int i = 0; i < monitorCount && layout.count < MAX_SCREENS; ++i) {
        const WindowRect part = Overlap(window, monitors[i]);
        if (IsEmpty(part)) continue;
        // A screen's own coordinates start at its corner, as a display's do.
        layout.screens[layout.count++] = ScreenArea{WindowRect{0, 0, part.right - part.left, part.bottom - part.top},
                                                    part.left - window.left, part.top - window.top};
    }
    if (layout.count < 2) layout = ScreenLayout{1, {ScreenArea{window, 0, 0}}};
    return layout;
}
