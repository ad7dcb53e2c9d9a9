#!/usr/bin/env python3
"""Keys and pointer for a GNOME Shell session with no input devices, through
Mutter's remote desktop interface on the session bus.

  gnome_input.py PIPE
Reads one command a line from PIPE (a named pipe that the caller holds
open for writing) and prints "done" once Mutter
has taken it (or "error: WHY"):
  key NAME      press and release the X keysym NAME (a, Escape, Super_L)
  move DX DY    move the pointer by (DX, DY) pixels
  click         press and release the left button
Prints "ready" once the session has started. The remote desktop session
lives as long as this process's connection to the bus, so one process
serves a whole test.
"""
import ctypes
import sys

import dbus

BTN_LEFT = 0x110  # linux/input-event-codes.h
xkb = ctypes.CDLL("libxkbcommon.so.0")
xkb.xkb_keysym_from_name.restype = ctypes.c_uint32
xkb.xkb_keysym_from_name.argtypes = [ctypes.c_char_p, ctypes.c_int]


def keysym(name):
    value = xkb.xkb_keysym_from_name(name.encode(), 0)
    if value == 0:
        raise ValueError(f"no keysym named {name}")
    return value


def main():
    bus = dbus.SessionBus()
    desktop = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"),
                             "org.gnome.Mutter.RemoteDesktop")
    session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", desktop.CreateSession()),
                             "org.gnome.Mutter.RemoteDesktop.Session")
    session.Start()
    print("ready", flush=True)
    for line in open(sys.argv[1], encoding="utf-8"):
        words = line.split()
        try:
            if words[:1] == ["key"] and len(words) == 2:
                for pressed in (True, False):
                    session.NotifyKeyboardKeysym(dbus.UInt32(keysym(words[1])), pressed)
            elif words[:1] == ["move"] and len(words) == 3:
                session.NotifyPointerMotionRelative(float(words[1]), float(words[2]))
            elif words == ["click"]:
                for pressed in (True, False):
                    session.NotifyPointerButton(BTN_LEFT, pressed)
            else:
                raise ValueError(f"unknown command: {line.strip()}")
            print("done", flush=True)
        except (ValueError, dbus.DBusException) as error:
            print(f"error: {error}", flush=True)


main()
