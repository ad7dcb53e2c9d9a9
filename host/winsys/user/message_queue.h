// The thread's message queue, as the rest of the layer sees it.
#pragma once

#include "../winsys.h"

namespace winsys {

// Queues an input message (key, button, pointer) for the window's thread:
// it comes after posted messages and before WM_QUIT, paint and timers.
void PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A destroyed window's posted and input messages go with it.
void ForgetMessagesOf(HWND window);

}  // namespace winsys
