// The Windows 9x password lock, run with Wine reporting the Windows 9x
// platform (this program's Version is win98 in the prefix). The checker is
// the tests' own "PASSWORD.CPL"; SetDllDirectoryA chooses the folder that
// LoadLibraryA finds it in: one with the checker, one with a module that
// lacks the routine, or none. The setting is the real registry value of the
// prefix's user.
#include "close_rules.h"
#include "password_lock.h"
#include "saver_window.h"
#include "support/helper_process.h"
#include "support/saver_state.h"
#include "support/saver_test_window.h"
#include "startup.h"
#include "support/system_calls.h"
#include "waterfall_proc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The per-user key and value that LoadPasswordHook reads, as its recorded RegOpenKeyA and
// RegQueryValueExA texts show; the tests write and remove the same value.
constexpr char DESKTOP_KEY[] = "Control Panel\\Desktop";
constexpr char PASSWORD_VALUE[] = "ScreenSaveUsePassword";

// Takes everything up to and including the last slash or backslash of the test program's own path,
// then appends name; e.g. dir\run.exe with "checker" gives dir\checker. With no separator, npos +
// 1 wraps to 0 and only name is returned.
std::string TestFolder(const char* name)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1) + name;
}

enum class Module { Checker, WithoutRoutine, Missing };

void ChooseCheckerFolder(Module module)
{
    switch (module) {
    case Module::Checker: SetDllDirectoryA(TestFolder("checker").c_str()); break;
    case Module::WithoutRoutine: SetDllDirectoryA(TestFolder("checker-without-routine").c_str()); break;
    case Module::Missing: SetDllDirectoryA(TestFolder("no-checker").c_str()); break;
    }
}

// The bytes are stored raw under the given type and length, so rows can write short, long or
// mistyped values. An ASSERT failure here returns from this helper only, and the calling test goes
// on.
void WritePasswordValue(DWORD type, const std::vector<BYTE>& data)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, DESKTOP_KEY, &key), ERROR_SUCCESS);
    RegSetValueExA(key, PASSWORD_VALUE, 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

void RemovePasswordValue()
{
    HKEY key;
    // A missing key means there is no value to remove.
    if (RegOpenKeyA(HKEY_CURRENT_USER, DESKTOP_KEY, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, PASSWORD_VALUE);
    RegCloseKey(key);
}

void UsePassword(DWORD value)
{
    // The least significant byte comes first, as in the REG_DWORD layout: 1 gives {1, 0, 0, 0}.
    WritePasswordValue(REG_DWORD, {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)});
}

BOOL SaverRunning()
{
    // Starts FALSE so that a failed query reads as not running.
    BOOL running = FALSE;
    SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    return running;
}

// Asks the loader rather than passwordLock, so a module that was freed or kept without
// passwordLock knowing still shows up.
bool CheckerModuleLoaded()
{
    return GetModuleHandleA("PASSWORD.CPL") != nullptr;
}

// The tests' checker's own controls, found in the loaded module.
template <typename Proc>
Proc CheckerControl(const char* name)
{
    // Looks the export up in the module passwordLock holds, so these helpers work only while the
    // checker is loaded. The cast goes through void* to reach the wanted function type.
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(passwordLock.passwordModule, name)));
}

void SetCheckerAnswer(BOOL answer)
{
    CheckerControl<void (*)(BOOL)>("SetCheckerAnswer")(answer);
}

// Reads 0 right after LoadChecker, which NoCheckWhileVerifying relies on.
LONG CheckerCalls()
{
    return CheckerControl<LONG (*)()>("CheckerCalls")();
}

// The action runs inside the checker while it is asked, so a test can look at state or pump
// messages in the middle of a check. TearDown passes nullptr so that no action outlives its test.
void SetCheckerAction(void (*action)(HWND))
{
    CheckerControl<void (*)(void (*)(HWND))>("SetCheckerAction")(action);
}

class PasswordLockTest : public ::testing::Test {
protected:
    // Every test begins the same way: Wine must report Windows 9x, the saver state and settings
    // are reset, the value is absent, the real checker folder is chosen and the running flag is
    // cleared.
    void SetUp() override
    {
        OSVERSIONINFOA version = {};
        version.dwOSVersionInfoSize = sizeof version;
        GetVersionExA(&version);
        ASSERT_EQ(version.dwPlatformId, DWORD(VER_PLATFORM_WIN32_WINDOWS)) << "Wine reports Windows 9x to this program";
        ResetSaverState();
        WriteSettingsWithoutPicture();
        host.isWin9x = TRUE;
        RemovePasswordValue();
        ChooseCheckerFolder(Module::Checker);
        SetSaverRunning(FALSE);
    }

