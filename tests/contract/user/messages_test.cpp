// The window system's contract that the saver rests on, observed the same
// way on Windows (Wine) and on the Linux layer: posted against sent
// messages, closing and quitting, and finding windows. Each scenario
// records what a window's procedure hears and compares it as data.

#include "contract/user/recording_window.h"

namespace {

using namespace recording;

// ---- Posted and sent ------------------------------------------------------

enum class How { Post, Send, SendThatPosts };

// One message sent to the fixture window, and how.
struct Delivery {
    How how;
    UINT message;
};

struct OrderCase {
    const char* name;
    std::vector<Delivery> deliveries;
    std::vector<std::string> heardAtOnce;  // before the loop runs
    // Everything heard after the loop has run to its end.
    std::vector<std::string> heardInAll;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

// Uses the fixture's window, its record `heard` and Pump, parameterised by OrderCase.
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
    // Only sent messages have run here. Posted ones are still queued.
    EXPECT_EQ(heard, c.heardAtOnce);
    // Posted last, so the close comes after every earlier post. The expected lists end with
    // "close" then "destroy".
    PostMessageA(window, WM_CLOSE, 0, 0);
    // Pump's result is compared with 7, the same code the quit test reads from WM_QUIT.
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
    // A sent WM_CLOSE destroys the window before SendMessageA returns.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(heard, (std::vector<std::string>{"close", "destroy"}));
    MSG message;
    // GetMessageA returns FALSE when it takes WM_QUIT. Here the quit was queued during the
    // destroy.
    EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7u);
}

TEST_F(WindowSystem, MessagesPostedToADestroyedWindowAreNotDelivered)
{
    // MSG_A is queued before the destroy, yet it is never heard.
    PostMessageA(window, MSG_A, 0, 0);
    DestroyWindow(window);
    // Posting to the destroyed handle fails.
    EXPECT_FALSE(PostMessageA(window, MSG_B, 0, 0));
    EXPECT_EQ(Pump(), 7);
    EXPECT_EQ(heard, (std::vector<std::string>{"destroy"}));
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
    // A child of the fixture window, with its own title, to show that lookups skip children.
    HWND child = CreateWindowExA(0, kRecordingClass, "child title", WS_CHILD, 0, 0, 5, 5, window, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    const FindCase& c = GetParam();
    HWND found = FindWindowA(c.className, c.title);
    EXPECT_EQ(found == window, c.findsTheWindow);
    EXPECT_NE(found, child) << "a child window is never found";
}

// The class name matches in any case, and so does the title. The title must match whole, so
// "record" does not match "recording". A null class or title matches any.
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
    // Once destroyed, the window no longer answers a lookup by class and title.
    DestroyWindow(window);
    EXPECT_EQ(FindWindowA(kRecordingClass, "recording"), nullptr);
}

}  // namespace
