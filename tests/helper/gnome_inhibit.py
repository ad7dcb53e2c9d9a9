#!/usr/bin/env python3
"""Holds an inhibitor of the session's idleness, as a player or a browser
does during a film, until killed: the inhibitor lives as long as this
process's connection to the session bus.
  gnome_inhibit.py session       org.gnome.SessionManager.Inhibit (idle)
  gnome_inhibit.py screensaver   org.freedesktop.ScreenSaver.Inhibit
Prints "inhibited COOKIE" once the inhibitor is held.
"""
import signal
import sys

import dbus

INHIBIT_IDLE = 8  # GsmInhibitorFlag


def main():
    bus = dbus.SessionBus()
    if sys.argv[1:] == ["session"]:
        manager = bus.get_object("org.gnome.SessionManager", "/org/gnome/SessionManager")
        cookie = manager.Inhibit("aokiri-tests", dbus.UInt32(0), "a test holds the session awake",
                                 dbus.UInt32(INHIBIT_IDLE), dbus_interface="org.gnome.SessionManager")
    elif sys.argv[1:] == ["screensaver"]:
        saver = bus.get_object("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver")
        cookie = saver.Inhibit("aokiri-tests", "a test holds the session awake",
                               dbus_interface="org.freedesktop.ScreenSaver")
    else:
        sys.exit("usage: gnome_inhibit.py session|screensaver")
    print(f"inhibited {int(cookie)}", flush=True)
    signal.pause()


main()