    void TearDown() override
    {
        // The action is cleared while the module is still loaded, before UnloadPasswordHook frees
        // it.
        if (passwordLock.passwordModule) SetCheckerAction(nullptr);
        // Set back first because UnloadPasswordHook does nothing while isWin9x is FALSE, as
        // OutsideTheWindows9xFamilyTheHooksMakeNoSystemCall shows.
        host.isWin9x = TRUE;
        UnloadPasswordHook();
        RemovePasswordValue();
        // nullptr returns the DLL search to its default order.
        SetDllDirectoryA(nullptr);
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        // Leftover closes and a quit message are taken away so that they cannot reach the next
        // test.
        TakePostedCloses(nullptr);
        TakeQuit();
    }

    // The checker loaded as the full-screen saver loads it, answering answer.
    void LoadChecker(BOOL answer)
    {
        // Value 1 switches the lock on, so LoadPasswordHook loads the module. The answer can only
        // be set afterwards because SetCheckerAnswer lives in that module.
        UsePassword(1);
        LoadPasswordHook();
        ASSERT_NE(passwordLock.verifyPassword, nullptr);
        SetCheckerAnswer(answer);
    }

    HWND Window()
    {
        // Made once and reused, so every call within a test addresses the same window. TearDown
        // destroys it only if a close has not already done so.
        if (!window_) window_ = CreateSaverTestWindow();
        return window_;
    }

    HWND window_ = nullptr;
};

// ---------------------------------------------------------------------------
// Loading: the setting and the module decide.

struct LoadRow {
    const char* name;
    // When false, the value is left absent and type and data are unused.
    bool valuePresent;
    DWORD type;
    std::vector<BYTE> data;
    Module module;
    // out
    bool checker;
    std::vector<std::string> moduleCalls;  // LoadLibraryA, GetProcAddress, FreeLibrary
};

// Lets gtest print a row by its name.
std::ostream& operator<<(std::ostream& out, const LoadRow& row)
{
    return out << row.name;
}

// The checker is kept: the module is loaded and the routine found, with no FreeLibrary.
const std::vector<std::string> LOADS_AND_KEEPS = {"LoadLibraryA PASSWORD.CPL", "GetProcAddress VerifyScreenSavePwd"};

// The query always asks for 4 bytes and ignores the type. A 5-byte value does not fit and leaves
// the lock off, a 1-byte value fills a zeroed field, and REG_SZ "1" stores the bytes '1' and 0,
// which read as non-zero. {0, 0, 0, 0x80} is 0x80000000, which is non-zero, so it switches the
// lock on.
const LoadRow LOAD_ROWS[] = {
    {"PasswordSet", true, REG_DWORD, {1, 0, 0, 0}, Module::Checker, true, LOADS_AND_KEEPS},
    {"AnyNonZeroValue", true, REG_DWORD, {0, 0, 0, 0x80}, Module::Checker, true, LOADS_AND_KEEPS},
    {"ValueZero", true, REG_DWORD, {0, 0, 0, 0}, Module::Checker, false, {}},
    {"ValueMissing", false, REG_DWORD, {}, Module::Checker, false, {}},
    {"OneByteOne", true, REG_BINARY, {1}, Module::Checker, true, LOADS_AND_KEEPS},
    {"OneByteZeroReadsIntoAZeroedField", true, REG_BINARY, {0}, Module::Checker, false, {}},
    {"TwoBytesZero", true, REG_BINARY, {0, 0}, Module::Checker, false, {}},
    {"TypeNotTestedTextOne", true, REG_SZ, {'1', 0}, Module::Checker, true, LOADS_AND_KEEPS},
    {"LongerThanFourBytes", true, REG_BINARY, {1, 0, 0, 0, 0}, Module::Checker, false, {}},
    {"ModuleMissing", true, REG_DWORD, {1, 0, 0, 0}, Module::Missing, false, {"LoadLibraryA PASSWORD.CPL"}},
    {"ModuleWithoutTheRoutine", true, REG_DWORD, {1, 0, 0, 0}, Module::WithoutRoutine, false,
     {"LoadLibraryA PASSWORD.CPL", "GetProcAddress VerifyScreenSavePwd", "FreeLibrary"}},
};

