// The headless backend as tests on Linux see it: input given as a person
// gives it, what the backend shows and plays, and what the layer holds. Not
// Win32; each call requires the headless backend (AOKIRI_VIDEO=headless),
// and ends the process, saying so, on another.
#pragma once

#include "winsys.h"

#include <cstddef>
#include <cstdint>

// A key pressed and released.
void HeadlessPressKey(UINT virtualKey);
void HeadlessMovePointer(int x, int y);
// WM_LBUTTONDOWN, WM_RBUTTONDOWN or WM_MBUTTONDOWN: pressed and released
// where the pointer is.
void HeadlessClick(UINT button);
// Another program takes the keyboard focus.
void HeadlessTakeFocusAway();

// The screen's pixel at a point in screen coordinates, 0x00RRGGBB; 0
// outside the screen.
uint32_t HeadlessScreenPixel(int x, int y);

// The monitors change as they would when one is plugged in, unplugged or
// moved: `monitorList` in AOKIRI_SCREEN's form. False, changing nothing,
// for a list of another form.
bool HeadlessChangeMonitors(const char* monitorList);

struct HeadlessSound {
    const uint8_t* wave;  // null when nothing plays
    size_t size;
    bool loop;
    unsigned starts;  // how many times a sound was started
};
HeadlessSound HeadlessPlayingSound();

// How many objects the layer holds for this process: the counterpart of
// the GDI and USER handle counts that Windows keeps, for tests that check
// a long run holds no more than a short one.
struct HeadlessObjectCount {
    unsigned windows;
    unsigned timers;
    unsigned gdiObjects;      // bitmaps, brushes, icons and device contexts
    unsigned deviceContexts;  // of them
};
HeadlessObjectCount HeadlessCountObjects();
