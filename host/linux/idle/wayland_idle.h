// The compositor's idle protocol: ext_idle_notifier_v1 where offered, else
// KDE's org_kde_kwin_idle (KDE Plasma, wlroots compositors). Both count an
// idle inhibitor (a film playing) as use, so holds need no handling here.
#pragma once

#include "idle_source.h"

// Null when WAYLAND_DISPLAY names no compositor, or it offers neither
// protocol or no seat.
std::unique_ptr<IdleSource> WatchWaylandIdle(unsigned delayMs, IdleReport report);