class LoadPasswordHookTable : public PasswordLockTest, public ::testing::WithParamInterface<LoadRow> {};

TEST_P(LoadPasswordHookTable, Row)
{
    const LoadRow& row = GetParam();
    if (row.valuePresent) WritePasswordValue(row.type, row.data);
    ChooseCheckerFolder(row.module);

    SystemCallRecorder recorder({"RegOpenKeyA", "RegQueryValueExA", "RegCloseKey", "LoadLibraryA", "GetProcAddress",
                                 "FreeLibrary", "SystemParametersInfoA"});
    LoadPasswordHook();

    // Registry use is the same in every row, whether the value is present or not: one open, one
    // query of size 4, one close.
    EXPECT_EQ(recorder.Texts("Reg"),
              (std::vector<std::string>{"RegOpenKeyA Control Panel\\Desktop", "RegQueryValueExA ScreenSaveUsePassword size 4",
                                        "RegCloseKey"}));
    // Module calls are gathered by kind (loads, then lookups, then frees), which matches the order
    // in which the rows list them.
    std::vector<std::string> moduleCalls = recorder.Texts("LoadLibraryA");
    for (const std::string& call : recorder.Texts("GetProcAddress")) moduleCalls.push_back(call);
    for (const std::string& call : recorder.Texts("FreeLibrary")) moduleCalls.push_back(call);
    EXPECT_EQ(moduleCalls, row.moduleCalls);
    EXPECT_EQ(passwordLock.verifyPassword != nullptr, row.checker);
    EXPECT_EQ(passwordLock.passwordModule != nullptr, row.checker);
    EXPECT_EQ(CheckerModuleLoaded(), row.checker);
    // The running flag is set only when the checker is kept, and SaverRunning reads it back.
    EXPECT_EQ(recorder.Texts("SystemParametersInfoA"),
              row.checker ? std::vector<std::string>{"SystemParametersInfoA 97 1 state 1 flags 0"}
                          : std::vector<std::string>{});
    EXPECT_EQ(SaverRunning(), row.checker ? TRUE : FALSE);
}

// The row name becomes the test name, so names must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Rows, LoadPasswordHookTable, ::testing::ValuesIn(LOAD_ROWS),
                         [](const ::testing::TestParamInfo<LoadRow>& info) { return info.param.name; });

TEST_F(PasswordLockTest, UnloadFreesTheCheckerAndEndsTheRunningState)
{
    LoadChecker(1);
    ASSERT_TRUE(SaverRunning());
    SystemCallRecorder recorder({"FreeLibrary", "SystemParametersInfoA"});
    UnloadPasswordHook();
    // FreeLibrary comes before the running flag is cleared.
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"FreeLibrary", "SystemParametersInfoA 97 0 state 0 flags 0"}));
    EXPECT_EQ(passwordLock.passwordModule, nullptr);
    EXPECT_EQ(passwordLock.verifyPassword, nullptr);
    EXPECT_FALSE(CheckerModuleLoaded());
    EXPECT_FALSE(SaverRunning());
}

TEST_F(PasswordLockTest, LoadingAgainFreesFirstThenLoads)
{
    LoadChecker(1);
    SystemCallRecorder recorder({"LoadLibraryA", "FreeLibrary", "SystemParametersInfoA"});
    LoadPasswordHook();
    // A second load undoes the first before loading again, so the module is never held twice;
    // GetProcAddress is not recorded here.
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"FreeLibrary", "SystemParametersInfoA 97 0 state 0 flags 0",
                                                          "LoadLibraryA PASSWORD.CPL",
                                                          "SystemParametersInfoA 97 1 state 1 flags 0"}));
    EXPECT_NE(passwordLock.verifyPassword, nullptr);
    EXPECT_TRUE(SaverRunning());
}

TEST_F(PasswordLockTest, RunningStateHoldsWhileTheCheckerAsks)
{
    LoadChecker(1);
    // Static because the action is a captureless lambda turned into a function pointer, which
    // cannot capture a local.
    static BOOL runningWhileAsking;
    SetCheckerAction([](HWND) { runningWhileAsking = SaverRunning(); });
    EXPECT_TRUE(VerifyUnlock(Window()));
    EXPECT_TRUE(runningWhileAsking);
    UnloadPasswordHook();
    EXPECT_FALSE(SaverRunning());
}

