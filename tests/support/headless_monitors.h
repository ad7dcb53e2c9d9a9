// For the tests that change the headless monitors: back to the one monitor
// the tests start on, with the news of the change that the test program's
// windows were sent taken out of the queue.
#pragma once

#include "winsys/headless.h"

inline void BackToOneMonitor()
{
    HeadlessChangeMonitors("1024x768");
    MSG news;
    while (PeekMessageA(&news, nullptr, WM_DISPLAYCHANGE, WM_DISPLAYCHANGE, PM_REMOVE)) {
    }
}
