// The saver window split into one screen per monitor, and each motion's
// frames kept on the monitor it moves on.

#include "screen_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A screen as the layout gives it: its size for the motion (or, for the
// window as one screen, its outer rectangle), where it lies in the window,
// and whether its drawing is kept inside it.
struct Screen {
    WindowRect rect;
    int32_t originX;
    int32_t originY;
    bool keptInside;
};

bool operator==(const Screen& a, const Screen& b)
{
    return a.rect.left == b.rect.left && a.rect.top == b.rect.top && a.rect.right == b.rect.right &&
           a.rect.bottom == b.rect.bottom && a.originX == b.originX && a.originY == b.originY &&
           a.keptInside == b.keptInside;
}

void PrintTo(const Screen& s, std::ostream* out)
{
    *out << "(" << s.rect.left << ", " << s.rect.top << ", " << s.rect.right << ", " << s.rect.bottom << ") at ("
         << s.originX << ", " << s.originY << ")" << (s.keptInside ? " kept inside" : "");
}

std::vector<Screen> ScreensOf(const ScreenLayout& layout)
{
    std::vector<Screen> screens;
    for (int i = 0; i < layout.count; ++i) {
        const ScreenArea& a = layout.screens[i];
        screens.push_back(Screen{a.rect, a.originX, a.originY, a.keptInside});
    }
    return screens;
}

Screen OnMonitor(int32_t width, int32_t height, int32_t x, int32_t y) { return Screen{{0, 0, width, height}, x, y, true}; }

struct LayoutCase {
    const char* name;
    WindowRect window;
    std::vector<WindowRect> monitors;
    std::vector<Screen> screens;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, GivesEachMonitorInTheWindowAScreenOfItsOwn)
{
    const LayoutCase& c = GetParam();
    const ScreenLayout layout = LayOutScreens(c.window, c.monitors.data(), static_cast<int>(c.monitors.size()));
    EXPECT_EQ(ScreensOf(layout), c.screens);
}

const WindowRect kPrimary{0, 0, 1024, 768};

