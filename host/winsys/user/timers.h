// Timers as the message queue sees them: due ticks become WM_TIMER when
// nothing else is waiting.
#pragma once

#include "../winsys.h"

namespace winsys {

// The first timer of this thread that is due now and matches the filter,
// as a WM_TIMER message; when `take` is set it is due again one period later.
bool TakeDueTimer(HWND filter, MSG& message, bool take);

// When the thread's next timer is due, or INFINITE.
DWORD NextTimerDue();

// The timer procedure that a WM_TIMER of this thread may call, or null.
TIMERPROC TimerProcedureOf(HWND window, UINT_PTR id, LPARAM procedure);

void KillTimersOf(HWND window);
unsigned LiveTimerCount();

}  // namespace winsys
