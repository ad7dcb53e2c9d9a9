// The saver's own message procedure: settings, frames, timer and sound at
// creation, one frame per tick, clean-up at destruction.
#pragma once

#include "close_rules.h"
#include "motion.h"
#include "platform.h"
#include "screen_layout.h"

#include <cstdint>

constexpr UINT_PTR ANIM_TIMER_ID = 100;

// The rectangles that the screens are laid out from, in screen coordinates.
struct ScreenGeometry {
    WindowRect window;            // the window's outer rectangle at the last tick or display change
    int monitorCount;             // none for the preview, which is one screen wherever it lies
    WindowRect monitors[MAX_SCREENS];
};
constexpr UINT ANIM_TIMER_MS = 400;

// The display's process-wide state, zero when the process starts; only this
// procedure writes it. The frames are loaded once and shown on every
// screen; each screen of the layout moves on its own MotionState, all of
// them on the same frame of the cycle.
struct WaterfallState {
    HBITMAP frames[FRAME_COUNT];  // the chosen view's frames; null where one failed to load
    int16_t moveMode;
    int16_t distance;             // 1 far view, 0 near view
    int16_t soundOff;             // 0: the view's sound plays
    uint16_t timerStarted;        // non-zero while the animation timer runs
    int16_t speed;                // the steps that a screen's motion starts with
    ScreenGeometry geometry;
    MotionState motionStates[MAX_SCREENS];  // in the order of the layout's screens
};

extern WaterfallState waterfall;

// WaterfallProc, this procedure, is the hook that close_rules.h declares.
void DrawNextFrame(HWND window);
