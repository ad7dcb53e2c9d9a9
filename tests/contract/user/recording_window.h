// A window whose procedure records what it hears, for the scenarios of the
// window system's contract; destruction posts the quit request (code 7),
// as the saver's window does.
#pragma once

#include "platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace recording {

constexpr char kRecordingClass[] = "AokiriRecordingWindow";
// Private messages that the scenarios post and send.
constexpr UINT MSG_A = WM_APP + 1;
constexpr UINT MSG_B = WM_APP + 2;
constexpr UINT MSG_C = WM_APP + 3;

inline std::vector<std::string> heard;

inline std::string Name(UINT message, WPARAM wParam)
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

inline LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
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

}  // namespace recording
