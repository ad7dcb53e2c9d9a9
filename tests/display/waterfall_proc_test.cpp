// The display procedure, called directly on a window of the test's own.
// The platform calls it makes at creation and destruction are recorded
// (support/call_log) and compared as data; what a tick draws is read back
// from the window. host.saverInstance is a resource module beside the test
// program (test_resources.rc) with BITMAP00 to BITMAP05 but no BITMAP04,
// each 8 pixels wide and 10 + n rows high.

#include "close_rules.h"
#include "waterfall_proc.h"
#include "support/call_log.h"
#include "support/gdi_count.h"
#include "support/saver_state.h"
#include "support/settings_file.h"
#include "support/test_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using Calls = std::vector<std::string>;

namespace {

// Expected record lines for the four settings reads, each ending before the returned value that S
// appends; the third argument is the default GetPrivateProfileIntA returns when the key is absent.
const char kSpeed[] = "GetPrivateProfileIntA(SPEED_SECTION,SPEED,2,Wf_Aokiri.ini)=";
const char kMoving[] = "GetPrivateProfileIntA(MOVING_SECTION,MOVING,0,Wf_Aokiri.ini)=";
const char kDistance[] = "GetPrivateProfileIntA(DISTANCE_SECTION,DISTANCE,1,Wf_Aokiri.ini)=";
const char kSound[] = "GetPrivateProfileIntA(SOUND_SECTION,SOUND,1,Wf_Aokiri.ini)=";
// The animation timer as the record shows it: identifier 100, 400 ms, no callback, so its ticks
// reach the window as WM_TIMER.
const char kTimer[] = "SetTimer(window,100,400,null)=100";
// One such box appears in the record right after each bitmap that fails to load, before the next
// load.
const char kBox[] = "MessageBoxA(window,Could Not Loading Bitmaps !!,SCRNSAVE,0x10)";

// The record shows a bitmap loaded from the module named "frames" by its resource name; a failed
// load shows null instead.
std::string Loaded(const std::string& name) { return "LoadBitmapA(frames," + name + ")=" + name; }
std::string Missing(const std::string& name) { return "LoadBitmapA(frames," + name + ")=null"; }

// Closes each message box as soon as its modal loop runs, and counts them.
int boxesClosed;

// Runs on a thread timer, so the modal loop of MessageBoxA dispatches it too; hiding the box first
// makes later firings return at the visibility check, so a box whose IDOK is still queued is
// counted once.
void CALLBACK CloseBoxes(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = FindWindowA("#32770", "SCRNSAVE");
    if (box == nullptr || !IsWindowVisible(box)) return;
    ++boxesClosed;
    ShowWindow(box, SW_HIDE);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// The class's own procedure only defaults; the tests call WaterfallProc directly, so the messages
// the system sends at creation and painting never reach it.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

class WaterfallProcTest : public testing::Test {
protected:
    // The log is installed before anything else runs; removing the settings file makes every read
    // return its default unless a test writes one.
    void SetUp() override
    {
        call_log::Install();
        RemoveSettingsFile();
        ResetSaverState();
        host.saverInstance = TestResourceModule();
        ASSERT_NE(host.saverInstance, nullptr);
        boxesClosed = 0;
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = PlainProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = "WaterfallTestWindow";
        // Registering the class again in the same process fails, which is harmless because the
        // class from the first test stays registered; the result is therefore not checked.
        RegisterClassA(&windowClass);
        // Fires every 20 ms on this thread, so any box shown during a test is closed without a
        // user.
        boxCloser = SetTimer(nullptr, 0, 20, CloseBoxes);
    }

    void TearDown() override
    {
        // Stopped first, so the clean-up calls below stay out of the record.
        call_log::Stop();
        // Frees the frames and stops the timer while the window still exists, before
        // DestroyWindow.
        if (created) WaterfallProc(window, WM_DESTROY, 0, 0);
        if (window) DestroyWindow(window);
        KillTimer(nullptr, boxCloser);
        RemoveSettingsFile();
    }

    // Shown at (0, 0), so that what the ticks draw can be read back.
    void MakeWindow(int width, int height)
    {
        // A frameless popup at (0, 0), so client and screen coordinates agree for the pixel reads.
        window = CreateWindowExA(0, "WaterfallTestWindow", "waterfall", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        Blacken();
    }

    // Creation as the saver window's procedure chain delivers it; the
    // record then holds just what the procedure called.
    void Create()
    {
        // Logging starts before WM_CREATE, so the record begins with the settings reads.
        StartLog();
        EXPECT_EQ(WaterfallProc(window, WM_CREATE, 0, 0), 0);
        // Tells TearDown that a WM_DESTROY is still owed to free the frames.
        created = true;
    }

    void StartLog()
    {
        // Handles then appear by name, as "window" and "frames", so records can be compared as
        // text.
        call_log::Start(window);
        call_log::Name(host.saverInstance, "frames");
    }

    // The record then holds just this tick's calls.
    void Tick(WPARAM timerId = ANIM_TIMER_ID)
    {
        // Cleared first, so Blits and the record cover only this tick.
        call_log::ClearCalls();
        WaterfallProc(window, WM_TIMER, timerId, 0);
    }

    // The window's whole area black, as its class paints it, and nothing
    // left for the class to paint.
    void Blacken()
    {
        RECT client;
        GetClientRect(window, &client);
        HDC dc = GetDC(window);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(window, dc);
        // Marks the whole client area valid, so no pending paint repaints over what ticks draw.
        ValidateRect(window, nullptr);
    }

    HWND window = nullptr;
    bool created = false;
    UINT_PTR boxCloser = 0;
};

// ---- Creation -------------------------------------------------------------

struct CreationCase {
    const char* name;
    // The exact calls of creation, in order.
    const char* file;  // null: no settings file
    std::vector<std::string> calls;
    // Message boxes that CloseBoxes counted.
    int boxes;
    // Expected xStep and yStep of the first motion state.
    int16_t step;
};

// Test names and failures then show the case name rather than raw bytes.
void PrintTo(const CreationCase& c, std::ostream* out) { *out << c.name; }

class Creation : public WaterfallProcTest, public testing::WithParamInterface<CreationCase> {};

TEST_P(Creation, ReadsLoadsStartsAndPlaysInOrder)
{
    const CreationCase& c = GetParam();
    // With no file, SetUp has removed it, so every read returns its default.
    if (c.file) WriteSettingsFile(c.file);
    MakeWindow(1024, 768);
    Create();
    EXPECT_EQ(call_log::Calls(), Calls(c.calls));
    EXPECT_EQ(boxesClosed, c.boxes) << "boxes actually shown";
    // The step is the speed cut to 16 signed bits: 2 by default, 4 from SPEED=4, and 65533,
    // 0xFFFD, gives -3.
    EXPECT_EQ(waterfall.motionStates[0].xStep, c.step);
    EXPECT_EQ(waterfall.motionStates[0].yStep, c.step);
    EXPECT_EQ(waterfall.timerStarted, ANIM_TIMER_ID);
}

// Appends the value the read returned to a record prefix.
std::string S(const char* prefix, int value) { return prefix + std::to_string(value); }

// Reads come first (speed, moving, distance), then the frames for that distance with a box after
// each missing one, then the timer, then the sound read, and a PlaySoundA only when SOUND is 0 in
// its low 16 bits: 65536 plays like 0 and 2 stays silent. DISTANCE 65536 is 0 in its low 16 bits
// and loads the near frames; 2 and -1 load none, yet the timer still starts.
INSTANTIATE_TEST_SUITE_P(
    Settings, Creation,
    testing::Values(
        CreationCase{"noFile", nullptr,
                     {S(kSpeed, 2), S(kMoving, 0), S(kDistance, 1), Loaded("BITMAP00"), Loaded("BITMAP01"),
                      Loaded("BITMAP02"), kTimer, S(kSound, 1)},
                     0, 2},
        CreationCase{"farWithSound", "[SOUND_SECTION]\nSOUND=0\n[SPEED_SECTION]\nSPEED=4\n",
                     {S(kSpeed, 4), S(kMoving, 0), S(kDistance, 1), Loaded("BITMAP00"), Loaded("BITMAP01"),
                      Loaded("BITMAP02"), kTimer, S(kSound, 0), "PlaySoundA(#148,null,0x4000d)"},
                     0, 4},
        CreationCase{"nearWithSoundAndAMissingFrame", "[DISTANCE_SECTION]\nDISTANCE=0\n[SOUND_SECTION]\nSOUND=0\n",
                     {S(kSpeed, 2), S(kMoving, 0), S(kDistance, 0), Loaded("BITMAP03"), Missing("BITMAP04"), kBox,
                      Loaded("BITMAP05"), kTimer, S(kSound, 0), "PlaySoundA(#152,null,0x4000d)"},
                     1, 2},
        CreationCase{"nearSilent", "[DISTANCE_SECTION]\nDISTANCE=0\n[MOVING_SECTION]\nMOVING=5\n",
                     {S(kSpeed, 2), S(kMoving, 5), S(kDistance, 0), Loaded("BITMAP03"), Missing("BITMAP04"), kBox,
                      Loaded("BITMAP05"), kTimer, S(kSound, 1)},
                     1, 2},
        CreationCase{"soundTwoIsSilent", "[SOUND_SECTION]\nSOUND=2\n",
                     {S(kSpeed, 2), S(kMoving, 0), S(kDistance, 1), Loaded("BITMAP00"), Loaded("BITMAP01"),
                      Loaded("BITMAP02"), kTimer, S(kSound, 2)},
                     0, 2},
        CreationCase{"distanceTwoLoadsNothing", "[DISTANCE_SECTION]\nDISTANCE=2\n[SOUND_SECTION]\nSOUND=0\n",
                     {S(kSpeed, 2), S(kMoving, 0), S(kDistance, 2), kTimer, S(kSound, 0)}, 0, 2},
        CreationCase{"distanceMinusOne", "[DISTANCE_SECTION]\nDISTANCE=-1\n[SOUND_SECTION]\nSOUND=0\n",
                     {S(kSpeed, 2), S(kMoving, 0), S(kDistance, -1), kTimer, S(kSound, 0)}, 0, 2},
        CreationCase{"distanceLow16BitsNear", "[DISTANCE_SECTION]\nDISTANCE=65536\n[SOUND_SECTION]\nSOUND=65536\n",
                     {S(kSpeed, 2), S(kMoving, 0), S(kDistance, 65536), Loaded("BITMAP03"), Missing("BITMAP04"), kBox,
                      Loaded("BITMAP05"), kTimer, S(kSound, 65536), "PlaySoundA(#152,null,0x4000d)"},
                     1, 2},
        CreationCase{"speedLow16Bits", "[SPEED_SECTION]\nSPEED=65533\n[DISTANCE_SECTION]\nDISTANCE=2\n",
                     {S(kSpeed, 65533), S(kMoving, 0), S(kDistance, 2), kTimer, S(kSound, 1)}, 0, -3}),
    [](const testing::TestParamInfo<CreationCase>& info) { return std::string(info.param.name); });

// Test frame n is 10 + n rows high, so the heights tell which resource each slot holds.
TEST_F(WaterfallProcTest, FramesFillTheirSlotsAndAMissingOneStaysEmpty)
{
    WriteSettingsFile("[DISTANCE_SECTION]\nDISTANCE=0\n");
    MakeWindow(1024, 768);
    Create();
    BITMAP size;
    // Asserted before GetObjectA, so a null slot is never queried.
    ASSERT_NE(waterfall.frames[0], nullptr);
    GetObjectA(waterfall.frames[0], sizeof size, &size);
    EXPECT_EQ(size.bmHeight, 13) << "slot 0 holds BITMAP03";
    EXPECT_EQ(waterfall.frames[1], nullptr);
    ASSERT_NE(waterfall.frames[2], nullptr);
    GetObjectA(waterfall.frames[2], sizeof size, &size);
    EXPECT_EQ(size.bmHeight, 15) << "slot 2 holds BITMAP05";
}

// ---- Destruction ----------------------------------------------------------

TEST_F(WaterfallProcTest, DestructionFreesTheLoadedFramesInSlotOrderThenStopsTheTimer)
{
    // The near frames leave slot 1 empty, so only two deletions are expected.
    WriteSettingsFile("[DISTANCE_SECTION]\nDISTANCE=0\n");
    MakeWindow(1024, 768);
    Create();
    call_log::ClearCalls();
    EXPECT_EQ(WaterfallProc(window, WM_DESTROY, 0, 0), 0);
    // WM_DESTROY has been sent, so TearDown must not send it again and delete the frames twice.
    created = false;
    EXPECT_EQ(call_log::Calls(), Calls({"DeleteObject(BITMAP03)", "DeleteObject(BITMAP05)",
                                                     "KillTimer(window,100)"}));
}

TEST_F(WaterfallProcTest, TimerThatDidNotStartIsNotStopped)
{
    MakeWindow(1024, 768);
    StartLog();
    // With no settings file the far frames load; the failed SetTimer leaves timerStarted at 0, and
    // destruction then makes no KillTimer call.
    call_log::FailNextSetTimer();
    WaterfallProc(window, WM_CREATE, 0, 0);
    created = true;
    EXPECT_EQ(waterfall.timerStarted, 0);
    call_log::ClearCalls();
    WaterfallProc(window, WM_DESTROY, 0, 0);
    created = false;
    EXPECT_EQ(call_log::Calls(), Calls({"DeleteObject(BITMAP00)", "DeleteObject(BITMAP01)",
                                                     "DeleteObject(BITMAP02)"}));
}

// ---- Ticks ----------------------------------------------------------------
// What a tick leaves in the window, read back pixel by pixel: each test
// frame's rows repeat four colours across its 8 columns, "a" to "d"; the
// window's black is "." and anything else "?".

constexpr COLORREF kFrameColours[] = {RGB(0x20, 0x20, 0xFF), RGB(0x20, 0xFF, 0x40), RGB(0xFF, 0x40, 0x20),
                                      RGB(0x40, 0x20, 0x20)};

// Reads the area row by row with GetPixel on the window's DC and turns each pixel into one
// character, as the section comment above describes.
std::vector<std::string> Picture(HWND window, const RECT& area)
{
    HDC dc = GetDC(window);
    std::vector<std::string> rows;
    for (LONG y = area.top; y < area.bottom; ++y) {
        std::string row;
        for (LONG x = area.left; x < area.right; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            const auto* colour = std::find(std::begin(kFrameColours), std::end(kFrameColours), pixel);
            if (pixel == RGB(0, 0, 0)) row += '.';
            else row += colour != std::end(kFrameColours) ? "abcd"[colour - kFrameColours] : '?';
        }
        rows.push_back(row);
    }
    ReleaseDC(window, dc);
    return rows;
}

// A frame's rectangle in window coordinates; x or y may be negative, and only the part inside the
// area is drawn.
struct Placed {
    int x, y, width, height;
};

// The picture of area on black after the frames were drawn at these places
// in turn, each over what was there.
std::vector<std::string> Painted(const RECT& area, std::initializer_list<Placed> frames)
{
    // Starts all black: one string per row, one character per column.
    std::vector<std::string> rows(area.bottom - area.top, std::string(area.right - area.left, '.'));
    for (const Placed& frame : frames) {
        // The loops clip the frame to the area; each column's letter is its offset within the
        // frame modulo 4, so a frame at x = 2 gives 'a' at x = 2 and at x = 6, 'b' at x = 3.
        for (int y = std::max<int>(frame.y, area.top); y < std::min<int>(frame.y + frame.height, area.bottom); ++y)
            for (int x = std::max<int>(frame.x, area.left); x < std::min<int>(frame.x + frame.width, area.right); ++x)
                rows[y - area.top][x - area.left] = "abcd"[(x - frame.x) % 4];
    }
    return rows;
}

// The blits of the last tick: a tick draws its frame in one.
size_t Blits()
{
    // Counts both kinds of blit since the record was last cleared, which Tick does.
    return call_log::CallsOf("BitBlt(").size() + call_log::CallsOf("StretchBlt(").size();
}

// The centre of 1024 x 768 for a 480 x 640 frame, (272, 64), and a pixel
// around the largest test frame placed there.
constexpr RECT kAroundTheCentre = {271, 63, 281, 77};

// The rectangle reaches one pixel past an 8 x 12 frame at (272, 64): right 272 + 8 + 1 = 281,
// bottom 64 + 12 + 1 = 77.
TEST_F(WaterfallProcTest, TicksPlaceTheFramesInTurnAtTheCentre)
{
    MakeWindow(1024, 768);
    Create();
    // BITMAP00 to BITMAP02, 10, 11 and 12 rows high, then BITMAP00 again.
    for (int height : {10, 11, 12, 10}) {
        SCOPED_TRACE("frame of " + std::to_string(height) + " rows");
        // Without this, the 10-row frame after the 12-row one would leave rows 74 and 75 of the
        // old frame showing.
        Blacken();
        Tick();
        EXPECT_EQ(Blits(), 1u);
        EXPECT_EQ(Picture(window, kAroundTheCentre), Painted(kAroundTheCentre, {{272, 64, 8, height}}));
    }
}

// The procedure draws for a timer message whatever its identifier; 7 draws the first frame, 10
// rows high.
TEST_F(WaterfallProcTest, TimerOfAnotherIdentifierAlsoDraws)
{
    MakeWindow(1024, 768);
    Create();
    Tick(7);
    EXPECT_EQ(Picture(window, kAroundTheCentre), Painted(kAroundTheCentre, {{272, 64, 8, 10}}));
}

// Nothing is erased between ticks: the frame of the third tick covers that
// of the first but for its left edge.
TEST_F(WaterfallProcTest, EmptySlotDrawsNothingAndHoldsTheImageStill)
{
    // Near frames leave slot 1 empty; MOVING=1 makes the frames move between ticks.
    WriteSettingsFile("[DISTANCE_SECTION]\nDISTANCE=0\n[MOVING_SECTION]\nMOVING=1\n");
    MakeWindow(1024, 768);
    Create();
    // Big enough for both placements below; the frames end at row 11, so rows 11 and 12 stay
    // black.
    const RECT corner = {0, 0, 14, 13};
    Tick();
    // BITMAP03, 13 rows at y = -2, shows its rows 2 to 12 in window rows 0 to 10.
    const std::vector<std::string> first = Painted(corner, {{2, -2, 8, 13}});  // BITMAP03
    EXPECT_EQ(Picture(window, corner), first);
    Tick();
    EXPECT_EQ(Blits(), 0u) << "slot 1 is empty";
    EXPECT_EQ(Picture(window, corner), first);
    // The position stays where the first tick left it while the frame index still advances.
    EXPECT_EQ(waterfall.motionStates[0].xPos, 2);
    EXPECT_EQ(waterfall.motionStates[0].yPos, -2);
    EXPECT_EQ(waterfall.motionStates[0].frameIndex, 2);
    // The reflection of the empty tick turned the vertical step; the next
    // one turns it back, so the image goes on upwards.
    Tick();
    // BITMAP05 at (4, -4) covers the first frame from x = 4, so columns 2 and 3 keep its 'a' and
    // 'b'.
    EXPECT_EQ(Picture(window, corner), Painted(corner, {{2, -2, 8, 13}, {4, -4, 8, 15}}));  // then BITMAP05
}

// The stretch averages where the system can (HALFTONE, with the brush
// origin set as that mode asks); Windows 95, 98 and Me have no HALFTONE,
// and there the dropped pixels are left out (COLORONCOLOR). The mode is
// chosen before the blit.
TEST_F(WaterfallProcTest, WindowSmallerThanTheFrameGetsItStretchedInTheBestModeThereIs)
{
    // Modes 4 and 3 are HALFTONE and COLORONCOLOR; a mode call returns 0 when refused, and then
    // mode 3 is tried.
    const struct {
        const char* what;
        bool systemHasHalftone;
        std::vector<std::string> stretch;
    } cases[] = {
        {"HALFTONE", true,
         {"SetStretchBltMode(windowDC,4)=1", "SetBrushOrgEx(windowDC,0,0)",
          "StretchBlt(windowDC,0,0,6,40,memoryDC,0,0,480,640,SRCCOPY)"}},
        {"no HALFTONE", false,
         {"SetStretchBltMode(windowDC,4)=0", "SetStretchBltMode(windowDC,3)=1",
          "StretchBlt(windowDC,0,0,6,40,memoryDC,0,0,480,640,SRCCOPY)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeWindow(6, 40);
        Create();
        // Refused only after creation, so just the tick's mode call fails.
        if (!c.systemHasHalftone) call_log::RefuseHalftone();
        Tick();
        std::vector<std::string> stretch;
        // A prefix test with rfind at position 0 keeps only the mode, brush origin and stretch
        // calls, in record order, so the expected list also checks that the mode comes before the
        // blit.
        for (const std::string& call : call_log::Calls())
            if (call.rfind("SetStretchBltMode(", 0) == 0 || call.rfind("SetBrushOrgEx(", 0) == 0 ||
                call.rfind("StretchBlt(", 0) == 0)
                stretch.push_back(call);
        EXPECT_EQ(stretch, c.stretch);
        EXPECT_EQ(Blits(), 1u);
        // Each case frees its frames and its window before the next MakeWindow overwrites the
        // handle.
        WaterfallProc(window, WM_DESTROY, 0, 0);
        created = false;
        DestroyWindow(window);
    }
}

TEST_F(WaterfallProcTest, WithoutFramesTicksOnlyAdvanceTheIndex)
{
    // DISTANCE=2 loads no frames, so moving has nothing to move.
    WriteSettingsFile("[DISTANCE_SECTION]\nDISTANCE=2\n[MOVING_SECTION]\nMOVING=1\n");
    MakeWindow(1024, 768);
    Create();
    const RECT corner = {0, 0, 12, 12};
    // The first tick comes before the count, so objects a first tick keeps count in the baseline.
    Tick();
    const GdiCount first = CountGdiObjects();
    // After the first tick the index runs 2, 3, 1, 2: it wraps after 3.
    for (int16_t expected : {2, 3, 1, 2}) {
        Tick();
        EXPECT_EQ(Blits(), 0u);
        EXPECT_EQ(waterfall.motionStates[0].frameIndex, expected);
    }
    EXPECT_EQ(waterfall.motionStates[0].xPos, 0);
    EXPECT_EQ(waterfall.motionStates[0].yPos, 0);
    // No tick drew anything, so the corner stays black.
    EXPECT_EQ(Picture(window, corner), Painted(corner, {}));
    const GdiCount last = CountGdiObjects();
    EXPECT_EQ(last.objects, first.objects) << "a tick without a frame gives back what it took";
    EXPECT_EQ(last.deviceContexts, first.deviceContexts);
}

// The record stays empty, so the procedure makes no recorded call for WM_PAINT.
TEST_F(WaterfallProcTest, PaintDrawsNothing)
{
    MakeWindow(1024, 768);
    Create();
    call_log::ClearCalls();
    WaterfallProc(window, WM_PAINT, 0, 0);
    EXPECT_TRUE(call_log::Calls().empty()) << testing::PrintToString(call_log::Calls());
}

// ---- Results --------------------------------------------------------------

struct MessageCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

class Result : public WaterfallProcTest, public testing::WithParamInterface<MessageCase> {};

TEST_P(Result, IsWhatSaverDefaultProcReturns)
{
    // DISTANCE=2 loads no frames, so creation shows no message box.
    WriteSettingsFile("[DISTANCE_SECTION]\nDISTANCE=2\n");
    MakeWindow(640, 480);
    const MessageCase& c = GetParam();
    // Computed before WaterfallProc, on the same window and arguments.
    LRESULT expected = SaverDefaultProc(window, c.message, c.wParam, c.lParam);
    EXPECT_EQ(WaterfallProc(window, c.message, c.wParam, c.lParam), expected);
    // Only the create case leaves frames and a timer for TearDown to free.
    created = c.message == WM_CREATE;
}

// Global storage, so the pointer passed as lParam stays valid for every run of the text case.
char titleBuffer[64];

INSTANTIATE_TEST_SUITE_P(
    Messages, Result,
    testing::Values(MessageCase{"create", WM_CREATE, 0, 0}, MessageCase{"timer", WM_TIMER, ANIM_TIMER_ID, 0},
                    MessageCase{"paint", WM_PAINT, 0, 0}, MessageCase{"hitTest", WM_NCHITTEST, 0, MAKELPARAM(10, 10)},
                    MessageCase{"textLength", WM_GETTEXTLENGTH, 0, 0},
                    MessageCase{"text", WM_GETTEXT, sizeof titleBuffer, reinterpret_cast<LPARAM>(titleBuffer)},
                    MessageCase{"eraseBackground", WM_ERASEBKGND, 0, 0}, MessageCase{"app", WM_APP, 1, 2},
                    MessageCase{"destroy", WM_DESTROY, 0, 0}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// ---- Resources ------------------------------------------------------------

TEST_F(WaterfallProcTest, ThousandTicksHoldNoMoreGdiObjectsThanOne)
{
    MakeWindow(1024, 768);
    Create();
    // Stopped so that a thousand ticks are not recorded.
    call_log::Stop();
    // Objects the first tick keeps are in the baseline, so only growth per tick fails the test.
    Tick();
    GdiCount first = CountGdiObjects();
    for (int tick = 2; tick <= 1000; ++tick) Tick();
    GdiCount last = CountGdiObjects();
    // The loaded frames are held, so the count cannot be 0.
    EXPECT_GT(first.objects, 0u);
    EXPECT_EQ(last.objects, first.objects);
    EXPECT_EQ(last.deviceContexts, first.deviceContexts);
    // Adds the counts to the test report as properties.
    RecordProperty("gdiObjects", static_cast<int>(last.objects));
    RecordProperty("deviceContexts", static_cast<int>(last.deviceContexts));
    std::printf("GDI objects after tick 1: %u (%u DCs), after tick 1000: %u (%u DCs)\n", first.objects,
                first.deviceContexts, last.objects, last.deviceContexts);
}

}  // namespace