// The routines any lock step may call. A recorder of all seven that stays empty proves that a step
// touched neither the registry, the module nor the running flag.
const char* const LOCK_ROUTINES[] = {"RegOpenKeyA", "RegQueryValueExA", "RegCloseKey", "LoadLibraryA",
                                     "GetProcAddress", "FreeLibrary", "SystemParametersInfoA"};

SystemCallRecorder RecordLockCalls()
{
    return SystemCallRecorder({LOCK_ROUTINES[0], LOCK_ROUTINES[1], LOCK_ROUTINES[2], LOCK_ROUTINES[3],
                               LOCK_ROUTINES[4], LOCK_ROUTINES[5], LOCK_ROUTINES[6]});
}

TEST_F(PasswordLockTest, UnloadWithNothingLoadedMakesNoSystemCall)
{
    SystemCallRecorder recorder = RecordLockCalls();
    UnloadPasswordHook();
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{});
}

TEST_F(PasswordLockTest, OutsideTheWindows9xFamilyTheHooksMakeNoSystemCall)
{
    UsePassword(1);
    SetSaverRunning(TRUE);
    // With isWin9x FALSE, both hooks and SetSaverRunning return before any call, even though the
    // value is set to 1.
    host.isWin9x = FALSE;
    {
        SystemCallRecorder recorder = RecordLockCalls();
        LoadPasswordHook();
        SetSaverRunning(FALSE);
        EXPECT_EQ(recorder.Texts(), std::vector<std::string>{});
    }
    EXPECT_EQ(passwordLock.verifyPassword, nullptr);
    EXPECT_TRUE(SaverRunning()) << "left as it was";

    // Even with a module in hand, unloading leaves it alone.
    HMODULE module = LoadLibraryA("PASSWORD.CPL");
    ASSERT_NE(module, nullptr);
    // Placed by hand so that UnloadPasswordHook has a module it could free.
    passwordLock.passwordModule = module;
    {
        SystemCallRecorder recorder = RecordLockCalls();
        UnloadPasswordHook();
        EXPECT_EQ(recorder.Texts(), std::vector<std::string>{});
    }
    EXPECT_EQ(passwordLock.passwordModule, module);
    // The test frees the module itself, since the hook left it, and then restores isWin9x so the
    // flag can be cleared.
    passwordLock.passwordModule = nullptr;
    FreeLibrary(module);
    host.isWin9x = TRUE;
    SetSaverRunning(FALSE);
}

// ---------------------------------------------------------------------------
// The full-screen saver's start and end: a thread timer looks while the
// saver's loop runs, then destroys the window, which ends the loop.

struct FullScreenRun {
    bool windowMade;
    bool checkerDuringLoop;
    BOOL runningDuringLoop;
};

// Global because a timer callback gets no context of its own.
FullScreenRun fullScreenRun;

// Runs inside RunSaverWindow's loop. It kills its timer first so it acts at most once, then
// records what holds in the middle of the loop before destroying the window to end the loop.
void CALLBACK LookThenDestroy(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (host.saverWindow == nullptr) return;
    fullScreenRun.windowMade = true;
    fullScreenRun.checkerDuringLoop = passwordLock.passwordModule != nullptr;
    fullScreenRun.runningDuringLoop = SaverRunning();
    DestroyWindow(host.saverWindow);
}

int RunFullScreen()
{
    fullScreenRun = FullScreenRun{};
    host.saverInstance = GetModuleHandleA(nullptr);
    // A thread timer with no window, dispatched by the saver's own message loop after 50 ms.
    UINT_PTR look = SetTimer(nullptr, 0, 50, LookThenDestroy);
    const int result = RunSaverWindow(nullptr);
    // Cleans up what a run leaves behind (the timer if it never fired, the saver's class and the
    // window handle) so that the next run can register the class again.
    KillTimer(nullptr, look);
    UnregisterClassA("WindowsScreenSaverClass", host.saverInstance);
    host.saverWindow = nullptr;
    return result;
}

