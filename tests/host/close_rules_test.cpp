// The saver window's two message tables, run on real windows: for each row
// the state and the message go in; out come the result, the WM_CLOSE
// requests found in the queue, whether DefWindowProcA ran (seen through the
// test program's import table), the cursor and lastCursor.
#include "close_rules.h"
#include "password_lock.h"
#include "support/saver_state.h"
#include "support/saver_test_window.h"
#include "startup.h"
#include "support/system_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#ifdef _WIN32
#include <imm.h>
#endif
#include <string>
#include <vector>

// Found by the test macros through the argument's (global) namespace.
static bool operator==(POINT a, POINT b)
{
    // Two points are equal only when both coordinates match. EXPECT_EQ uses this to compare
    // lastCursor with HOME, FAR_AWAY or a computed reference.
    return a.x == b.x && a.y == b.y;
}

// Gives failure messages a point printed as (x, y), for example (300, 200) for HOME. The
// TravelIsComparedUnsigned cases also print their reference through it.
static std::ostream& operator<<(std::ostream& out, POINT point)
{
    return out << "(" << point.x << ", " << point.y << ")";
}

namespace {

// Each state maps onto three flags in EnterState. Watching sets none of them; Preview, Checking
// and Approved each set exactly one.
enum class State { Watching, Preview, Checking, Approved };

// Used only in SCOPED_TRACE and failure messages. The final "?" covers a value outside the four,
// where the switch returns nothing.
const char* StateName(State state)
{
    switch (state) {
    case State::Watching: return "watching";
    case State::Preview: return "preview";
    case State::Checking: return "checking";
    case State::Approved: return "approved";
    }
    return "?";
}

// All three flags are written every time. A state entered after another therefore keeps nothing of
// the earlier one, which matters when TitleStaysAsCreatedInEveryState cycles through the states in
// one test.
void EnterState(State state)
{
    // For a preview this is only provisional: SaverWindowIn sets isPreview again once it knows
    // whether a parent window was really made.
    host.isPreview = state == State::Preview;
    passwordLock.verifying = state == State::Checking;
    passwordLock.unlocked = state == State::Approved;
}

// A checker of the tests' own, put in verifyPassword directly.
BOOL checkerAnswer;
// Counts ScriptedChecker calls since the last InstallChecker or SetUp. Each default-proc row
// compares it with its "asked" column.
int checkerCalls;

// Ignores the window and hands back the scripted answer as it is. Rows can therefore feed 2 and
// see it come back as the result, or as passwordLock.unlocked in
// CloseAcceptedWithAnswerTwoStoresTwo.
BOOL WINAPI ScriptedChecker(HWND)
{
    ++checkerCalls;
    return checkerAnswer;
}

// No row uses -1 as an answer, so it can mean "leave verifyPassword null".
constexpr int NO_CHECKER = -1;

// The count is reset here, after the window exists, so a row's checkerCalls column counts only
// what its own message caused.
void InstallChecker(int answer)
{
    checkerCalls = 0;
    checkerAnswer = answer;
    // With NO_CHECKER the pointer is null and checkerAnswer keeps -1 unused. Any other value
    // installs ScriptedChecker, which returns it.
    passwordLock.verifyPassword = answer == NO_CHECKER ? nullptr : ScriptedChecker;
}

// The result column: a number, or whatever DefWindowProcA gave.
constexpr LRESULT DEF = INT32_MIN;
// A stand-in for the registered "QueryCancelAutoPlay" message in the rows.
constexpr UINT AUTOPLAY = 0xFFFFFFFF;

// HOME and FAR_AWAY differ in both coordinates. A row's lastCursor check can therefore tell "moved
// to the cursor" from "left where it was".
constexpr POINT HOME = {300, 200};  // where the cursor stands during a row
constexpr POINT FAR_AWAY = {20, 20};  // lastCursor before a row

// Zero-padded to four upper-case hex digits. This is the form the recorder's texts use: WM_TIMER
// becomes "0x0113", matching "DefWindowProcA 0x0113" below. Sixteen bytes hold even "0xFFFFFFFF"
// and its terminator.
std::string Hex(UINT value)
{
    char text[16];
    snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// Gives the messages whose lParam DefWindowProcA reads a well-formed value, so rows that expect
// the default to run can send them. All other messages get 0.
LPARAM DefaultLParam(UINT message)
{
    // Static, so the pointer stays valid after the call returns.
    // PreviewHelpGoesToTheParentWithItsOwnHandle passes this same address on to PostMessageA.
    static HELPINFO help = {sizeof(HELPINFO), HELPINFO_WINDOW, 0, nullptr, 0, {0, 0}};
    switch (message) {
    // HTCLIENT in the low word and WM_MOUSEMOVE in the high word, as the window system sends for a
    // pointer over the client area.
    case WM_SETCURSOR: return MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    case WM_HELP: return reinterpret_cast<LPARAM>(&help);
    // The point 5000, 5000 lies outside the window, so the default's handling sees a menu request
    // from elsewhere on the screen.
    case WM_CONTEXTMENU: return MAKELPARAM(5000, 5000);  // off the window
    case WM_SETTEXT: return reinterpret_cast<LPARAM>("Changed");
    default: return 0;
    }
}

// A row's name as a test name: letters and digits, the rest '_'.
template <typename Row>
std::string RowTestName(const ::testing::TestParamInfo<Row>& info)
{
    // Test names allow only letters, digits and '_'. For example, "key down closes, any wParam"
    // becomes "key_down_closes__any_wParam", because both the comma and the space turn into '_'.
    std::string name;
    // The cast to unsigned char keeps isalnum defined for bytes above 127.
    for (const char* c = info.param.name; *c; ++c) name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

class SaverWindowTest : public ::testing::Test {
protected:
    // Every test starts from reset saver state, settings without a picture, a zero checker count
    // and the cursor at HOME. Rows and tests can therefore run in any order.
    void SetUp() override
    {
        ResetSaverState();
        WriteSettingsWithoutPicture();
        checkerCalls = 0;
        // ASSERT stops the test at once if the cursor cannot be placed, since most rows compare
        // lastCursor with HOME.
        ASSERT_TRUE(PlaceCursor(HOME.x, HOME.y));
    }

    // Destroys the windows still alive, then drains leftover close requests and the quit message.
    // Nothing queued by one test reaches the next.
    void TearDown() override
    {
        for (HWND window : windows_)
            if (IsWindow(window)) DestroyWindow(window);
        TakePostedCloses(nullptr);
        TakeQuit();
    }

    // EXPECT rather than ASSERT, so a failed creation is reported with its error but the test goes
    // on. A null handle stored here is skipped in TearDown, because IsWindow is false for it.
    HWND Track(HWND window)
    {
        EXPECT_NE(window, nullptr) << "error " << GetLastError();
        windows_.push_back(window);
        return window;
    }

    // A saver window in the given state, created while that state's
    // isPreview holds (a preview is a child of a parent window).
    HWND SaverWindowIn(State state)
    {
        // Flags go in before creation, so the window is created under the state the row names.
        EnterState(state);
        HWND parent = state == State::Preview ? Track(CreateParentTestWindow()) : nullptr;
        // Tied to the parent rather than to the state. If CreateParentTestWindow gave null
        // (already reported by Track), the window is made as a top-level, non-preview window.
        host.isPreview = parent != nullptr;
        HWND window = Track(CreateSaverTestWindow(parent));
        // Drops any close request posted while the window was being created. The row then counts
        // only what its own message posts.
        TakePostedCloses(window);
        return window;
    }

    // What DefWindowProcA did with message, from the record.
    static std::vector<LRESULT> DefaultResults(const SystemCallRecorder& recorder, UINT message)
    {
        // Matches the full text, for example "DefWindowProcA 0x0100" for WM_KEYDOWN. Default calls
        // for other messages during the same call are not counted.
        std::vector<LRESULT> results;
        for (const RecordedCall& call : recorder.Calls())
            if (call.text == "DefWindowProcA " + Hex(message)) results.push_back(call.result);
        return results;
    }

    // Every handle Track saw, parents included; TearDown destroys the ones still alive.
    std::vector<HWND> windows_;
};

// ---------------------------------------------------------------------------
// SaverDefaultProc, called as WaterfallProc calls it.

struct DefaultProcRow {
    const char* name;
    State state;
    // Copied into host.isWin9x after the window exists. The rows expect the checker to be asked
    // only with it set: "close outside 9x asks no checker" has a checker but zero calls.
    bool win9x;
    int checker;  // the checker's answer, or NO_CHECKER
    UINT message;
    WPARAM wParam;
    // out
    LRESULT result;
    // Close requests found in the window's queue afterwards, taken with TakePostedCloses.
    int closesPosted;
    bool defWindowProc;
    // Whether GetCursor is null afterwards. The row sets the arrow just before sending, so only
    // the message can have hidden it.
    bool cursorHidden;
    bool lastCursorMoved;  // to the cursor; otherwise it stays where it was
    // Checked with IsWindow. A WM_CLOSE handed to DefWindowProcA destroys the window, so every
    // destroying row also expects the default to run.
    bool destroyed;
    // How many times the scripted checker ran for this one message.
    int checkerCalls;
};

// gtest prints a failing parameter through this, and the row's name is enough to find it in the
// table.
std::ostream& operator<<(std::ostream& out, const DefaultProcRow& row)
{
    return out << row.name;
}

// clang-format off
const DefaultProcRow DEFAULT_PROC_ROWS[] = {
    // name                                 state            9x     checker     message            wParam  result closes def    hidden moved  destroyed asked
    // The watch rules, full screen.
    {"key down closes",                     State::Watching, false, NO_CHECKER, WM_KEYDOWN,        'A',    DEF,   1, true,  false, false, false, 0},
    {"system key down closes",              State::Watching, false, NO_CHECKER, WM_SYSKEYDOWN,     'X',    DEF,   1, true,  false, false, false, 0},
    {"key down closes, any wParam",         State::Watching, false, NO_CHECKER, WM_KEYDOWN,        0,      DEF,   1, true,  false, false, false, 0},
    {"system key down closes, any wParam",  State::Watching, false, NO_CHECKER, WM_SYSKEYDOWN,     0,      DEF,   1, true,  false, false, false, 0},
    {"left button closes",                  State::Watching, false, NO_CHECKER, WM_LBUTTONDOWN,    MK_LBUTTON, DEF, 1, true, false, false, false, 0},
    {"right button closes",                 State::Watching, false, NO_CHECKER, WM_RBUTTONDOWN,    MK_RBUTTON, DEF, 1, true, false, false, false, 0},
    {"middle button closes",                State::Watching, false, NO_CHECKER, WM_MBUTTONDOWN,    MK_MBUTTON, DEF, 1, true, false, false, false, 0},
    {"mouse travel closes, reference moves",State::Watching, false, NO_CHECKER, WM_MOUSEMOVE,      MK_LBUTTON, DEF, 1, true, false, true, false, 0},
    {"losing activation closes",            State::Watching, false, NO_CHECKER, WM_ACTIVATEAPP,    0,      DEF,   1, true,  false, false, false, 0},
    {"gaining activation does not",         State::Watching, false, NO_CHECKER, WM_ACTIVATEAPP,    1,      DEF,   0, true,  false, false, false, 0},
    {"critical resume closes",              State::Watching, false, NO_CHECKER, WM_POWER,          PWR_CRITICALRESUME, DEF, 1, true, false, false, false, 0},
    {"other power news does not",           State::Watching, false, NO_CHECKER, WM_POWER,          1,      DEF,   0, true,  false, false, false, 0},
    {"only critical resume, not above it",  State::Watching, false, NO_CHECKER, WM_POWER,          PWR_CRITICALRESUME + 1, DEF, 0, true, false, false, false, 0},
    {"power broadcast closes",              State::Watching, false, NO_CHECKER, WM_POWERBROADCAST, 0,      DEF,   1, true,  false, false, false, 0},
    {"power broadcast closes, any wParam",  State::Watching, false, NO_CHECKER, WM_POWERBROADCAST, 0x12,   DEF,   1, true,  false, false, false, 0},
    {"being shown hides the cursor",        State::Watching, false, NO_CHECKER, WM_SHOWWINDOW,     1,      DEF,   0, true,  true,  false, false, 0},
    {"being hidden leaves it",              State::Watching, false, NO_CHECKER, WM_SHOWWINDOW,     0,      DEF,   0, true,  false, false, false, 0},
    {"set cursor hides it, answered 1",     State::Watching, false, NO_CHECKER, WM_SETCURSOR,      0,      1,     0, false, true,  false, false, 0},
    {"set cursor hides it, any wParam",     State::Watching, false, NO_CHECKER, WM_SETCURSOR,      0x1234, 1,     0, false, true,  false, false, 0},
    {"key up is not watched",               State::Watching, false, NO_CHECKER, WM_KEYUP,          'A',    DEF,   0, true,  false, false, false, 0},
    {"character is not watched",            State::Watching, false, NO_CHECKER, WM_CHAR,           'a',    DEF,   0, true,  false, false, false, 0},
    {"system key up is not watched",        State::Watching, false, NO_CHECKER, WM_SYSKEYUP,       'X',    DEF,   0, true,  false, false, false, 0},
    {"button up is not watched",            State::Watching, false, NO_CHECKER, WM_LBUTTONUP,      0,      DEF,   0, true,  false, false, false, 0},
    {"double click is not watched",         State::Watching, false, NO_CHECKER, WM_LBUTTONDBLCLK,  0,      DEF,   0, true,  false, false, false, 0},
    {"wheel is not watched",                State::Watching, false, NO_CHECKER, WM_MOUSEWHEEL,     MAKEWPARAM(0, 120), DEF, 0, true, false, false, false, 0},
    {"X button is not watched",             State::Watching, false, NO_CHECKER, WM_XBUTTONDOWN,    MAKEWPARAM(0, XBUTTON1), DEF, 0, true, false, false, false, 0},
    {"non-client button is not watched",    State::Watching, false, NO_CHECKER, WM_NCLBUTTONDOWN,  HTNOWHERE, DEF, 0, true, false, false, false, 0},
    {"non-client move is not watched",      State::Watching, false, NO_CHECKER, WM_NCMOUSEMOVE,    HTNOWHERE, DEF, 0, true, false, false, false, 0},
    // Close and the lock's request.
    {"close outside 9x destroys",           State::Watching, false, NO_CHECKER, WM_CLOSE,          0,      DEF,   0, true,  false, false, true,  0},
    {"close outside 9x asks no checker",    State::Watching, false, 0,          WM_CLOSE,          0,      DEF,   0, true,  false, false, true,  0},
    {"request outside 9x is the default's", State::Watching, false, NO_CHECKER, WM_APP,            0,      DEF,   0, true,  false, false, false, 0},
    {"close on 9x without a checker",       State::Watching, true,  NO_CHECKER, WM_CLOSE,          0,      DEF,   0, true,  false, false, true,  0},
    {"request on 9x without a checker",     State::Watching, true,  NO_CHECKER, WM_APP,            0,      1,     0, false, false, false, false, 0},
    {"close refused by the checker",        State::Watching, true,  0,          WM_CLOSE,          0,      0,     0, false, true,  true,  false, 1},
    {"close accepted by the checker",       State::Watching, true,  1,          WM_CLOSE,          0,      DEF,   0, true,  false, false, true,  1},
    {"request answered as it comes",        State::Watching, true,  2,          WM_APP,            0,      2,     0, false, false, false, false, 1},
    // A check is running: close and request still handled, input not watched.
    {"close during a check is refused",     State::Checking, true,  1,          WM_CLOSE,          0,      0,     0, false, false, true,  false, 0},
    {"request during a check is answered",  State::Checking, true,  2,          WM_APP,            0,      2,     0, false, false, false, false, 1},
    {"key during a check",                  State::Checking, true,  1,          WM_KEYDOWN,        'A',    DEF,   0, true,  false, false, false, 0},
    {"travel during a check",               State::Checking, true,  1,          WM_MOUSEMOVE,      0,      DEF,   0, true,  false, false, false, 0},
    {"set cursor during a check",           State::Checking, true,  1,          WM_SETCURSOR,      0,      DEF,   0, true,  false, false, false, 0},
    {"deactivation during a check",         State::Checking, true,  1,          WM_ACTIVATEAPP,    0,      DEF,   0, true,  false, false, false, 0},
    // The preview never closes on input and never hides the cursor.
    {"key in the preview",                  State::Preview,  false, NO_CHECKER, WM_KEYDOWN,        'A',    DEF,   0, true,  false, false, false, 0},
    {"click in the preview",                State::Preview,  false, NO_CHECKER, WM_LBUTTONDOWN,    MK_LBUTTON, DEF, 0, true, false, false, false, 0},
    {"travel in the preview",               State::Preview,  false, NO_CHECKER, WM_MOUSEMOVE,      0,      DEF,   0, true,  false, false, false, 0},
    {"set cursor in the preview",           State::Preview,  false, NO_CHECKER, WM_SETCURSOR,      0,      DEF,   0, true,  false, false, false, 0},
    {"being shown in the preview",          State::Preview,  false, NO_CHECKER, WM_SHOWWINDOW,     1,      DEF,   0, true,  false, false, false, 0},
    {"deactivation in the preview",         State::Preview,  false, NO_CHECKER, WM_ACTIVATEAPP,    0,      DEF,   0, true,  false, false, false, 0},
    {"close in the preview, no check",      State::Preview,  true,  0,          WM_CLOSE,          0,      DEF,   0, true,  false, false, true,  0},
    {"request in the preview",              State::Preview,  true,  2,          WM_APP,            0,      DEF,   0, true,  false, false, false, 0},
    // Approved: the window is on its way out; only the default runs.
    {"key once approved",                   State::Approved, true,  1,          WM_KEYDOWN,        'A',    DEF,   0, true,  false, false, false, 0},
    {"set cursor once approved",            State::Approved, true,  1,          WM_SETCURSOR,      0,      DEF,   0, true,  false, false, false, 0},
    {"request once approved",               State::Approved, true,  2,          WM_APP,            0,      DEF,   0, true,  false, false, false, 0},
    {"close once approved, no check",       State::Approved, true,  0,          WM_CLOSE,          0,      DEF,   0, true,  false, false, true,  0},
    // "QueryCancelAutoPlay" closes in every state, answered by whether a checker is loaded.
    {"auto-play, no checker",               State::Watching, false, NO_CHECKER, AUTOPLAY,          0,      0,     1, false, false, false, false, 0},
    {"auto-play with a checker",            State::Watching, true,  0,          AUTOPLAY,          0,      1,     1, false, false, false, false, 0},
    {"auto-play in the preview",            State::Preview,  true,  NO_CHECKER, AUTOPLAY,          0,      0,     1, false, false, false, false, 0},
    {"auto-play during a check",            State::Checking, true,  0,          AUTOPLAY,          0,      1,     1, false, false, false, false, 0},
    {"auto-play once approved",             State::Approved, true,  0,          AUTOPLAY,          0,      1,     1, false, false, false, false, 0},
};
// clang-format on

class SaverDefaultProcTable : public SaverWindowTest, public ::testing::WithParamInterface<DefaultProcRow> {};

// Each row builds its own window, sends one message straight to SaverDefaultProc and checks every
// output column.
TEST_P(SaverDefaultProcTable, Row)
{
    const DefaultProcRow& row = GetParam();
    // The window comes first; the row's 9x flag and checker are set after, so creation does not
    // see them.
    HWND window = SaverWindowIn(row.state);
    host.isWin9x = row.win9x;
    InstallChecker(row.checker);
    UINT message = row.message;
    // Rows marked AUTOPLAY send the number the window system registers for this name. The same
    // number is stored in host.autoPlayMsg, so the two agree.
    if (message == AUTOPLAY) message = host.autoPlayMsg = RegisterWindowMessageA("QueryCancelAutoPlay");
    // FAR_AWAY first; afterwards lastCursor is either still FAR_AWAY or HOME, where SetUp placed
    // the cursor.
    closeRules.lastCursor = FAR_AWAY;
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    SetCursor(arrow);

    // Recording starts only here, so default calls made while the window was created are not in
    // the record.
    SystemCallRecorder recorder({"DefWindowProcA"});
    // Called directly, not through SendMessageA. Only SaverDefaultProc's rules run, without
    // HostWindowProc in front of them.
    LRESULT result = SaverDefaultProc(window, message, row.wParam, DefaultLParam(message));
    std::vector<LRESULT> defaults = DefaultResults(recorder, message);

    SCOPED_TRACE(std::string(StateName(row.state)) + (row.win9x ? ", 9x, " : ", ") + "message " + Hex(message));
    EXPECT_EQ(defaults.size(), row.defWindowProc ? 1u : 0u) << "DefWindowProcA calls";
    // With DEF, the result must equal the default's own return, but only when the default ran. The
    // call-count check above already fails a row where it did not.
    if (row.result == DEF) {
        if (!defaults.empty()) {
            EXPECT_EQ(result, defaults.front());
        }
    } else {
        EXPECT_EQ(result, row.result);
    }
    EXPECT_EQ(TakePostedCloses(window), row.closesPosted) << "close requests posted";
    EXPECT_EQ(GetCursor() == nullptr, row.cursorHidden) << "cursor hidden";
    // Only two outcomes are allowed: HOME when the row says the reference moved, FAR_AWAY
    // otherwise.
    EXPECT_EQ(closeRules.lastCursor, row.lastCursorMoved ? HOME : FAR_AWAY) << "lastCursor";
    EXPECT_EQ(!IsWindow(window), row.destroyed) << "window destroyed";
    EXPECT_EQ(checkerCalls, row.checkerCalls) << "checker asked";
}

// Each row becomes its own test, for example Rows/SaverDefaultProcTable.Row/key_down_closes.
INSTANTIATE_TEST_SUITE_P(Rows, SaverDefaultProcTable, ::testing::ValuesIn(DEFAULT_PROC_ROWS),
                         RowTestName<DefaultProcRow>);

// Message 0 is what an unset auto-play number would equal. It must still be treated like any other
// message: one default call and no close posted.
TEST_F(SaverWindowTest, WithoutAutoPlayMessageNumberZeroIsTheDefaults)
{
    HWND window = SaverWindowIn(State::Watching);
    SystemCallRecorder recorder({"DefWindowProcA"});
    SaverDefaultProc(window, 0, 0, 0);
    EXPECT_EQ(DefaultResults(recorder, 0).size(), 1u);
    EXPECT_EQ(TakePostedCloses(window), 0);
}

// The checker's answer is stored as it is, not turned into TRUE. Answer 2 shows up as
// passwordLock.unlocked == 2, and the accepted close still destroys the window.
TEST_F(SaverWindowTest, CloseAcceptedWithAnswerTwoStoresTwo)
{
    HWND window = SaverWindowIn(State::Watching);
    host.isWin9x = TRUE;
    InstallChecker(2);
    SaverDefaultProc(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(passwordLock.unlocked, 2u);
    EXPECT_FALSE(IsWindow(window));
}

// ---------------------------------------------------------------------------
// The mouse travel rule: the cursor is really moved, the message's own
// coordinates are something else.

struct Move {
    int dx, dy;      // from the start point
    // Whether this move alone posts one close request.
    bool closes;
    bool reference;  // lastCursor moves here; otherwise it stays
};

struct TravelRow {
    const char* name;
    std::vector<Move> moves;
};

std::ostream& operator<<(std::ostream& out, const TravelRow& row)
{
    return out << row.name;
}

// Together, the rows show travel measured as |dx| + |dy| from lastCursor, with a close only above
// 4. (2, 2) sums to 4 and posts nothing, (3, -2) sums to 5 and closes. After a close at 5, the
// move to 8 is only 3 from the new reference.
const TravelRow TRAVEL_ROWS[] = {
    {"ExactlyFourPixelsPostNothing", {{2, 2, false, false}}},
    {"FivePixelsClose", {{3, -2, true, true}}},
    {"FourAlongOneAxis", {{0, 4, false, false}}},
    {"FiveToTheLeft", {{-5, 0, true, true}}},
    {"ThreeMovesOfTwoAddUp", {{2, 0, false, false}, {4, 0, false, false}, {6, 0, true, true}}},
    {"BackAndForthWithinReach", {{4, 0, false, false}, {0, 0, false, false}, {-4, 0, false, false}, {0, -4, false, false}}},
    {"AfterAClosePostTheReferenceMoves", {{5, 0, true, true}, {8, 0, false, false}, {10, 0, true, true}}},
};

class MouseTravel : public SaverWindowTest, public ::testing::WithParamInterface<TravelRow> {};

TEST_P(MouseTravel, Moves)
{
    const POINT start = {400, 300};
    ASSERT_TRUE(PlaceCursor(start.x, start.y));
    HWND window = SaverWindowIn(State::Watching);
    // Creation records where the cursor stands as the first reference.
    ASSERT_EQ(closeRules.lastCursor, start) << "set at creation";
    POINT reference = start;
    int step = 0;
    for (const Move& move : GetParam().moves) {
        SCOPED_TRACE("move " + std::to_string(++step));
        POINT to = {start.x + move.dx, start.y + move.dy};
        ASSERT_TRUE(PlaceCursor(to.x, to.y));
        // The lParam's (150, 150) differs from every cursor position used, so a rule that read the
        // message's coordinates would fail these rows.
        SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(150, 150));
        // The expected reference moves only on the moves whose reference column is set, and
        // otherwise stays.
        if (move.reference) reference = to;
        EXPECT_EQ(TakePostedCloses(window), move.closes ? 1 : 0);
        EXPECT_EQ(closeRules.lastCursor, reference);
    }
}

// Travel names are already letters only, so they serve as test names as they stand.
INSTANTIATE_TEST_SUITE_P(Rows, MouseTravel, ::testing::ValuesIn(TRAVEL_ROWS),
                         [](const ::testing::TestParamInfo<TravelRow>& info) { return info.param.name; });

// Travel is 32-bit arithmetic compared unsigned: a reference point at the
// far end of the number range is far away, even where a signed difference
// would turn negative; a sum that wraps to 0 is no travel.
TEST_F(SaverWindowTest, TravelIsComparedUnsigned)
{
    struct Case {
        POINT reference;
        int closes;
    } cases[] = {
        {{INT32_MIN, HOME.y}, 1},    // |dx| = 2^31
        {{INT32_MIN + HOME.x, INT32_MIN + HOME.y}, 0},  // 2^31 + 2^31 wraps to 0
    };
    HWND window = SaverWindowIn(State::Watching);
    for (const Case& c : cases) {
        // lastCursor is set directly to points no real cursor reaches, while the cursor itself
        // stays at HOME from SetUp.
        closeRules.lastCursor = c.reference;
        SendMessageA(window, WM_MOUSEMOVE, 0, 0);
        EXPECT_EQ(TakePostedCloses(window), c.closes) << "reference " << c.reference;
    }
}

// A refused check moves the reference, so later travel is measured from where the cursor stood at
// the refusal.
TEST_F(SaverWindowTest, AfterARefusedCheckTheReferenceIsWhereTheCursorStands)
{
    const POINT start = {400, 300};
    ASSERT_TRUE(PlaceCursor(start.x, start.y));
    HWND window = SaverWindowIn(State::Watching);
    host.isWin9x = TRUE;
    // Answer 0 refuses; with isWin9x set, a WM_CLOSE asks the checker.
    InstallChecker(0);

    ASSERT_TRUE(PlaceCursor(start.x + 3, start.y));
    // Three pixels from the start, under the threshold: nothing is posted and the reference stays
    // at the start.
    SendMessageA(window, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(TakePostedCloses(window), 0);
    // The refused close answers 0. It also moves lastCursor to the cursor, 3 to the right of the
    // start.
    EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(checkerCalls, 1);
    EXPECT_EQ(closeRules.lastCursor, (POINT{start.x + 3, start.y}));

    ASSERT_TRUE(PlaceCursor(start.x + 7, start.y));  // 7 from the start, 4 from where the check was refused
    SendMessageA(window, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(TakePostedCloses(window), 0);
    // Eight from the start but five from the reference set at the refusal: over 4, so exactly one
    // close is posted.
    ASSERT_TRUE(PlaceCursor(start.x + 8, start.y));
    SendMessageA(window, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(TakePostedCloses(window), 1);
}

// ---------------------------------------------------------------------------
// HostWindowProc, through the window system's SendMessageA.

struct HostRow {
    const char* name;
    State state;
    UINT message;
    WPARAM wParam;
    // out
    LRESULT result;
    // Whether DefWindowProcA ran for this message exactly once.
    bool defWindowProc;
    bool passedOn;  // reached WaterfallProc and the close rules
    // Whether GetCursor is null after the send; the arrow is set just before it.
    bool cursorHidden;
    int closesPosted;
};

// Gives a failing row's name in gtest output.
std::ostream& operator<<(std::ostream& out, const HostRow& row)
{
    return out << row.name;
}

// clang-format off
const HostRow HOST_ROWS[] = {
    // name                              state            message         wParam       result def    passed hidden closes
    {"title kept",                       State::Watching, WM_SETTEXT,     0,           0,     false, false, false, 0},
    {"title kept in the preview",        State::Preview,  WM_SETTEXT,     0,           0,     false, false, false, 0},
    {"title kept once approved",         State::Approved, WM_SETTEXT,     0,           0,     false, false, false, 0},
    {"paint hides the cursor",           State::Watching, WM_PAINT,       0,           DEF,   true,  true,  true,  0},
    {"paint in the preview",             State::Preview,  WM_PAINT,       0,           DEF,   true,  true,  false, 0},
    {"paint during a check",             State::Checking, WM_PAINT,       0,           DEF,   true,  true,  true,  0},
    {"paint once approved",              State::Approved, WM_PAINT,       0,           DEF,   true,  false, false, 0},
    {"help, full screen",                State::Watching, WM_HELP,        0,           DEF,   true,  true,  false, 0},
    {"help in the preview",              State::Preview,  WM_HELP,        0,           1,     false, false, false, 0},
    {"context menu, full screen",        State::Watching, WM_CONTEXTMENU, 0,           DEF,   true,  true,  false, 0},
    {"context menu in the preview",      State::Preview,  WM_CONTEXTMENU, 0,           1,     false, false, false, 0},
    {"key",                              State::Watching, WM_KEYDOWN,     'A',         DEF,   true,  true,  false, 1},
    {"system key",                       State::Watching, WM_SYSKEYDOWN,  'X',         DEF,   true,  true,  false, 1},
    {"mouse move",                       State::Watching, WM_MOUSEMOVE,   0,           DEF,   true,  true,  false, 1},
    {"left button",                      State::Watching, WM_LBUTTONDOWN, 0,           DEF,   true,  true,  false, 1},
    {"right button",                     State::Watching, WM_RBUTTONDOWN, 0,           DEF,   true,  true,  false, 1},
    {"middle button",                    State::Watching, WM_MBUTTONDOWN, 0,           DEF,   true,  true,  false, 1},
    {"key in the preview",               State::Preview,  WM_KEYDOWN,     'A',         DEF,   true,  true,  false, 0},
    {"key during a check",               State::Checking, WM_KEYDOWN,     'A',         DEF,   true,  true,  false, 0},
    {"key once approved",                State::Approved, WM_KEYDOWN,     'A',         DEF,   true,  false, false, 0},
    {"system key once approved",         State::Approved, WM_SYSKEYDOWN,  'X',         DEF,   true,  false, false, 0},
    {"mouse move once approved",         State::Approved, WM_MOUSEMOVE,   0,           DEF,   true,  false, false, 0},
    {"left button once approved",        State::Approved, WM_LBUTTONDOWN, 0,           DEF,   true,  false, false, 0},
    {"right button once approved",       State::Approved, WM_RBUTTONDOWN, 0,           DEF,   true,  false, false, 0},
    {"middle button once approved",      State::Approved, WM_MBUTTONDOWN, 0,           DEF,   true,  false, false, 0},
    // Only those six skip the chain: their neighbours in number do not.
    {"key up once approved",             State::Approved, WM_KEYUP,       'A',         DEF,   true,  true,  false, 0},
    {"button up once approved",          State::Approved, WM_LBUTTONUP,   0,           DEF,   true,  true,  false, 0},
    {"next window ignored",              State::Watching, WM_SYSCOMMAND,  SC_NEXTWINDOW, 0,   false, false, false, 0},
    {"previous window ignored",          State::Watching, WM_SYSCOMMAND,  SC_PREVWINDOW, 0,   false, false, false, 0},
    {"screen save ignored",              State::Watching, WM_SYSCOMMAND,  SC_SCREENSAVE, 0,   false, false, false, 0},
    {"screen save ignored once approved",State::Approved, WM_SYSCOMMAND,  SC_SCREENSAVE, 0,   false, false, false, 0},
    {"whole wParam compared, low bits",  State::Watching, WM_SYSCOMMAND,  0xF142,      DEF,   true,  true,  false, 0},
    {"whole wParam compared, high bits", State::Watching, WM_SYSCOMMAND,  0x1F140,     DEF,   true,  true,  false, 0},
    {"screen save in the preview",       State::Preview,  WM_SYSCOMMAND,  SC_SCREENSAVE, DEF, true,  true,  false, 0},
    {"next window in the preview",       State::Preview,  WM_SYSCOMMAND,  SC_NEXTWINDOW, DEF, true,  true,  false, 0},
    {"tick",                             State::Watching, WM_TIMER,       100,         DEF,   true,  true,  false, 0},
    {"tick of any timer",                State::Watching, WM_TIMER,       7,           DEF,   true,  true,  false, 0},
    {"tick in the preview",              State::Preview,  WM_TIMER,       100,         DEF,   true,  true,  false, 0},
    {"tick during a check is drawn",     State::Checking, WM_TIMER,       100,         DEF,   true,  true,  false, 0},
    {"tick once approved is dropped",    State::Approved, WM_TIMER,       100,         0,     false, false, false, 0},
    {"any other message",                State::Watching, WM_USER + 1,    0,           DEF,   true,  true,  false, 0},
    {"any other message once approved",  State::Approved, WM_USER + 1,    0,           DEF,   true,  true,  false, 0},
};
// clang-format on

class HostWindowProcTable : public SaverWindowTest, public ::testing::WithParamInterface<HostRow> {
protected:
    // What one send produced, taken right after it so that a row's second send starts clean.
    struct Outcome {
        LRESULT result;
        std::vector<LRESULT> defaults;
        bool cursorHidden;
        int closes;
    };

    Outcome Send(HWND window, const HostRow& row)
    {
        // Reset before every send, so the plain send and the probe start alike.
        closeRules.lastCursor = FAR_AWAY;
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        SystemCallRecorder recorder({"DefWindowProcA"});
        Outcome outcome;
        // Through SendMessageA, so the window's own procedure, HostWindowProc, gets the message
        // first.
        outcome.result = SendMessageA(window, row.message, row.wParam, DefaultLParam(row.message));
        outcome.defaults = DefaultResults(recorder, row.message);
        outcome.cursorHidden = GetCursor() == nullptr;
        // Taking the closes also empties the queue, so the probe's count holds only its own.
        outcome.closes = TakePostedCloses(window);
        return outcome;
    }
};

// Whether a message reached the chain is seen by making it the auto-play
// message for a second send: SaverDefaultProc then posts one more close
// request and keeps it from DefWindowProcA, in every state.
TEST_P(HostWindowProcTable, Row)
{
    const HostRow& row = GetParam();
    HWND window = SaverWindowIn(row.state);
    SCOPED_TRACE(std::string(StateName(row.state)) + ", message " + Hex(row.message));

    Outcome plain = Send(window, row);
    EXPECT_EQ(plain.defaults.size(), row.defWindowProc ? 1u : 0u) << "DefWindowProcA calls";
    if (row.result == DEF) {
        if (!plain.defaults.empty()) {
            EXPECT_EQ(plain.result, plain.defaults.front());
        }
    } else {
        EXPECT_EQ(plain.result, row.result);
    }
    EXPECT_EQ(plain.cursorHidden, row.cursorHidden) << "cursor hidden";
    EXPECT_EQ(plain.closes, row.closesPosted) << "close requests posted";

    // The probe sends the very same message, now equal to host.autoPlayMsg.
    host.autoPlayMsg = row.message;
    Outcome probed = Send(window, row);
    // Compared with plain.closes + 1. A key while watching posts one close plainly, so its probe
    // must post two.
    EXPECT_EQ(probed.closes == plain.closes + 1, row.passedOn) << "passed on to the chain";
    // The title is checked after both sends. This covers the WM_SETTEXT rows, whose lParam is
    // "Changed": the title must still read as created.
    char title[32] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Screen Saver");
}

INSTANTIATE_TEST_SUITE_P(Rows, HostWindowProcTable, ::testing::ValuesIn(HOST_ROWS),
                         RowTestName<HostRow>);

TEST_F(SaverWindowTest, TitleStaysAsCreatedInEveryState)
{
    for (State state : {State::Watching, State::Preview, State::Checking, State::Approved}) {
        // A new window in each state, each tracked, so TearDown destroys all four.
        HWND window = SaverWindowIn(state);
        // FALSE from SetWindowTextA shows the change was refused, as the "title kept" rows expect
        // WM_SETTEXT to answer 0.
        EXPECT_FALSE(SetWindowTextA(window, "Changed")) << StateName(state);
        char title[32] = {};
        GetWindowTextA(window, title, sizeof title);
        EXPECT_STREQ(title, "Screen Saver") << StateName(state);
    }
}

// A tick yields the processor before the default runs, and does neither once approved.
TEST_F(SaverWindowTest, TickGivesUpTheTimeSliceBeforeTheChain)
{
    HWND window = SaverWindowIn(State::Watching);
    SystemCallRecorder recorder({"DefWindowProcA", "Sleep"});
    SendMessageA(window, WM_TIMER, 100, 0);
    // The order matters: "Sleep 0" must be recorded before the default call for WM_TIMER, 0x0113.
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"Sleep 0", "DefWindowProcA 0x0113"}));

    recorder.Clear();
    // Set directly to approved. The tick is then dropped, so neither Sleep nor the default call
    // appears.
    passwordLock.unlocked = 1;
    SendMessageA(window, WM_TIMER, 100, 0);
    EXPECT_TRUE(recorder.Texts().empty());
}

// Builds the recorder's text for a PostMessageA call, with the window and both parameters printed
// with %p, as the recorder prints them.
std::string PostText(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    char text[96];
    snprintf(text, sizeof text, "PostMessageA %p 0x%04X %p %p", static_cast<void*>(window), message,
             reinterpret_cast<void*>(wParam), reinterpret_cast<void*>(lParam));
    return text;
}

// The window system refuses to post WM_HELP, whose lParam is a pointer, so
// only the call shows for it; the context menu arrives in the parent's queue.
TEST_F(SaverWindowTest, PreviewHelpGoesToTheParentWithItsOwnHandle)
{
    for (UINT message : {UINT(WM_HELP), UINT(WM_CONTEXTMENU)}) {
        SCOPED_TRACE(Hex(message));
        // A fresh preview and parent for each message.
        HWND window = SaverWindowIn(State::Preview);
        HWND parent = GetParent(window);
        const LPARAM lParam = DefaultLParam(message);
        SystemCallRecorder recorder({"PostMessageA", "DefWindowProcA"});
        // The preview answers 1 itself. Its only recorded call posts the message to the parent,
        // with the parent's own handle as wParam; DefWindowProcA is not called.
        EXPECT_EQ(SendMessageA(window, message, 0, lParam), 1);
        EXPECT_EQ(recorder.Texts(),
                  std::vector<std::string>{PostText(parent, message, reinterpret_cast<WPARAM>(parent), lParam)});
        if (message == WM_CONTEXTMENU) {
            MSG posted = {};
            // PM_REMOVE takes the posted context menu out of the parent's queue, so it does not
            // remain there after the test.
            ASSERT_TRUE(PeekMessageA(&posted, parent, message, message, PM_REMOVE));
            EXPECT_EQ(posted.wParam, reinterpret_cast<WPARAM>(parent));
            EXPECT_EQ(posted.lParam, lParam);
        }
    }
}

TEST_F(SaverWindowTest, PreviewHelpWithoutALiveParentIsDropped)
{
    // No parent at all: a preview window that is a top-level window.
    host.isPreview = TRUE;
    // No parent is given while isPreview is set, so this preview has no parent window at all.
    HWND orphan = Track(CreateSaverTestWindow());
    // A parent that is no longer a window.
    HWND child = SaverWindowIn(State::Preview);
    for (HWND window : {orphan, child}) {
        SystemCallRecorder recorder({"GetParent", "PostMessageA", "DefWindowProcA"});
        // Only the child's run takes the stale-parent case the comment above names; the orphan's
        // run leaves it off.
        recorder.Script().staleParent = window == child;
        // Either way, the message is answered 1 after exactly one parent lookup, with nothing
        // posted and no default call.
        EXPECT_EQ(SendMessageA(window, WM_CONTEXTMENU, 0, 0), 1);
        EXPECT_EQ(recorder.Texts("GetParent").size(), 1u);
        EXPECT_EQ(recorder.Texts("PostMessageA"), std::vector<std::string>{});
        EXPECT_EQ(recorder.Texts("DefWindowProcA"), std::vector<std::string>{});
    }
}

// ---------------------------------------------------------------------------
// Creation and destruction: lastCursor, the cursor, the input context and
// the quit message.

#ifdef _WIN32
// The input method library is the platform's: only Windows has one.
HIMC ContextOf(HWND window)
{
    // The context is released at once; only the handle is returned, for comparison with null.
    HIMC context = ImmGetContext(window);
    if (context) ImmReleaseContext(window, context);
    return context;
}
#endif

TEST_F(SaverWindowTest, CreationTakesTheCursorAndHidesItFullScreen)
{
    for (State state : {State::Watching, State::Preview}) {
        SCOPED_TRACE(StateName(state));
        ASSERT_TRUE(PlaceCursor(123, 45));
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        // FAR_AWAY before creation, so lastCursor at (123, 45) afterwards can only come from
        // creation reading the cursor.
        closeRules.lastCursor = FAR_AWAY;
        SaverWindowIn(state);
        EXPECT_EQ(closeRules.lastCursor, (POINT{123, 45}));
        // Hidden only full screen; the preview leaves the arrow shown.
        EXPECT_EQ(GetCursor() == nullptr, state == State::Watching);
    }
}

#ifdef _WIN32
TEST_F(SaverWindowTest, InputContextDetachedAtCreationAndGivenBackBeforeQuit)
{
    // Recording starts before creation, to catch the module and procedure lookups made during it.
    SystemCallRecorder recorder({"GetModuleHandleA", "GetProcAddress", "PostQuitMessage"});
    HWND window = SaverWindowIn(State::Watching);
    EXPECT_EQ(closeRules.imeModule, GetModuleHandleA("IMM32.DLL")) << "Wine's window system has it loaded";
    EXPECT_NE(closeRules.imeAssociate, nullptr);
    EXPECT_NE(closeRules.savedImeContext, nullptr);
    EXPECT_EQ(ContextOf(window), nullptr) << "no input context while the saver runs";
    EXPECT_EQ(recorder.Texts("Imm"), (std::vector<std::string>{"ImmAssociateContext none"}));

    recorder.Clear();
    DestroyWindow(window);
    // Destruction gives the saved context back first, then posts the quit, in that order.
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"ImmAssociateContext saved", "PostQuitMessage 0"}));
    // Starts at 1, so reading 0 afterwards shows TakeQuit filled in the quit code.
    WPARAM code = 1;
    EXPECT_TRUE(TakeQuit(&code));
    EXPECT_EQ(code, 0u);
}
#endif

