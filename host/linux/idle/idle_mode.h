// aokiri --idle [SECONDS]: stays in the session and runs `aokiri /s` once
// the desk has been idle for SECONDS (300 when left out), as Windows starts
// a screen saver. The idle source is the best the session offers:
//
//   Wayland    ext_idle_notifier_v1, else org_kde_kwin_idle (KDE Plasma,
//              wlroots compositors), else GNOME's idle monitor
//   X11        GNOME's idle monitor, else the X server's idle time; where
//              xscreensaver or a desktop's saver runs, it is left the screen
//
// Nothing starts while the session is locked or something holds the desk
// awake (a film: the sources count that as use), and locking ends a running
// saver (session_watch.h). One
// watcher a display: a second one says so and ends. The watcher waits on
// descriptors only: no timer runs while the desk is in use or idle.
#pragma once

// Reads SECONDS: decimal digits only, at least 1, and few enough that the
// delay in milliseconds fits the idle protocols' 32 bits.
bool ReadIdleDelay(const char* text, unsigned& seconds);

constexpr unsigned IDLE_DEFAULT_DELAY_SECONDS = 300;

// Runs until the session ends or a signal asks it to; the exit code.
int RunIdleMode(unsigned delaySeconds);
