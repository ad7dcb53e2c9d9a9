// The seam between the layer's core and a backend (headless or X11): the
// few things that depend on where the windows really are. The core keeps
// every window, message, timer and GDI object itself; a backend gives it a
// clock, a screen to draw on, input, and sound. A backend never calls the
// system's code: input reaches it only through the core (input.h).
#pragma once

#include "../winsys.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace winsys {

// 32-bit pixels, 0x00RRGGBB, rows from the top.
struct PixelBuffer {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// What the screen shows where no window is.
constexpr COLORREF DESKTOP_COLOUR = RGB(58, 110, 165);

class Backend {
public:
    virtual ~Backend() = default;

    // The clock of GetTickCount and the timers, in milliseconds.
    virtual DWORD Now() = 0;
    // Returns once input may have been handed to the core, or the clock
    // has reached deadline (INFINITE: none). False when nothing can ever
    // arrive: no deadline and no source of input.
    virtual bool Wait(DWORD deadline) = 0;
    virtual void Sleep(DWORD milliseconds) = 0;

    // The screen that window device contexts draw on.
    virtual PixelBuffer& Screen() = 0;
    // A window's device context was given back after drawing on it.
    virtual void Present() = 0;

    virtual POINT CursorPosition() = 0;
    virtual void MoveCursor(POINT to) = 0;

    // A window's WM_TIMER has been dispatched: an animation tick is over,
    // and what it drew is on the screen.
    virtual void AnimationTickDone() = 0;

    // Plays a WAVE file's bytes in the background, once or in a loop, in
    // place of whatever played before; empty stops the sound.
    virtual void PlayWave(const uint8_t* wave, size_t size, bool loop) = 0;
};

// The backend of this process, chosen on first use: AOKIRI_VIDEO names it
// (headless or x11); without it, x11 when DISPLAY is set and the layer has
// it, else headless.
Backend& TheBackend();

}  // namespace winsys
