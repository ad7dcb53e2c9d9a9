// The window system's contract that the saver rests on, observed the same
// way on Windows (Wine) and on the Linux layer: posted against sent
// messages, closing and quitting, timers, a modal box that keeps the
// thread's timers running, and finding windows. Each scenario records what
// a window's procedure hears and compares it as data.

#include "platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char kRecordingClass[] = "AokiriRecordingWindow";
// Private messages that the scenarios post and send.
constexpr UINT MSG_A = WM_APP + 1;
constexpr UINT MSG_B = WM_APP + 2;
constexpr UINT MSG_C = WM_APP + 3;

std::vector<std::string> heard;

std::string Name(UINT message, WPARAM wParam)
{
    switch (message) {
    case MSG_A: return "A";
    case MSG_B: return "B";
    case MSG_C: return "C";
    case WM_CLOSE: return "close";
    case WM_DESTROY: return "destroy";
    case WM_TIMER: return "timer " + std::to_string(wParam);
    default: return "";
    }
}

// Hears the scenario's messages; destruction posts the quit request, as
// the saver's window does.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::string name = Name(message, wParam);
    if (!name.empty()) heard.push_back(name);
    if (message == MSG_B && lParam == 1) PostMessageA(window, MSG_C, 0, 0);  // posted while being sent
    if (message == WM_DESTROY) PostQuitMessage(7);
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowSystem : public testing::Test {
protected:
    void SetUp() override
    {
        heard.clear();
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kRecordingClass;
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, kRecordingClass, "recording", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        heard.clear();
    }

    void TearDown() override
    {
        if (IsWindow(window)) DestroyWindow(window);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) continue;
        UnregisterClassA(kRecordingClass, GetModuleHandleA(nullptr));
    }

    // Runs the thread's loop until the quit request or `limit` messages of
    // the scenario; returns the quit code, or -1 without one.
    int Pump(size_t limit = 100)
    {
        MSG message;
        while (heard.size() < limit) {
            if (!GetMessageA(&message, nullptr, 0, 0)) return static_cast<int>(message.wParam);
            DispatchMessageA(&message);
        }
        return -1;
    }

    HWND window = nullptr;
};

// ---- Posted and sent ------------------------------------------------------

enum class How { Post, Send, SendThatPosts };

struct Delivery {
    How how;
    UINT message;
};

struct OrderCase {
    const char* name;
    std::vector<Delivery> deliveries;
    std::vector<std::string> heardAtOnce;  // before the loop runs
    std::vector<std::string> heardInAll;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class Order : public WindowSystem, public testing::WithParamInterface<OrderCase> {};

TEST_P(Order, SentRunsAtOncePostedWaitsInTurn)
{
    const OrderCase& c = GetParam();
    for (const Delivery& delivery : c.deliveries) {
        if (delivery.how == How::Post)
            PostMessageA(window, delivery.message, 0, 0);
        else
            SendMessageA(window, delivery.message, 0, delivery.how == How::SendThatPosts);
    }
    EXPECT_EQ(heard, c.heardAtOnce);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Pump(), 7);
    EXPECT_EQ(heard, c.heardInAll);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, Order,
    testing::Values(
        OrderCase{"postSendPost", {{How::Post, MSG_A}, {How::Send, MSG_B}, {How::Post, MSG_C}}, {"B"},
                  {"B", "A", "C", "close", "destroy"}},
        OrderCase{"postedKeepTheirOrder", {{How::Post, MSG_C}, {How::Post, MSG_A}, {How::Post, MSG_B}}, {},
                  {"C", "A", "B", "close", "destroy"}},
        OrderCase{"postedDuringASendComesAfterEarlierPosts",
                  {{How::Post, MSG_A}, {How::SendThatPosts, MSG_B}}, {"B"}, {"B", "A", "C", "close", "destroy"}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// ---- Closing and quitting -------------------------------------------------

TEST_F(WindowSystem, CloseDestroysThenTheQuitRequestEndsTheLoop)
{
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(heard, (std::vector<std::string>{"close", "destroy"}));
    MSG message;
    EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7u);
}

TEST_F(WindowSystem, MessagesPostedToADestroyedWindowAreNotDelivered)
{
    PostMessageA(window, MSG_A, 0, 0);
    DestroyWindow(window);
    EXPECT_FALSE(PostMessageA(window, MSG_B, 0, 0));
    EXPECT_EQ(Pump(), 7);
    EXPECT_EQ(heard, (std::vector<std::string>{"destroy"}));
}

// ---- Timers ---------------------------------------------------------------

TEST_F(WindowSystem, TimersTickInTheOrderTheyFallDue)
{
    // Due at 100, 200, 300, 350, 400 and 500 ms: never two at once.
    ASSERT_EQ(SetTimer(window, 1, 100, nullptr), 1u);
    ASSERT_EQ(SetTimer(window, 2, 350, nullptr), 2u);
    Pump(6);
    EXPECT_EQ(heard, (std::vector<std::string>{"timer 1", "timer 1", "timer 1", "timer 2", "timer 1", "timer 1"}));
}

TEST_F(WindowSystem, ATimerSetAgainStartsAnewAndAKilledOneStops)
{
    ASSERT_EQ(SetTimer(window, 5, 100, nullptr), 5u);
    ASSERT_EQ(SetTimer(window, 6, 450, nullptr), 6u);
    ASSERT_EQ(SetTimer(window, 5, 200, nullptr), 5u);  // the same timer, now every 200 ms
    Pump(2);
    EXPECT_TRUE(KillTimer(window, 5));
    EXPECT_FALSE(KillTimer(window, 5));
    Pump(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"timer 5", "timer 5", "timer 6"}));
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

// ---- Finding windows ------------------------------------------------------

struct FindCase {
    const char* name;
    const char* className;
    const char* title;
    bool findsTheWindow;
};

void PrintTo(const FindCase& c, std::ostream* out) { *out << c.name; }

class Find : public WindowSystem, public testing::WithParamInterface<FindCase> {};

TEST_P(Find, TopLevelWindowsByClassAndTitle)
{
    HWND child = CreateWindowExA(0, kRecordingClass, "child title", WS_CHILD, 0, 0, 5, 5, window, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    const FindCase& c = GetParam();
    HWND found = FindWindowA(c.className, c.title);
    EXPECT_EQ(found == window, c.findsTheWindow);
    EXPECT_NE(found, child) << "a child window is never found";
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, Find,
    testing::Values(FindCase{"classAndTitle", kRecordingClass, "recording", true},
                    FindCase{"classInAnotherCase", "AOKIRIRECORDINGWINDOW", "recording", true},
                    FindCase{"classOnly", kRecordingClass, nullptr, true},
                    FindCase{"titleOnly", nullptr, "recording", true},
                    FindCase{"titleInAnotherCase", kRecordingClass, "RECORDING", true},
                    FindCase{"titleIsWhole", kRecordingClass, "record", false},
                    FindCase{"anotherClass", "AokiriNoSuchClass", "recording", false},
                    FindCase{"childTitle", kRecordingClass, "child title", false}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST_F(WindowSystem, ADestroyedWindowIsNotFound)
{
    DestroyWindow(window);
    EXPECT_EQ(FindWindowA(kRecordingClass, "recording"), nullptr);
}

}  // namespace
