// The X server's own idle counter (the SYNC extension's IDLETIME), for an
// X session that runs no screen-saver daemon: an alarm as the idle time
// reaches the delay.
#pragma once

#include "idle_source.h"

// Null when DISPLAY names no X server, or it has no IDLETIME counter.
std::unique_ptr<IdleSource> WatchX11Idle(unsigned delayMs, IdleReport report);

// What already saves this X screen (xscreensaver, or a desktop's own saver
// on the session bus), to leave it be; empty when nothing does.
std::string OtherX11Saver();
