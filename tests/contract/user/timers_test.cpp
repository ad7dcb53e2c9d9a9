// Timers as the saver's animation and close rules use them, observed the
// same way on Windows (Wine) and on the Linux layer: the order of ticks,
// setting and killing, thread timers, peeking, and a modal box that keeps
// the thread's timers running.

#include "contract/user/recording_window.h"

namespace {

using namespace recording;

// ---- Timers ---------------------------------------------------------------

// The order of two ticks is defined only while the thread takes each tick
// before the next falls due: the ticks below fall due 50 ms apart at the
// least. On Wine's real clock a busy machine can hold the thread longer, so
// a run whose ticks came late says nothing and is made again.
constexpr DWORD kLateness = 40;
constexpr int kRuns = 5;

// Runs the loop until `count` messages were heard, adding each one's time
// since `start` to `at`.
void PumpTimed(size_t count, DWORD start, std::vector<DWORD>& at)
{
    MSG message;
    while (heard.size() < count && GetMessageA(&message, nullptr, 0, 0)) {
        DispatchMessageA(&message);
        while (at.size() < heard.size()) at.push_back(GetTickCount() - start);
    }
}

bool OnTime(const std::vector<DWORD>& at, const std::vector<DWORD>& due)
{
    if (at.size() != due.size()) return false;
    for (size_t i = 0; i < due.size(); ++i)
        if (at[i] > due[i] + kLateness) return false;
    return true;
}

TEST_F(WindowSystem, TimersTickInTheOrderTheyFallDue)
{
    for (int run = 0; run < kRuns; ++run) {
        heard.clear();
        const DWORD start = GetTickCount();
        ASSERT_EQ(SetTimer(window, 1, 100, nullptr), 1u);
        ASSERT_EQ(SetTimer(window, 2, 350, nullptr), 2u);
        std::vector<DWORD> at;
        PumpTimed(6, start, at);
        KillTimer(window, 1);
        KillTimer(window, 2);
        if (!OnTime(at, {100, 200, 300, 350, 400, 500})) continue;
        EXPECT_EQ(heard, (std::vector<std::string>{"timer 1", "timer 1", "timer 1", "timer 2", "timer 1", "timer 1"}));
        return;
    }
    FAIL() << "no run of " << kRuns << " took its ticks within " << kLateness << " ms of their time";
}

TEST_F(WindowSystem, ATimerSetAgainStartsAnewAndAKilledOneStops)
{
    for (int run = 0; run < kRuns; ++run) {
        heard.clear();
        const DWORD start = GetTickCount();
        ASSERT_EQ(SetTimer(window, 5, 100, nullptr), 5u);
        ASSERT_EQ(SetTimer(window, 6, 450, nullptr), 6u);
        ASSERT_EQ(SetTimer(window, 5, 200, nullptr), 5u);  // the same timer, now every 200 ms
        std::vector<DWORD> at;
        PumpTimed(2, start, at);
        EXPECT_TRUE(KillTimer(window, 5));
        EXPECT_FALSE(KillTimer(window, 5));
        PumpTimed(3, start, at);
        KillTimer(window, 6);
        if (!OnTime(at, {200, 400, 450})) continue;
        EXPECT_EQ(heard, (std::vector<std::string>{"timer 5", "timer 5", "timer 6"}));
        return;
    }
    FAIL() << "no run of " << kRuns << " took its ticks within " << kLateness << " ms of their time";
}

TEST_F(WindowSystem, AThreadTimerCallsItsProcedureWithItsOwnIdentifier)
{
    static std::vector<UINT_PTR> calls;
    calls.clear();
    struct Procedure {
        static void CALLBACK Tick(HWND target, UINT message, UINT_PTR id, DWORD)
        {
            calls.push_back(id);
            if (message == WM_TIMER && target == nullptr && calls.size() == 2) PostQuitMessage(3);
        }
    };
    UINT_PTR id = SetTimer(nullptr, 0, 50, Procedure::Tick);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Pump(), 3);
    KillTimer(nullptr, id);
    EXPECT_EQ(calls, (std::vector<UINT_PTR>{id, id}));
}

TEST_F(WindowSystem, PeekingForTimerMessagesTakesADueTickAway)
{
    SetTimer(window, 9, 100, nullptr);
    Pump(1);
    // Wait until the next tick is due without taking anything.
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 150) Sleep(10);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(message.wParam, 9u);
    EXPECT_FALSE(PeekMessageA(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE | PM_NOYIELD)) << "only one tick";
}

// ---- A modal box keeps the thread's messages going -------------------------

int boxTicks;

void CALLBACK CloseBoxOnThirdTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (++boxTicks < 3) return;
    HWND box = FindWindowA("#32770", "box caption");
    if (box) PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST_F(WindowSystem, AMessageBoxDispatchesTheThreadsTimersWhileItWaits)
{
    boxTicks = 0;
    SetTimer(window, 4, 30, nullptr);
    UINT_PTR closer = SetTimer(nullptr, 0, 40, CloseBoxOnThirdTick);
    EXPECT_EQ(MessageBoxA(window, "box text", "box caption", MB_OK), IDOK);
    KillTimer(nullptr, closer);
    KillTimer(window, 4);
    EXPECT_GE(boxTicks, 3);
    EXPECT_FALSE(heard.empty()) << "the window's own timer ticked too";
    for (const std::string& message : heard) EXPECT_EQ(message, "timer 4");
}

}  // namespace