INSTANTIATE_TEST_SUITE_P(
    Monitors, Layout,
    testing::Values(
        // One monitor, or none listed (a preview, Windows 95): the window's
        // outer rectangle as it stands, also away from the screen's corner.
        LayoutCase{"oneMonitor", kPrimary, {kPrimary}, {Screen{kPrimary, 0, 0, false}}},
        LayoutCase{"noMonitorsAPreviewAwayFromTheCorner", {500, 700, 652, 812}, {}, {Screen{{500, 700, 652, 812}, 0, 0, false}}},
        LayoutCase{"aPreviewInsideOneOfTwo", {1100, 100, 1252, 212}, {kPrimary, {1024, 0, 1824, 600}},
                   {Screen{{1100, 100, 1252, 212}, 0, 0, false}}},
        // Two side by side, of different sizes.
        LayoutCase{"twoSideBySide", {0, 0, 1824, 768}, {kPrimary, {1024, 0, 1824, 600}},
                   {OnMonitor(1024, 768, 0, 0), OnMonitor(800, 600, 1024, 0)}},
        // The virtual screen starts left of the primary: origins count from
        // the window's corner.
        LayoutCase{"oneLeftOfThePrimary", {-1280, 0, 1024, 1024}, {kPrimary, {-1280, 0, 0, 1024}},
                   {OnMonitor(1024, 768, 1280, 0), OnMonitor(1280, 1024, 0, 0)}},
        LayoutCase{"oneAboveThePrimary", {0, -600, 1024, 768}, {kPrimary, {100, -600, 900, 0}},
                   {OnMonitor(1024, 768, 0, 600), OnMonitor(800, 600, 100, 0)}},
        // A gap between them, and one smaller than the frame, one exactly
        // the frame's size.
        LayoutCase{"threeWithGaps", {0, 0, 2600, 900}, {kPrimary, {1200, 100, 1600, 400}, {2100, 200, 2580, 840}},
                   {OnMonitor(1024, 768, 0, 0), OnMonitor(400, 300, 1200, 100), OnMonitor(480, 640, 2100, 200)}},
        // What lies outside the window is no part of the picture.
        LayoutCase{"onePartlyOutside", {0, 0, 1824, 768}, {kPrimary, {1024, -100, 1924, 600}},
                   {OnMonitor(1024, 768, 0, 0), OnMonitor(800, 600, 1024, 0)}},
        LayoutCase{"oneWhollyOutsideLeavesOne", kPrimary, {kPrimary, {1024, 0, 1824, 600}},
                   {Screen{kPrimary, 0, 0, false}}},
        // One monitor on a larger X screen: the frame is the monitor's, and
        // the rest of the window stays black.
        LayoutCase{"oneMonitorSmallerThanTheWindow", {0, 0, 1824, 768}, {kPrimary}, {OnMonitor(1024, 768, 0, 0)}},
        LayoutCase{"oneMonitorAwayFromTheWindowsCorner", {0, 0, 1824, 768}, {{1024, 0, 1824, 600}},
                   {OnMonitor(800, 600, 1024, 0)}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(Layout, TakesNoMoreMonitorsThanItHasScreensFor)
{
    std::vector<WindowRect> monitors;
    for (int32_t i = 0; i < MAX_SCREENS + 3; ++i) monitors.push_back(WindowRect{i * 100, 0, i * 100 + 100, 100});
    const ScreenLayout layout = LayOutScreens(WindowRect{0, 0, 10000, 100}, monitors.data(), static_cast<int>(monitors.size()));
    ASSERT_EQ(layout.count, MAX_SCREENS);
    EXPECT_EQ(layout.screens[MAX_SCREENS - 1].originX, (MAX_SCREENS - 1) * 100);
}

// Every mode, run for a long while on each of three monitors of different
// sizes (smaller than the frame, exactly its size, larger, with a gap and
// a negative origin): what each tick draws stays on its own monitor,
// also when a bounce passes an edge by a step.
TEST(Layout, KeepsEveryModesFramesOnTheirMonitor)
{
    const std::vector<WindowRect> monitors = {kPrimary, {-480, 100, 0, 740}, {1100, 0, 1400, 200}};
    const WindowRect window{-480, 0, 1400, 768};
    const ScreenLayout layout = LayOutScreens(window, monitors.data(), static_cast<int>(monitors.size()));
    ASSERT_EQ(layout.count, 3);
    for (int16_t mode = MOVE_CENTER; mode <= MOVE_EDGE_COUNTERCLOCKWISE; ++mode) {
        for (int16_t speed : {1, 4, 7}) {
            for (int i = 0; i < layout.count; ++i) {
                const ScreenArea& screen = layout.screens[i];
                const WindowRect inWindow{monitors[i].left - window.left, monitors[i].top - window.top,
                                          monitors[i].right - window.left, monitors[i].bottom - window.top};
                MotionState state{0, 0, speed, speed, 0};
                bool drewOnIt = false;
                for (int tick = 0; tick < 2000; ++tick) {
                    WrapFrameIndex(state);
                    ReflectSteps(state, screen.rect);
                    MoveImage(state, screen.rect, mode);
                    const WindowBlit blit = PlaceOnScreen(ChooseBlit(state, screen.rect, FRAME_WIDTH, FRAME_HEIGHT), screen);
                    AdvanceFrameIndex(state);
                    if (blit.destWidth <= 0 || blit.destHeight <= 0) continue;
                    drewOnIt = true;
                    ASSERT_TRUE(blit.destX >= inWindow.left && blit.destY >= inWindow.top &&
                                blit.destX + blit.destWidth <= inWindow.right &&
                                blit.destY + blit.destHeight <= inWindow.bottom)
                        << "mode " << mode << " speed " << speed << " monitor " << i << " tick " << tick + 1 << ": ("
                        << blit.destX << ", " << blit.destY << ") " << blit.destWidth << " x " << blit.destHeight;
                }
                EXPECT_TRUE(drewOnIt) << "mode " << mode << " speed " << speed << " monitor " << i;
            }
        }
    }
}

// An unscaled frame cut at a monitor's edge shows the part of the frame
// that lies on the monitor: the cut moves the source's corner.
struct PlaceCase {
    const char* name;
    BlitPlan plan;
    ScreenArea screen;
    WindowBlit blit;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class Place : public testing::TestWithParam<PlaceCase> {};

TEST_P(Place, PutsThePlanInTheWindow)
{
    const PlaceCase& c = GetParam();
    const WindowBlit b = PlaceOnScreen(c.plan, c.screen);
    const WindowBlit& e = c.blit;
    EXPECT_EQ((std::vector<int32_t>{b.destX, b.destY, b.destWidth, b.destHeight, b.srcX, b.srcY, b.srcWidth, b.srcHeight}),
              (std::vector<int32_t>{e.destX, e.destY, e.destWidth, e.destHeight, e.srcX, e.srcY, e.srcWidth, e.srcHeight}));
}

const ScreenArea kSecond{{0, 0, 800, 600}, 1024, 0, true};

INSTANTIATE_TEST_SUITE_P(
    Plans, Place,
    testing::Values(
        PlaceCase{"inside", {false, 160, 0, 480, 640, 480, 640}, kSecond, {1184, 0, 480, 600, 0, 0, 480, 600}},
        PlaceCase{"pastTheLeftAndTopEdges", {false, -4, -4, 480, 640, 480, 640}, kSecond,
                  {1024, 0, 476, 600, 4, 4, 476, 600}},
        PlaceCase{"pastTheRightEdge", {false, 324, 0, 480, 640, 480, 640}, kSecond, {1348, 0, 476, 600, 0, 0, 476, 600}},
        PlaceCase{"whollyOff", {false, 900, 0, 480, 640, 480, 640}, kSecond, {1024, 0, 0, 600, 0, 0, 0, 600}},
        PlaceCase{"aStretchFillsTheScreen", {true, 0, 0, 400, 300, 480, 640}, {{0, 0, 400, 300}, 1200, 100, true},
                  {1200, 100, 400, 300, 0, 0, 480, 640}},
        // The window as one screen: the plan as it is, edges and all.
        PlaceCase{"theWindowAsOneScreen", {false, -4, -4, 480, 640, 480, 640}, {{0, 0, 1024, 768}, 0, 0, false},
                  {-4, -4, 480, 640, 0, 0, 480, 640}}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

}  // namespace
