// The monitors as the tests read them, on Windows and on the layer alike:
// the list through user32's call, found by name as the saver finds it, and
// rectangles as corners that compare and print.
#pragma once

#include "platform.h"
#include "system_routine.h"

#include <gtest/gtest.h>

#include <vector>

inline std::vector<LONG> Corners(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

inline std::vector<std::vector<LONG>> AllCorners(const std::vector<RECT>& rects)
{
    std::vector<std::vector<LONG>> all;
    for (const RECT& r : rects) all.push_back(Corners(r));
    return all;
}

typedef BOOL(WINAPI* EnumMonitorsCall)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);

inline EnumMonitorsCall FindEnumDisplayMonitors()
{
    HMODULE user32 = GetModuleHandleA("USER32.DLL");
    return user32 ? FindRoutine<EnumMonitorsCall>(user32, "EnumDisplayMonitors") : nullptr;
}

// The monitors, or their parts inside `clip`, in the order the system lists them.
inline std::vector<RECT> ListMonitors(const RECT* clip = nullptr)
{
    struct Collector {
        static BOOL CALLBACK Add(HMONITOR, HDC, LPRECT rect, LPARAM data)
        {
            reinterpret_cast<std::vector<RECT>*>(data)->push_back(*rect);
            return TRUE;
        }
    };
    std::vector<RECT> monitors;
    EnumMonitorsCall enumerate = FindEnumDisplayMonitors();
    if (enumerate) {
        EXPECT_TRUE(enumerate(nullptr, clip, Collector::Add, reinterpret_cast<LPARAM>(&monitors)));
    }
    return monitors;
}
