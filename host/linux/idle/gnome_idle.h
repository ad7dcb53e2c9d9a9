// GNOME's idle monitor (org.gnome.Mutter.IdleMonitor on the session bus):
// GNOME offers its clients no Wayland idle protocol. Its watches wait while
// gnome-session holds the desk awake (org.freedesktop.ScreenSaver.Inhibit
// from players and browsers reaches it there).
#pragma once

#include "bus_connection.h"
#include "idle_source.h"

// Null when the session bus has no idle monitor.
std::unique_ptr<IdleSource> WatchGnomeIdle(unsigned delayMs, IdleReport report);