TEST_F(SaverWindowTest, WithoutTheInputMethodLibraryNothingIsDetachedOrGivenBack)
{
    SystemCallRecorder recorder({"GetModuleHandleA", "GetProcAddress", "PostQuitMessage"});
    // With the input method library hidden from the lookups, creation has to carry on without it.
    recorder.Script().hideInputMethod = true;
    HWND window = SaverWindowIn(State::Watching);
    EXPECT_EQ(closeRules.imeModule, nullptr);
    EXPECT_EQ(closeRules.imeAssociate, nullptr);
    EXPECT_EQ(closeRules.savedImeContext, nullptr);
#ifdef _WIN32
    EXPECT_NE(ContextOf(window), nullptr) << "the window keeps its context";
#endif
    const std::vector<std::string> lookups = recorder.Texts("GetProcAddress");
    // Without the module, ImmAssociateContext is never even looked up.
    EXPECT_EQ(std::count(lookups.begin(), lookups.end(), "GetProcAddress ImmAssociateContext"), 0);

    recorder.Clear();
    DestroyWindow(window);
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"PostQuitMessage 0"}));
    EXPECT_TRUE(TakeQuit());
}

TEST_F(SaverWindowTest, WithNoContextToDetachNothingIsGivenBack)
{
    SystemCallRecorder recorder({"GetProcAddress", "PostQuitMessage"});
    // A window with no context to detach: creation saves null, and destruction then posts only the
    // quit, with nothing to give back.
    recorder.Script().noInputContext = true;
    HWND window = SaverWindowIn(State::Watching);
    EXPECT_EQ(closeRules.savedImeContext, nullptr);
    recorder.Clear();
    DestroyWindow(window);
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"PostQuitMessage 0"}));
    EXPECT_TRUE(TakeQuit());
}

