// A day of the full-screen saver on the virtual clock: 216,000 ticks of
// 400 ms, moving along the screen's edges. After the first hundred ticks
// and at the end the layer holds the same windows, timers, device contexts
// and other GDI objects, and the heap the same number of bytes.

#include "saver_window.h"
#include "support/settings_file.h"
#include "support/heap.h"
#include "startup.h"
#include "waterfall_proc.h"
#include "winsys/headless.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned TICKS_PER_DAY = 24 * 60 * 60 * 1000 / ANIM_TIMER_MS;
constexpr unsigned TICKS_PER_LOOK = 100;

struct Look {
    HeadlessObjectCount objects;
    size_t heap;
};

Look first, last;
unsigned looks;

// One look every hundred ticks; the first and the last are kept.
void CALLBACK LookAtTheProcess(HWND, UINT, UINT_PTR, DWORD)
{
    const Look now = {HeadlessCountObjects(), HeapInUse()};
    if (++looks == 1) first = now;
    if (looks == TICKS_PER_DAY / TICKS_PER_LOOK) {
        last = now;
        PostMessageA(host.saverWindow, WM_CLOSE, 0, 0);
    }
}

TEST(Soak, ADayOfTicksHoldsWhatTheFirstHundredHeld)
{
    WriteSettingsFile("[MOVING_SECTION]\nMOVING=5\n[SPEED_SECTION]\nSPEED=4\n");
    host.saverInstance = GetModuleHandleA(nullptr);
    SetTimer(nullptr, 0, TICKS_PER_LOOK * ANIM_TIMER_MS, LookAtTheProcess);

    EXPECT_EQ(RunSaverWindow(nullptr), 0);
    ASSERT_EQ(looks, TICKS_PER_DAY / TICKS_PER_LOOK);
    EXPECT_EQ(first.objects.windows, 1u);
    EXPECT_EQ(last.objects.windows, first.objects.windows);
    EXPECT_EQ(last.objects.timers, first.objects.timers);
    EXPECT_GT(first.objects.gdiObjects, 3u) << "the three frames at least";
    EXPECT_EQ(last.objects.gdiObjects, first.objects.gdiObjects);
    EXPECT_EQ(last.objects.deviceContexts, first.objects.deviceContexts);
    EXPECT_EQ(last.heap, first.heap);
    std::printf("after tick %u: %u windows, %u timers, %u GDI objects (%u DCs), %zu heap bytes\n", TICKS_PER_LOOK,
                first.objects.windows, first.objects.timers, first.objects.gdiObjects,
                first.objects.deviceContexts, first.heap);
    std::printf("after tick %u: %u windows, %u timers, %u GDI objects (%u DCs), %zu heap bytes\n", TICKS_PER_DAY,
                last.objects.windows, last.objects.timers, last.objects.gdiObjects, last.objects.deviceContexts,
                last.heap);
}

}  // namespace
