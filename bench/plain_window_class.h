// The benchmarks' window class: the system's own procedure and a black
// background, as the saver's window has; the display procedure is called
// directly, so that a tick is only the drawing.
#pragma once

#include "platform.h"
#include "startup.h"

inline LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

inline void RegisterPlainWindowClass(const char* className)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.hInstance = host.saverInstance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
}
