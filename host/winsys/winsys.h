// The window-system layer for platforms without Windows.
//
// It offers the subset of the Win32 API that aokiri and its tests call,
// under the Win32 names and with their documented meanings, so that the
// saver's code reads the same on every platform. It is not a general Win32:
// what aokiri does not call is not here. Where Windows and this layer could
// differ, Windows (as Wine runs it) is the reference, and the shared
// behaviour tests run against both.
//
// Text is in the layer's ANSI code page, 932 (Japanese), as the saver's own
// texts are; the wide calls take UTF-32, one wchar_t (32 bits here) a
// character, where Windows takes UTF-16.
//
// As windows.h is split, the declarations stand by library, each header
// beside the folder of its code: types.h (the basic types), kernel.h, user.h,
// gdi.h and mmsystem.h. This header is the one that the program includes
// (platform.h).
#pragma once

#include "types.h"
#include "kernel.h"
#include "gdi.h"
#include "user.h"
#include "mmsystem.h"
