// The monitors as the system lists them, for the screen layout.
#pragma once

#include "motion.h"

// Fills `monitors` with up to `capacity` monitors in screen coordinates and
// returns how many. A system without the monitor calls (Windows 95) has
// none to list: 0.
int ReadSystemMonitors(WindowRect* monitors, int capacity);