TEST_F(PasswordLockTest, FullScreenHoldsTheCheckerAndTheRunningStateForItsLoopOnly)
{
    UsePassword(1);
    // The value is 1, so the full-screen run loads the checker for its loop, and the timer sees it
    // held there.
    EXPECT_EQ(RunFullScreen(), 0);
    EXPECT_TRUE(fullScreenRun.windowMade);
    EXPECT_TRUE(fullScreenRun.checkerDuringLoop);
    EXPECT_TRUE(fullScreenRun.runningDuringLoop);
    EXPECT_FALSE(SaverRunning()) << "set back after the loop";
    EXPECT_EQ(passwordLock.passwordModule, nullptr);
    EXPECT_FALSE(CheckerModuleLoaded());
}

// A second start while a full-screen saver runs only brings that one to the
// front: it must neither load a checker nor touch the running state.
TEST_F(PasswordLockTest, ASecondFullScreenStartLoadsNoChecker)
{
    UsePassword(1);
    // A helper process holds a top-level saver window titled "Screen Saver"; the loop looks every
    // 20 ms until the window shows or the helper exits.
    HANDLE helper = StartHelper("hold \"Screen Saver\"");
    ASSERT_NE(helper, nullptr);
    HWND running = nullptr;
    while (running == nullptr && WaitForSingleObject(helper, 20) == WAIT_TIMEOUT)
        running = FindWindowA("WindowsScreenSaverClass", "Screen Saver");
    ASSERT_NE(running, nullptr);
    SetSaverRunning(TRUE);  // as the running saver set it
    {
        SystemCallRecorder recorder = RecordLockCalls();
        EXPECT_EQ(RunFullScreen(), 0);
        // Nothing is recorded: the second start read no setting, loaded nothing and left the
        // running flag alone.
        EXPECT_EQ(recorder.Texts(), std::vector<std::string>{});
    }
    EXPECT_FALSE(fullScreenRun.windowMade);
    EXPECT_FALSE(CheckerModuleLoaded());
    EXPECT_TRUE(SaverRunning()) << "the running saver's state is left alone";
    // Closing the held window lets the helper exit before its handle is closed.
    PostMessageA(running, WM_CLOSE, 0, 0);
    WaitForSingleObject(helper, INFINITE);
    CloseHandle(helper);
}

// ---------------------------------------------------------------------------
// VerifyUnlock with the checker.

TEST_F(PasswordLockTest, WithoutPasswordTheFirstRequestIsApproved)
{
    // Value 0 leaves the lock off, so no checker is loaded.
    UsePassword(0);
    LoadPasswordHook();
    SystemCallRecorder recorder({"GetTickCount"});
    EXPECT_EQ(VerifyUnlock(Window()), TRUE);
    EXPECT_EQ(passwordLock.unlocked, 1u);
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{}) << "not even the clock is read";
}

TEST_F(PasswordLockTest, AnswerTwoIsStoredAndApproves)
{
    // The checker's answer 2 is returned and stored as it is, not turned into TRUE.
    LoadChecker(2);
    EXPECT_EQ(VerifyUnlock(Window()), 2);
    EXPECT_EQ(passwordLock.unlocked, 2u);
    EXPECT_EQ(passwordLock.verifying, 0u);
    EXPECT_EQ(CheckerCalls(), 1);
}

TEST_F(PasswordLockTest, RefusalKeepsTheWindowHidesTheCursorAndRecordsTheEnd)
{
    LoadChecker(0);
    HWND window = Window();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    SystemCallRecorder recorder({"GetTickCount"});
    // Two clock reads: 5000 before asking, and 5300 once the checker has answered.
    recorder.Script().ticks = {5000, 5300};
    EXPECT_EQ(VerifyUnlock(window), FALSE);
    EXPECT_EQ(passwordLock.unlocked, 0u);
    EXPECT_EQ(passwordLock.verifying, 0u);
    EXPECT_EQ(passwordLock.lastVerifyTick, 5300u) << "the tick at the end of the check";
    // The cursor set just before is gone after a refusal.
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_TRUE(IsWindow(Window()));
}

TEST_F(PasswordLockTest, CheckerAskedWithTheWindowWhileVerifyingIsSet)
{
    LoadChecker(1);
    // Static so that the captureless action can write them.
    static HWND owner;
    static DWORD verifyingWhileAsking;
    SetCheckerAction([](HWND window) {
        owner = window;
        verifyingWhileAsking = passwordLock.verifying;
    });
    EXPECT_TRUE(VerifyUnlock(Window()));
    EXPECT_EQ(owner, Window());
    EXPECT_EQ(verifyingWhileAsking, 1u);
}

