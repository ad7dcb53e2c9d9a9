// Timers: each is due one period after it was set or last taken; a due
// timer becomes WM_TIMER only when the queue has nothing else, so ticks
// never pile up.

#include "timers.h"

#include "../backend.h"
#include "window_manager.h"

#include <algorithm>
#include <vector>

namespace winsys {
namespace {

// Windows' bounds of a timer's period.
constexpr UINT SHORTEST_PERIOD = 10;
// Clamping to at most this keeps every due time within half the DWORD range of now, so the signed
// differences below order times correctly across the counter's wrap; a period of 0 becomes 10.
constexpr UINT LONGEST_PERIOD = 0x7FFFFFFF;

// Window timers and thread timers (window null) share one list. A timer belongs to the thread that
// set it, and only that thread's calls find or fire it; due is an absolute time on the backend's
// clock.
struct Timer {
    HWND window;
    UINT_PTR id;
    UINT period;
    TIMERPROC procedure;
    DWORD due;
    DWORD thread;
};

std::vector<Timer> timers;
UINT_PTR nextThreadTimerId = 1;

// Wrap-aware: due 0xFFFFFFF0 and now 0x10 give due - now = 0xFFFFFFE0, which as LONG is -32, so
// the timer counts as due.
bool IsDue(DWORD due, DWORD now) { return static_cast<LONG>(due - now) <= 0; }

std::vector<Timer>::iterator FindTimer(HWND window, UINT_PTR id)
{
    return std::find_if(timers.begin(), timers.end(), [&](const Timer& timer) {
        return timer.window == window && timer.id == id && timer.thread == GetCurrentThreadId();
    });
}

// Skips 0 and any id this thread's thread timers already use; the counter is shared by all
// threads, but the check sees only the caller's own timers.
UINT_PTR NewThreadTimerId()
{
    while (FindTimer(nullptr, nextThreadTimerId) != timers.end() || nextThreadTimerId == 0) ++nextThreadTimerId;
    return nextThreadTimerId++;
}

}  // namespace

// Of several due timers the one due longest ago wins, ties going to the one first in the list; the
// procedure travels in lParam so that TimerProcedureOf can check it later.
bool TakeDueTimer(HWND filter, MSG& message, bool take)
{
    const DWORD now = TheBackend().Now();
    Timer* earliest = nullptr;
    for (Timer& timer : timers) {
        if (timer.thread != GetCurrentThreadId() || !IsDue(timer.due, now)) continue;
        if (!PassesWindowFilter(filter, timer.window)) continue;
        if (!earliest || static_cast<LONG>(timer.due - earliest->due) < 0) earliest = &timer;
    }
    if (!earliest) return false;
    message = MSG{earliest->window, WM_TIMER, earliest->id, reinterpret_cast<LPARAM>(earliest->procedure), now,
                  TheBackend().LastCursorPosition()};
    // Counting from now rather than from the old due time: a timer three periods late yields one
    // WM_TIMER, not three. Without take, as for a peek, the same timer is reported again.
    if (take) earliest->due = now + earliest->period;
    return true;
}

DWORD NextTimerDue()
{
    DWORD next = INFINITE;
    const DWORD now = TheBackend().Now();
    for (const Timer& timer : timers) {
        if (timer.thread != GetCurrentThreadId()) continue;
        if (next == INFINITE || static_cast<LONG>(timer.due - next) < 0) next = timer.due;
    }
    // A timer already due is due now.
    return next != INFINITE && IsDue(next, now) ? now : next;
}

// Only a timer of this thread with that window and id whose stored procedure equals the lParam
// yields a procedure, so a WM_TIMER whose lParam no longer matches calls nothing.
TIMERPROC TimerProcedureOf(HWND window, UINT_PTR id, LPARAM procedure)
{
    auto timer = FindTimer(window, id);
    if (timer == timers.end() || reinterpret_cast<LPARAM>(timer->procedure) != procedure) return nullptr;
    return timer->procedure;
}

void KillTimersOf(HWND window)
{
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& timer) { return timer.window == window; }),
                 timers.end());
}

unsigned LiveTimerCount() { return static_cast<unsigned>(timers.size()); }

}  // namespace winsys

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure)
{
    winsys::Window* owner = winsys::FindLiveWindow(window);
    if (window && (!owner || owner->thread != GetCurrentThreadId())) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    period = std::min(std::max(period, winsys::SHORTEST_PERIOD), winsys::LONGEST_PERIOD);
    // A thread timer keeps its id only when the id names an existing thread timer of this thread,
    // which is then reset; otherwise it gets a fresh one.
    if (!window && (id == 0 || winsys::FindTimer(nullptr, id) == winsys::timers.end())) id = winsys::NewThreadTimerId();
    const DWORD due = winsys::TheBackend().Now() + period;
    auto existing = winsys::FindTimer(window, id);
    if (existing != winsys::timers.end()) {
        existing->period = period;
        existing->procedure = procedure;
        existing->due = due;
    } else {
        winsys::timers.push_back({window, id, period, procedure, due, GetCurrentThreadId()});
    }
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    auto timer = winsys::FindTimer(window, id);
    if (timer == winsys::timers.end()) return FALSE;
    winsys::timers.erase(timer);
    return TRUE;
}
