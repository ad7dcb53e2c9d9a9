// The monitors and the virtual screen that holds them, as the backend
// reports them, and the calls of user32 that a program looks up at run time
// because Windows 95 lacks them.

#include "window_manager.h"

#include "../backend.h"
#include "../kernel/modules.h"

#include <algorithm>
#include <cstring>

namespace winsys {
namespace {

// The colour depth that WM_DISPLAYCHANGE reports: the layer's screens are
// all true colour.
constexpr WPARAM DISPLAY_BITS = 32;


HMONITOR MonitorHandle(size_t index) { return reinterpret_cast<HMONITOR>(index + 1); }

}  // namespace

RECT ScreenRect() { return TheBackend().VirtualScreen(); }

// Outputs that mirror each other show one picture: one monitor.
std::vector<RECT> Monitors()
{
    std::vector<RECT> distinct;
    for (const RECT& monitor : TheBackend().Monitors()) {
        const bool seen = std::any_of(distinct.begin(), distinct.end(),
                                      [&](const RECT& other) { return EqualRect(&other, &monitor); });
        if (!seen && !IsRectEmpty(&monitor)) distinct.push_back(monitor);
    }
    if (distinct.empty()) distinct.push_back(ScreenRect());
    return distinct;
}

void DeliverDisplayChange()
{
    const LPARAM size = MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    for (HWND window : std::vector<HWND>(TopLevelWindows())) PostMessageA(window, WM_DISPLAYCHANGE, DISPLAY_BITS, size);
    RepaintEveryWindow();
}

FARPROC User32Export(LPCSTR name)
{
    // As GetProcAddress gives any call: an address whose type the caller names.
    if (std::strcmp(name, "EnumDisplayMonitors") == 0)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(EnumDisplayMonitors));
    return nullptr;
}

}  // namespace winsys

// The screen's monitors; those of a device context's visible area are not
// listed here, and that form fails.
BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM param)
{
    if (dc || !callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::vector<RECT> monitors = winsys::Monitors();
    for (size_t i = 0; i < monitors.size(); ++i) {
        RECT shown = monitors[i];
        if (clip && !IntersectRect(&shown, &monitors[i], clip)) continue;
        if (!callback(winsys::MonitorHandle(i), nullptr, &shown, param)) break;
    }
    return TRUE;
}
