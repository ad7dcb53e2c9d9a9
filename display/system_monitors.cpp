/*
 * Lists the monitors through EnumDisplayMonitors, found at run time in user32, with a callback
 * that copies each monitor's rectangle into the caller's array until it is full.
 */
#include "system_monitors.h"

#include "system_routine.h"

namespace {

struct MonitorList {
    WindowRect* monitors;
    int capacity;
    int count;
};

typedef BOOL(WINAPI* EnumMonitorsCall)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM data)
{
    MonitorList& list = *reinterpret_cast<MonitorList*>(data);
    list.monitors[list.count++] = WindowRect{rect->left, rect->top, rect->right, rect->bottom};
    return list.count < list.capacity;
}

}  // namespace

int ReadSystemMonitors(WindowRect* monitors, int capacity)
{
    // Looked up rather than imported, so that the saver still loads where
    // user32 has no such call.
    HMODULE user32 = GetModuleHandleA("USER32.DLL");
    const auto enumerate = user32 ? FindRoutine<EnumMonitorsCall>(user32, "EnumDisplayMonitors") : nullptr;
    if (!enumerate || capacity <= 0) return 0;
    MonitorList list = {monitors, capacity, 0};
    enumerate(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
    return list.count;
}
