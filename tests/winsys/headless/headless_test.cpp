// The headless backend as a person meets it: input given as a user gives
// it reaches the full-screen saver through the layer, and the saver's own
// close rules end it, or not; a message box with no one to answer it.

#include "saver_window.h"
#include "support/settings_file.h"
#include "startup.h"
#include "support/saver_state.h"
#include "support/saver_test_window.h"
#include "winsys/headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct InputCase {
    const char* name;
    std::function<void()> give;
    bool closes;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

constexpr UINT INPUT_AT_MS = 1000;
constexpr UINT LOOK_AT_MS = 3000;

const InputCase* currentCase;
bool openWhenLooked;

void CALLBACK GiveInput(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    currentCase->give();
}

void CALLBACK LookAndEnd(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    openWhenLooked = IsWindow(host.saverWindow);
    if (openWhenLooked) DestroyWindow(host.saverWindow);
}

class HeadlessInput : public testing::TestWithParam<InputCase> {
protected:
    void TearDown() override { UnregisterClassA("WindowsScreenSaverClass", host.saverInstance); }
};

TEST_P(HeadlessInput, ClosesTheFullScreenSaverByItsRules)
{
    ResetSaverState();
    WriteSettingsWithoutPicture();
    host.saverInstance = GetModuleHandleA(nullptr);
    currentCase = &GetParam();
    openWhenLooked = false;  // only a look at a saver still open sets it
    HeadlessMovePointer(500, 400);
    const UINT_PTR input = SetTimer(nullptr, 0, INPUT_AT_MS, GiveInput);
    const UINT_PTR look = SetTimer(nullptr, 0, LOOK_AT_MS, LookAndEnd);
    EXPECT_EQ(RunSaverWindow(nullptr), 0);
    // A saver that closed early leaves them waiting: they must not fire in
    // the next test of the process.
    KillTimer(nullptr, input);
    KillTimer(nullptr, look);
    EXPECT_EQ(!openWhenLooked, GetParam().closes);
}

INSTANTIATE_TEST_SUITE_P(
    Input, HeadlessInput,
    testing::Values(InputCase{"key", [] { HeadlessPressKey('A'); }, true},
                    InputCase{"leftClick", [] { HeadlessClick(WM_LBUTTONDOWN); }, true},
                    InputCase{"middleClick", [] { HeadlessClick(WM_MBUTTONDOWN); }, true},
                    InputCase{"travelOfFour", [] { HeadlessMovePointer(502, 402); }, false},
                    InputCase{"travelOfFive", [] { HeadlessMovePointer(503, 398); }, true},
                    InputCase{"threeStepsOfTwo",
                              [] {
                                  HeadlessMovePointer(502, 400);
                                  HeadlessMovePointer(504, 400);
                                  HeadlessMovePointer(506, 400);
                              },
                              true},
                    InputCase{"focusTakenAway", [] { HeadlessTakeFocusAway(); }, true},
                    InputCase{"nothing", [] {}, false}),
    [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST(HeadlessMessageBox, WithNothingElseToWaitForIsAnsweredOk)
{
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_ICONERROR), IDOK);
}

}  // namespace
