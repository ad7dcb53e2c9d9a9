// SaverMain in the test process, for the tails whose modes end without
// anyone closing a window, and one preview in a window of the test. The
// settings modes are run with the dialog's tests.

#include "support/saver_state.h"
#include "support/settings_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TailCase {
    const char* name;
    const char* tail;
    int result;
};

void PrintTo(const TailCase& c, std::ostream* out) { *out << c.name; }

class SaverMainTest : public testing::Test {
protected:
    void SetUp() override { ResetSaverState(); }
};

class SaverMainTail : public SaverMainTest, public testing::WithParamInterface<TailCase> {};

TEST_P(SaverMainTail, EndsWithTheModesResult)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    host.isWin9x = TRUE;  // SaverMain asks the system, whatever was there
    EXPECT_EQ(SaverMain(instance, GetParam().tail), GetParam().result);
    EXPECT_EQ(host.saverInstance, instance);
    EXPECT_FALSE(host.isWin9x) << "Wine reports a Windows NT system";
}

INSTANTIATE_TEST_SUITE_P(
    Tails, SaverMainTail,
    testing::Values(TailCase{"unknownLetter", "/x", -1}, TailCase{"digit", "/1", -1}, TailCase{"highByte", "\xE9", -1},
                    TailCase{"previewWithoutNumber", "/p", -1}, TailCase{"previewOfZero", "/p 0", -1},
                    TailCase{"previewOfColon", "/p:567", -1}, TailCase{"previewOfNoWindow", "/l 4294967295", -1},
                    TailCase{"changePasswordOutsideWindows9x", "/a 567", -1}),
    [](const testing::TestParamInfo<TailCase>& info) { return std::string(info.param.name); });

void CALLBACK DestroySaverWindow(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (host.saverWindow) DestroyWindow(host.saverWindow);
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(SaverMainTest, PreviewRunsInTheNumberedWindow)
{
    RemoveSettingsFile();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "SaverMainTestParent";
    RegisterClassA(&windowClass);
    HWND parent = CreateWindowExA(0, windowClass.lpszClassName, "settings page", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                  nullptr, nullptr, instance, nullptr);
    ASSERT_NE(parent, nullptr);
    std::string tail = "/p " + std::to_string(reinterpret_cast<UINT_PTR>(parent));

    UINT_PTR destroy = SetTimer(nullptr, 0, 50, DestroySaverWindow);
    EXPECT_EQ(SaverMain(instance, tail.c_str()), 0);
    KillTimer(nullptr, destroy);
    ASSERT_NE(host.saverWindow, nullptr);
    EXPECT_FALSE(IsWindow(host.saverWindow));
    EXPECT_TRUE(host.isPreview);
    DestroyWindow(parent);
    UnregisterClassA("WindowsScreenSaverClass", instance);
}

}  // namespace
