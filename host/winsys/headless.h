// The headless backend as tests on Linux see it: input given as a person
// gives it, and what the backend shows and plays. Not Win32; each call
// requires the headless backend (AOKIRI_VIDEO=headless).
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

// The screen's pixel, 0x00RRGGBB.
uint32_t HeadlessScreenPixel(int x, int y);

struct HeadlessSound {
    const uint8_t* wave;  // null when nothing plays
    size_t size;
    bool loop;
    unsigned starts;  // how many times a sound was started
};
HeadlessSound HeadlessPlayingSound();