TEST_F(PasswordLockTest, NoCheckWhileVerifying)
{
    LoadChecker(1);
    // A check is already in progress, so VerifyUnlock refuses at once without reading the clock or
    // asking, and lastVerifyTick keeps NO_CHECK_ENDED.
    passwordLock.verifying = 1;
    SystemCallRecorder recorder({"GetTickCount"});
    EXPECT_EQ(VerifyUnlock(Window()), FALSE);
    EXPECT_EQ(CheckerCalls(), 0);
    EXPECT_EQ(passwordLock.unlocked, 0u);
    EXPECT_EQ(passwordLock.lastVerifyTick, NO_CHECK_ENDED);
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{});
}

TEST_F(PasswordLockTest, PendingTicksAreTakenOutBeforeAsking)
{
    LoadChecker(0);
    static int ticksWhileAsking;
    SetCheckerAction([](HWND window) {
        MSG message;
        ticksWhileAsking = 0;
        while (PeekMessageA(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE)) ++ticksWhileAsking;
    });
    KillTimer(Window(), ANIM_TIMER_ID);  // only the ticks posted here are pending
    // The three ticks are posted rather than fired, so the number pending is exact; the checker's
    // own peek counts what VerifyUnlock left behind.
    for (int tick = 0; tick < 3; ++tick) PostMessageA(Window(), WM_TIMER, ANIM_TIMER_ID, 0);
    VerifyUnlock(Window());
    EXPECT_EQ(ticksWhileAsking, 1) << "two of three taken away";
}