// ---------------------------------------------------------------------------
// The password lock's 200 ms rule: plain functions of tick counts, so they
// run here, on every platform, and not only where Windows 9x can be had.

TEST(TickDifference, WrapsModulo2To32)
{
    // The difference is later minus earlier, modulo 2^32. From 0xFFFFFF00 to 80 it is 256 + 80 =
    // 336. From 1 to 0 it wraps to 0xFFFFFFFF instead of going negative.
    struct {
        DWORD earlier, later, difference;
    } cases[] = {
        {1000, 1199, 199},
        {1000, 1200, 200},
        {0xFFFFFF00, 80, 336},
        {0xFFFFFFFF, 0, 1},
        {5, 5, 0},
        {1, 0, 0xFFFFFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(TickDifference(c.earlier, c.later), c.difference) << c.earlier << " to " << c.later;
}

TEST(WithinVerifyDebounce, OverTheNumbers)
{
    // Within means a difference under 200: 199 is in, 200 is out. A clock that goes back by one
    // gives a difference of 0xFFFFFFFF, so it counts as far. 0xFFFFFFFE to 4 is only 6 and in, yet
    // both NO_CHECK_ENDED rows are out.
    struct {
        DWORD lastTick, now;
        bool within;
    } cases[] = {
        {1000, 1199, true},         // T + 199
        {1000, 1200, false},        // T + 200
        {1000, 1150, true},         // T + 150
        {1000, 1210, false},        // T + 210
        {1000, 1000, true},         // the same tick
        {1000, 999, false},         // the clock went back: far, not near
        {0xFFFFFF00, 80, false},    // 2^32 - 256 to 80: 336
        {0xFFFFFFF0, 0x10, true},   // 32 across the wrap
        {NO_CHECK_ENDED, 0xFFFFFFFF, false},
        {NO_CHECK_ENDED, 4, false},
        {0xFFFFFFFE, 4, true},
    };
    // Compared with FALSE, so any nonzero BOOL counts as within.
    for (const auto& c : cases)
        EXPECT_EQ(WithinVerifyDebounce(c.lastTick, c.now) != FALSE, c.within) << c.lastTick << " to " << c.now;
}

}  // namespace
