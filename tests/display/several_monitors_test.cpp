// The falls on several monitors, on the headless screen: the full-screen
// saver over all of them, each monitor's frame where the rule puts it, and
// the layout made again when the monitors change while the saver runs. A
// thread timer takes the steps inside RunSaverWindow's loop, drawing
// ticks itself, and destroys the window after the last.

#include "saver_window.h"
#include "waterfall_proc.h"
#include "support/headless_monitors.h"
#include "support/monitors.h"
#include "support/saver_state.h"
#include "support/settings_file.h"
#include "support/test_resources.h"
#include "winsys/headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The test frames' columns repeat these four colours ("a" to "d"), 8
// columns wide, 10, 11 and 12 rows high; black is ".".
constexpr uint32_t kColours[] = {0x2020FF, 0x20FF40, 0xFF4020, 0x402020};

char Seen(int x, int y)
{
    const uint32_t pixel = HeadlessScreenPixel(x, y);
    if (pixel == 0) return '.';
    for (int i = 0; i < 4; ++i)
        if (kColours[i] == pixel) return "abcd"[i];
    return '?';
}

// The pixels of a row of the screen from x, as letters.
std::string Row(int x, int y, int count)
{
    std::string row;
    for (int i = 0; i < count; ++i) row += Seen(x + i, y);
    return row;
}

std::vector<std::function<void()>> steps;
size_t nextStep;

void CALLBACK TakeStep(HWND, UINT, UINT_PTR id, DWORD)
{
    if (nextStep < steps.size()) steps[nextStep++]();
    if (nextStep == steps.size()) {
        KillTimer(nullptr, id);
        DestroyWindow(host.saverWindow);
    }
}

class SeveralMonitors : public testing::Test {
protected:
    void SetUp() override
    {
        RemoveSettingsFile();
        ResetSaverState();
        host.saverInstance = TestResourceModule();
        ASSERT_NE(host.saverInstance, nullptr);
        steps.clear();
        nextStep = 0;
    }

    void TearDown() override
    {
        BackToOneMonitor();
        UnregisterClassA("WindowsScreenSaverClass", host.saverInstance);
        RemoveSettingsFile();
    }

    // The full-screen saver on these monitors, the steps taken in its loop.
    void Run(const char* monitors)
    {
        ASSERT_TRUE(HeadlessChangeMonitors(monitors));
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, TakeStep);
        EXPECT_EQ(RunSaverWindow(nullptr), 0);
        KillTimer(nullptr, timer);
        EXPECT_EQ(nextStep, steps.size()) << "the loop ended before every step was taken";
    }
};

RECT WindowRectOf(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

// A primary monitor, a smaller one right of it and lower, and a larger one
// left of the primary, which puts the virtual screen's corner at a
// negative x. What lies between them is black. (The stretch on a monitor
// smaller than the frame is seen with the saver's own frames, end to end.)
TEST_F(SeveralMonitors, EachShowsItsFrameByTheRuleOnTheSameTick)
{
    std::vector<LONG> window;
    steps.push_back([&] {
        window = Corners(WindowRectOf(host.saverWindow));
        DrawNextFrame(host.saverWindow);
        // Centred on the primary at (272, 64), frame 0 of 10 rows.
        EXPECT_EQ(Row(270, 64, 12), "..abcdabcd..");
        EXPECT_EQ(Row(270, 73, 12), "..abcdabcd..");
        EXPECT_EQ(Row(270, 74, 12), "............");
        // Centred on 800 x 640 at (1024, 100): (1184, 100).
        EXPECT_EQ(Row(1182, 100, 12), "..abcdabcd..");
        EXPECT_EQ(Row(1182, 99, 12), "............");
        // Centred on 1280 x 1024 at (-1280, 0): (-880, 192).
        EXPECT_EQ(Row(-882, 192, 12), "..abcdabcd..");
        EXPECT_EQ(Row(-882, 202, 12), "............");
    });
    steps.push_back([&] {
        DrawNextFrame(host.saverWindow);
        // Frame 1, of 11 rows, on every monitor.
        EXPECT_EQ(Row(270, 74, 12), "..abcdabcd..");
        EXPECT_EQ(Row(1182, 110, 12), "..abcdabcd..");
        EXPECT_EQ(Row(-882, 202, 12), "..abcdabcd..");
    });
    Run("1024x768,800x640+1024+100,1280x1024+-1280+0");
    EXPECT_EQ(window, (std::vector<LONG>{-1280, 0, 1824, 1024})) << "the window covers the virtual screen";
}

// Two monitors of one size side by side, the image bouncing to the left:
// the first move passes the left edge by the step, and what would spill
// onto the monitor on the left stays off it.
TEST_F(SeveralMonitors, AFrameThatPassesAnEdgeStaysOffTheNextMonitor)
{
    WriteSettingsFile("[MOVING_SECTION]\nMOVING=2\n[SPEED_SECTION]\nSPEED=4\n");
    steps.push_back([&] {
        DrawNextFrame(host.saverWindow);
        // At (-4, -4) on each: columns 4 to 7 show, from row 4.
        EXPECT_EQ(Row(0, 0, 6), "abcd..");
        EXPECT_EQ(Row(1020, 0, 10), "....abcd..");
        EXPECT_EQ(Row(1020, 5, 10), "....abcd..");
        EXPECT_EQ(Row(1020, 6, 10), "..........");
    });
    Run("1024x768,1024x768+1024+0");
}

// A monitor unplugged while the saver runs: the window shrinks to the one
// left, the frame goes back to its centre, and the cycle goes on.
TEST_F(SeveralMonitors, AChangeOfMonitorsLaysTheFramesOutAgain)
{
    std::vector<LONG> window;
    steps.push_back([&] {
        DrawNextFrame(host.saverWindow);
        EXPECT_EQ(Row(1024 + 160, 0, 10), "abcdabcd..");
        ASSERT_TRUE(HeadlessChangeMonitors("1024x768"));
    });
    steps.push_back([&] {
        window = Corners(WindowRectOf(host.saverWindow));
        EXPECT_EQ(waterfall.geometry.monitorCount, 1);
        DrawNextFrame(host.saverWindow);
        // Frame 1, of 11 rows, at the one monitor's centre.
        EXPECT_EQ(Row(270, 74, 12), "..abcdabcd..");
    });
    Run("1024x768,800x640+1024+0");
    EXPECT_EQ(window, (std::vector<LONG>{0, 0, 1024, 768}));
}

// A change of colour depth alone is a display change too: the bouncing
// frames go on from where they stand.
TEST_F(SeveralMonitors, ADisplayChangeThatMovesNothingKeepsTheMotion)
{
    WriteSettingsFile("[MOVING_SECTION]\nMOVING=1\n");
    std::vector<int32_t> before, after;
    auto positions = [] {
        std::vector<int32_t> all;
        for (int i = 0; i < waterfall.geometry.monitorCount; ++i)
            all.insert(all.end(), {waterfall.motionStates[i].xPos, waterfall.motionStates[i].yPos});
        return all;
    };
    steps.push_back([&] { DrawNextFrame(host.saverWindow); });
    steps.push_back([&] {
        DrawNextFrame(host.saverWindow);
        before = positions();
        SendMessageA(host.saverWindow, WM_DISPLAYCHANGE, 16, MAKELPARAM(1024, 768));
        after = positions();
    });
    Run("1024x768,800x600+1024+0");
    ASSERT_EQ(before.size(), 4u);
    EXPECT_NE(before, (std::vector<int32_t>{0, 0, 0, 0})) << "the frames had not moved yet";
    EXPECT_EQ(after, before);
}

}  // namespace