// While the checker's dialog dispatches the saver's messages, a close
// request is refused at once and input closes nothing.
TEST_F(PasswordLockTest, MessagesDispatchedDuringTheCheck)
{
    LoadChecker(0);
    SetCheckerAction([](HWND window) {
        PostMessageA(window, WM_KEYDOWN, 'A', 0);
        PostMessageA(window, WM_LBUTTONDOWN, 0, 0);
        PostMessageA(window, WM_CLOSE, 0, 0);
        MSG message;
        while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    });
    HWND window = Window();
    // The cursor moves from (1, 1) to (250, 150), so the recorded point after the check shows that
    // mouse input was taken in, yet it closed nothing.
    closeRules.lastCursor = {1, 1};
    ASSERT_TRUE(PlaceCursor(250, 150));
    PostMessageA(window, WM_CLOSE, 0, 0);
    MSG close;
    ASSERT_TRUE(PeekMessageA(&close, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    // The outer close asks the checker once, gets 0 and keeps the window; the close posted inside
    // the check is refused without asking again.
    EXPECT_EQ(DispatchMessageA(&close), 0);
    EXPECT_EQ(CheckerCalls(), 1) << "the nested close did not ask again";
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(TakePostedCloses(window), 0) << "input during the check posted nothing";
    EXPECT_EQ(closeRules.lastCursor.x, 250);
    EXPECT_EQ(closeRules.lastCursor.y, 150);
}

TEST_F(PasswordLockTest, AcceptedCloseDestroysTheWindow)
{
    LoadChecker(1);
    HWND window = Window();
    // The checker's answer 1 accepts the close: the window is destroyed and a quit is posted.
    EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(passwordLock.unlocked, 1u);
    EXPECT_TRUE(TakeQuit());
}

// ---------------------------------------------------------------------------
// The 200 ms rule, with the clock scripted.

struct Request {
    DWORD now;
    DWORD endOfCheck;  // the clock when the checker has answered, if asked
    // When false, the checker must not be asked, endOfCheck is unused and the clock is read only
    // once.
    bool asked;
};

struct DebounceRow {
    const char* name;
    DWORD lastTick;  // lastVerifyTick before the first request
    std::vector<Request> requests;
};

std::ostream& operator<<(std::ostream& out, const DebounceRow& row)
{
    return out << row.name;
}

// A request is asked only when 200 ms or more have passed since the last check ended, measured by
// unsigned difference. A check ending at 1000 refuses a request at 1199 and asks at 1200; a
// refusal at 1150 leaves 1000 in place, so 1210 asks. Across the wrap, 80 after 0xFFFFFF00 is 336
// ms, 0x10 after 0xFFFFFFF0 is 32 ms, and 0xB8 after it is 200 ms. A check ending at 0xFFFFFFFF
// holds back nothing, so a request 5 ms later is asked.
const DebounceRow DEBOUNCE_ROWS[] = {
    {"FirstRequestNeverHeldBack", NO_CHECK_ENDED, {{0xFFFFFFFF, 0xFFFFFFFF, true}}},
    {"FirstRequestAtTickZero", NO_CHECK_ENDED, {{0, 10, true}}},
    {"At199Refused200Asks", NO_CHECK_ENDED, {{900, 1000, true}, {1199, 0, false}, {1200, 1300, true}}},
    {"RefusalAt150DoesNotMoveTheReference", NO_CHECK_ENDED, {{900, 1000, true}, {1150, 0, false}, {1210, 1250, true}}},
    {"AcrossTheWrap", 0xFFFFFF00, {{80, 90, true}}},
    {"WithinReachAcrossTheWrap", 0xFFFFFFF0, {{0x10, 0, false}, {0xB8, 0xC0, true}}},
    {"CheckEndingAt0xFFFFFFFFLeavesTheNextFree", NO_CHECK_ENDED, {{0xFFFFFF00, 0xFFFFFFFF, true}, {4, 5, true}}},
};

class VerifyDebounce : public PasswordLockTest, public ::testing::WithParamInterface<DebounceRow> {};

TEST_P(VerifyDebounce, Requests)
{
    // Every check that is asked refuses, so VerifyUnlock gives FALSE each time and the same window
    // serves all requests.
    LoadChecker(0);
    passwordLock.lastVerifyTick = GetParam().lastTick;
    SystemCallRecorder recorder({"GetTickCount"});
    LONG asked = 0;
    int number = 0;
    for (const Request& request : GetParam().requests) {
        SCOPED_TRACE("request " + std::to_string(++number) + " at " + std::to_string(request.now));
        DWORD before = passwordLock.lastVerifyTick;
        // The script holds exactly the ticks the request should read: one before asking, plus the
        // end tick if the checker is asked.
        recorder.Script().ticks = {request.now};
        if (request.asked) recorder.Script().ticks.push_back(request.endOfCheck);
        EXPECT_EQ(VerifyUnlock(Window()), FALSE);
        if (request.asked) ++asked;
        EXPECT_EQ(CheckerCalls(), asked);
        EXPECT_EQ(passwordLock.lastVerifyTick, request.asked ? request.endOfCheck : before);
        EXPECT_TRUE(recorder.Script().ticks.empty()) << "clock read once before and once after a check";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, VerifyDebounce, ::testing::ValuesIn(DEBOUNCE_ROWS),
                         [](const ::testing::TestParamInfo<DebounceRow>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The change-password mode: Wine's MPR.DLL has a PwdChangePasswordA that
// does nothing and answers 0.

TEST_F(PasswordLockTest, ChangePasswordOwnerIsTheNamedWindowOrTheForegroundWindow)
{
    HWND named = Window();
    HWND foreground = CreateParentTestWindow();
    ShowWindow(foreground, SW_SHOW);
    SetForegroundWindow(foreground);
    ASSERT_EQ(GetForegroundWindow(), foreground);
    HWND gone = CreateParentTestWindow();
    // Destroyed at once so that its number names no live window.
    DestroyWindow(gone);

    // RunChangePassword takes a decimal handle from the start of the text and ignores what follows
    // it. An empty text, a text without digits, or the handle of a window that is gone all fall
    // back to the foreground window.
    struct {
        std::string text;
        HWND owner;
    } cases[] = {
        {std::to_string(reinterpret_cast<UINT_PTR>(named)), named},
        {std::to_string(reinterpret_cast<UINT_PTR>(named)) + " trailing", named},
        {"", foreground},
        {"no digits", foreground},
        {std::to_string(reinterpret_cast<UINT_PTR>(gone)), foreground},
    };
    for (const auto& c : cases) {
        SystemCallRecorder recorder({"LoadLibraryA", "GetProcAddress", "FreeLibrary"});
        EXPECT_EQ(RunChangePassword(c.text.c_str()), 0) << c.text;
        char expected[128];
        snprintf(expected, sizeof expected, "PwdChangePasswordA SCRSAVE owner %p 0 %p", static_cast<void*>(c.owner),
                 static_cast<void*>(nullptr));
        EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"LoadLibraryA MPR.DLL", "GetProcAddress PwdChangePasswordA",
                                                              expected, "FreeLibrary"}))
            << "text \"" << c.text << "\"";
    }
    DestroyWindow(foreground);
}

}  // namespace
