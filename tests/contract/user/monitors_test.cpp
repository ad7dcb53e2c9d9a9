// The monitors and the virtual screen as a program finds them, the same way
// on Windows (Wine) and on the Linux layer: the monitor call looked up in
// user32 at run time, the virtual screen's metrics, a clip rectangle. The
// suites run them on one screen; they run again on several monitors (the
// monitors scenario, and the headless screen of three).

#include "support/monitors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(Monitors, User32LendsTheMonitorCallByName)
{
    HMODULE user32 = GetModuleHandleA("USER32.DLL");
    ASSERT_NE(user32, nullptr);
    EXPECT_EQ(GetModuleHandleA("user32"), user32);
    EXPECT_NE(FindEnumDisplayMonitors(), nullptr);
    EXPECT_EQ(GetProcAddress(user32, "NoSuchCallOfUser32"), nullptr);
}

TEST(Monitors, TheVirtualScreenHoldsThemAllAndThePrimaryLiesAtTheOrigin)
{
    const std::vector<RECT> monitors = ListMonitors();
    ASSERT_FALSE(monitors.empty());
    EXPECT_EQ(static_cast<int>(monitors.size()), GetSystemMetrics(SM_CMONITORS));
    RECT bounds = monitors.front();
    for (const RECT& m : monitors) {
        bounds = RECT{std::min(bounds.left, m.left), std::min(bounds.top, m.top), std::max(bounds.right, m.right),
                      std::max(bounds.bottom, m.bottom)};
    }
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    EXPECT_EQ(Corners(bounds), (std::vector<LONG>{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                                  top + GetSystemMetrics(SM_CYVIRTUALSCREEN)}));
    const std::vector<LONG> primary = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_EQ(std::count_if(monitors.begin(), monitors.end(), [&](const RECT& m) { return Corners(m) == primary; }), 1);
}

// With a clip rectangle each monitor is listed as the part of it inside
// the rectangle; a monitor outside it is not listed.
TEST(Monitors, AClipRectangleListsWhatOfEachLiesInside)
{
    const RECT inPrimary = {10, 20, 110, 70};
    const std::vector<RECT> clipped = ListMonitors(&inPrimary);
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_EQ(Corners(clipped.front()), Corners(inPrimary));

    const int right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const RECT beyond = {right + 10, 0, right + 20, 10};
    EXPECT_TRUE(ListMonitors(&beyond).empty());

    // Across the primary's right edge: its part on each monitor there (on
    // two monitors side by side, one on each).
    const int edge = GetSystemMetrics(SM_CXSCREEN);
    const RECT across = {edge - 10, 20, edge + 10, 30};
    std::vector<std::vector<LONG>> parts, listed;
    for (const RECT& monitor : ListMonitors()) {
        RECT part;
        if (IntersectRect(&part, &monitor, &across)) parts.push_back(Corners(part));
    }
    for (const RECT& piece : ListMonitors(&across)) listed.push_back(Corners(piece));
    EXPECT_EQ(listed, parts);
}

}  // namespace
