#!/usr/bin/env python3
"""The whole of kwin's workspace, every output, as a binary PPM on standard
output: kwin writes it raw into a pipe that ScreenShot2.CaptureWorkspace is
given (the session's kwin runs with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1,
or it refuses a client that is not in its list)."""
import os
import sys

import dbus

# QImage's formats that kwin hands out, by their number: where red, green
# and blue lie in each 4-byte pixel.
CHANNELS = {
    4: (2, 1, 0),   # RGB32, little-endian: B G R x
    5: (2, 1, 0),   # ARGB32
    6: (2, 1, 0),   # ARGB32_Premultiplied
    16: (0, 1, 2),  # RGBX8888
    17: (0, 1, 2),  # RGBA8888
    18: (0, 1, 2),  # RGBA8888_Premultiplied
}


def capture():
    shooter = dbus.SessionBus().get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2")
    read_end, write_end = os.pipe()
    reply = shooter.CaptureWorkspace({"native-resolution": True}, dbus.types.UnixFd(write_end),
                                     dbus_interface="org.kde.KWin.ScreenShot2")
    os.close(write_end)
    with os.fdopen(read_end, "rb") as pipe:
        return reply, pipe.read()


def main():
    reply, data = capture()
    width, height, stride, image_format = (int(reply[key]) for key in ("width", "height", "stride", "format"))
    if image_format not in CHANNELS:
        sys.exit(f"kwin's shot is in QImage format {image_format}, not one of {sorted(CHANNELS)}")
    if len(data) < stride * height:
        sys.exit(f"kwin wrote {len(data)} bytes, not {stride * height} for {width}x{height}")
    rows = b"".join(data[row * stride:row * stride + width * 4] for row in range(height))
    pixels = bytearray(width * height * 3)
    for colour, channel in enumerate(CHANNELS[image_format]):
        pixels[colour::3] = rows[channel::4]
    sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (width, height) + pixels)


main()
