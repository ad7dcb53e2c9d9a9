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

// Whether the monitor's part of the window is the whole window.
bool Covers(const ScreenArea& screen, const WindowRect& window)
{
    return screen.originX == 0 && screen.originY == 0 && screen.rect.right == window.right - window.left &&
           screen.rect.bottom == window.bottom - window.top;
}

// [start, start + length) cut to [0, limit): the new start and length, and
// how far the start moved; all 0 when nothing is left.
struct Span {
    int64_t start;
    int64_t length;
    int64_t cut;
};

Span CutTo(int32_t start, int32_t length, int32_t limit)
{
    const int64_t first = std::max<int64_t>(start, 0);
    const int64_t end = std::min<int64_t>(int64_t{start} + length, limit);
    if (end <= first) return Span{0, 0, 0};
    return Span{first, end - first, first - start};
}

}  // namespace

ScreenLayout LayOutScreens(const WindowRect& window, const WindowRect* monitors, int monitorCount)
{
    ScreenLayout layout = {};
    for (int i = 0; i < monitorCount && layout.count < MAX_SCREENS; ++i) {
        const WindowRect part = Overlap(window, monitors[i]);
        if (IsEmpty(part)) continue;
        // A screen's own coordinates start at its corner, as a display's do.
        layout.screens[layout.count++] = ScreenArea{WindowRect{0, 0, part.right - part.left, part.bottom - part.top},
                                                    part.left - window.left, part.top - window.top, true};
    }
    if (layout.count == 0 || (layout.count == 1 && Covers(layout.screens[0], window)))
        layout = ScreenLayout{1, {ScreenArea{window, 0, 0, false}}};
    return layout;
}

WindowBlit PlaceOnScreen(const BlitPlan& plan, const ScreenArea& screen)
{
    WindowBlit blit = {plan.destX, plan.destY, plan.destWidth, plan.destHeight, 0, 0, plan.srcWidth, plan.srcHeight};
    // A stretch fills the screen exactly.
    if (screen.keptInside && !plan.stretch) {
        const Span x = CutTo(plan.destX, plan.destWidth, screen.rect.right);
        const Span y = CutTo(plan.destY, plan.destHeight, screen.rect.bottom);
        blit = WindowBlit{static_cast<int32_t>(x.start), static_cast<int32_t>(y.start),
                          static_cast<int32_t>(x.length), static_cast<int32_t>(y.length),
                          static_cast<int32_t>(x.cut), static_cast<int32_t>(y.cut),
                          static_cast<int32_t>(x.length), static_cast<int32_t>(y.length)};
    }
    blit.destX = WrappingSum(blit.destX, screen.originX);
    blit.destY = WrappingSum(blit.destY, screen.originY);
    return blit;
}
