// The display procedure's ticks on the X11 backend, as many as a saver
// draws in almost seven minutes: after the first hundred and after a
// thousand, the X server holds the same resources for the program (as the
// X-Resource extension counts them) and the heap the same bytes. And a
// tick taken from the queue asks the server nothing.

#include "support/settings_file.h"
#include "support/heap.h"
#include "support/process_io.h"
#include "startup.h"
#include "waterfall_proc.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include "support/x11_top_level.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kTitle[] = "aokiri resource count";

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// All resources the server holds for the client that made `window`.
long ResourcesOfOwner(Display* display, ::Window window)
{
    int clientCount = 0;
    XResClient* clients = nullptr;
    XResQueryClients(display, &clientCount, &clients);
    long total = -1;
    for (int i = 0; i < clientCount; ++i) {
        if ((window & ~clients[i].resource_mask) != clients[i].resource_base) continue;
        int typeCount = 0;
        XResType* types = nullptr;
        XResQueryClientResources(display, clients[i].resource_base, &typeCount, &types);
        total = 0;
        for (int t = 0; t < typeCount; ++t) total += types[t].count;
        XFree(types);
    }
    XFree(clients);
    return total;
}

// Whether the suite's X server is there: CTest leaves DISPLAY unset only
// where Xvfb is not installed.
bool HaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// A saver window on the X11 backend, its frames loaded.
HWND OpenSaverWindow()
{
    WriteSettingsFile("[MOVING_SECTION]\nMOVING=1\n");
    host.saverInstance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.hInstance = host.saverInstance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "X11ResourcesTestWindow";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, kTitle, WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768,
                                  nullptr, nullptr, host.saverInstance, nullptr);
    if (window) WaterfallProc(window, WM_CREATE, 0, 0);
    return window;
}

void CloseSaverWindow(HWND window)
{
    WaterfallProc(window, WM_DESTROY, 0, 0);
    DestroyWindow(window);
}

TEST(X11Resources, AThousandTicksHoldWhatTheFirstHundredHeld)
{
    if (!HaveDisplay()) GTEST_SKIP() << "Xvfb is not installed";
    HWND window = OpenSaverWindow();
    ASSERT_NE(window, nullptr) << "no saver window on the X server " << std::getenv("DISPLAY");

    Display* observer = XOpenDisplay(nullptr);
    ASSERT_NE(observer, nullptr);
    for (int tick = 0; tick < 100; ++tick) DrawNextFrame(window);
    GdiFlush();
    const ::Window x = FindTopLevelByTitle(observer, kTitle);
    ASSERT_NE(x, 0u);
    const long early = ResourcesOfOwner(observer, x);
    const size_t earlyHeap = HeapInUse();
    for (int tick = 100; tick < 1000; ++tick) DrawNextFrame(window);
    GdiFlush();
    const long late = ResourcesOfOwner(observer, x);
    const size_t lateHeap = HeapInUse();
    XCloseDisplay(observer);
    CloseSaverWindow(window);

    EXPECT_GT(early, 3) << "the window and the three frames at least";
    EXPECT_EQ(late, early);
    EXPECT_EQ(lateHeap, earlyHeap);
    std::printf("X resources after tick 100: %ld, after tick 1000: %ld; heap %zu and %zu bytes\n", early, late,
                earlyHeap, lateHeap);
}

// Every message carries the pointer's position. Asked of the X server each
// time, it would be a request sent at once and waited for, beside the
// drawing that the tick sends when it gives its device context back.
TEST(X11Resources, ATickFromTheQueueSendsTheServerOneWrite)
{
    if (!HaveDisplay()) GTEST_SKIP() << "Xvfb is not installed";
    HWND window = OpenSaverWindow();
    ASSERT_NE(window, nullptr) << "no saver window on the X server " << std::getenv("DISPLAY");
    constexpr int kTicks = 50;
    constexpr UINT_PTR kFastTimer = ANIM_TIMER_ID + 1;
    ASSERT_TRUE(SetTimer(window, kFastTimer, 1, nullptr));
    GdiFlush();
    const IoCounters before = ReadIo();
    for (int tick = 0; tick < kTicks; ++tick) {
        MSG message;
        ASSERT_GT(GetMessageA(&message, window, WM_TIMER, WM_TIMER), 0);
        DispatchMessageA(&message);
        DrawNextFrame(window);
    }
    const long long writes = ReadIo().syscw - before.syscw;
    KillTimer(window, kFastTimer);
    CloseSaverWindow(window);
    ASSERT_TRUE(before.read) << "no /proc/self/io";
    EXPECT_LE(writes, kTicks + kTicks / 10) << "writes in " << kTicks << " ticks";
}

}  // namespace
