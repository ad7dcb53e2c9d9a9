// The headless screen's monitors: AOKIRI_SCREEN's form, and what a program
// finds of several monitors through the layer (the list, the metrics, the
// screen between them, the message when they change).

#include "support/headless_monitors.h"
#include "support/monitors.h"
#include "winsys/headless.h"
#include "winsys/headless/monitor_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ListCase {
    const char* text;
    bool valid;
    std::vector<std::vector<LONG>> monitors;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class MonitorList : public testing::TestWithParam<ListCase> {};

TEST_P(MonitorList, ReadsTheMonitorsOrRefusesTheText)
{
    const ListCase& c = GetParam();
    std::vector<RECT> monitors = {RECT{1, 2, 3, 4}};
    EXPECT_EQ(winsys::ParseMonitorList(c.text, monitors), c.valid);
    const std::vector<std::vector<LONG>> untouched = {{1, 2, 3, 4}};
    EXPECT_EQ(AllCorners(monitors), c.valid ? c.monitors : untouched);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MonitorList,
    testing::Values(ListCase{"1024x768", true, {{0, 0, 1024, 768}}},
                    ListCase{"1024x768,800x600+1024+0,1280x1024+-1280+0", true,
                             {{0, 0, 1024, 768}, {1024, 0, 1824, 600}, {-1280, 0, 0, 1024}}},
                    ListCase{"640x480+-10+-20", true, {{-10, -20, 630, 460}}},
                    ListCase{"16384x1", true, {{0, 0, 16384, 1}}},
                    // Each side of the screen that holds them is at most 16384.
                    ListCase{"16385x1", false, {}},
                    ListCase{"8192x10,8193x10+8192+0", false, {}},
                    ListCase{"8192x10,8192x10+8192+0", true, {{0, 0, 8192, 10}, {8192, 0, 16384, 10}}},
                    ListCase{"0x768", false, {}}, ListCase{"-5x768", false, {}}, ListCase{"1024x", false, {}},
                    ListCase{"1024x768+5", false, {}}, ListCase{"1024x768+5+", false, {}},
                    ListCase{"1024x768,", false, {}}, ListCase{",1024x768", false, {}},
                    ListCase{"1024x768 ", false, {}}, ListCase{"1024x768+ 5+0", false, {}},
                    ListCase{"1024*768", false, {}}, ListCase{"99999999999x1", false, {}}, ListCase{"", false, {}}));

// ---- Several monitors, through the layer ----------------------------------

class SeveralHeadlessMonitors : public testing::Test {
protected:
    void TearDown() override { BackToOneMonitor(); }
};

// A mirrored monitor (the same rectangle twice) counts once; the primary
// is listed first and gives the screen's size; the virtual screen reaches
// left of it.
TEST_F(SeveralHeadlessMonitors, AreListedOnceThePrimaryFirstInsideTheVirtualScreen)
{
    ASSERT_TRUE(HeadlessChangeMonitors("1024x768,800x600+-800+100,800x600+-800+100"));
    EXPECT_EQ(AllCorners(ListMonitors()), (std::vector<std::vector<LONG>>{{0, 0, 1024, 768}, {-800, 100, 0, 700}}));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ((std::vector<int>{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}),
              (std::vector<int>{1024, 768}));
    EXPECT_EQ((std::vector<int>{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)}),
              (std::vector<int>{-800, 0, 1824, 768}));
    RECT box;
    HDC screen = GetDC(nullptr);
    GetClipBox(screen, &box);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(Corners(box), (std::vector<LONG>{-800, 0, 1024, 768})) << "the screen's context reaches every monitor";
}

// The monitors show the desktop; between them, and above and below the
// smaller one, the screen is black.
TEST_F(SeveralHeadlessMonitors, LeaveTheScreenBlackBetweenThem)
{
    ASSERT_TRUE(HeadlessChangeMonitors("1024x768,800x600+1100+100"));
    const uint32_t desktop = HeadlessScreenPixel(0, 0);
    EXPECT_NE(desktop, 0u);
    EXPECT_EQ(HeadlessScreenPixel(1100, 100), desktop);
    EXPECT_EQ(HeadlessScreenPixel(1899, 699), desktop);
    for (POINT black : {POINT{1050, 300}, POINT{1100, 99}, POINT{1500, 700}})
        EXPECT_EQ(HeadlessScreenPixel(black.x, black.y), 0u) << black.x << ", " << black.y;
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// As on Windows, every top-level window hears of the change, with the
// primary monitor's new size; a child does not.
TEST_F(SeveralHeadlessMonitors, ChangedTellEveryTopLevelWindow)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = "MonitorChangeTestWindow";
    RegisterClassA(&windowClass);
    HWND top = CreateWindowExA(0, "MonitorChangeTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "MonitorChangeTestWindow", "", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top && child);
    BackToOneMonitor();
    ASSERT_TRUE(HeadlessChangeMonitors("1280x1024,1024x768+1280+0"));
    std::vector<LPARAM> toTop;
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_DISPLAYCHANGE, WM_DISPLAYCHANGE, PM_REMOVE)) {
        EXPECT_NE(message.hwnd, child);
        if (message.hwnd == top) toTop.push_back(message.lParam);
    }
    EXPECT_EQ(toTop, std::vector<LPARAM>{MAKELPARAM(1280, 1024)});
    DestroyWindow(top);
    UnregisterClassA("MonitorChangeTestWindow", nullptr);
}

TEST_F(SeveralHeadlessMonitors, AListOfAnotherFormChangesNothing)
{
    ASSERT_TRUE(HeadlessChangeMonitors("1024x768,640x480+1024+0"));
    EXPECT_FALSE(HeadlessChangeMonitors("1024x768,"));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
}

}  // namespace
