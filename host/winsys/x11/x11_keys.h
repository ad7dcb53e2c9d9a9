// X key symbols as Windows' virtual keys.
#pragma once

#include "../winsys.h"

#include <X11/Xlib.h>

namespace winsys {

// The virtual key of a key symbol; a key that Windows names no virtual key
// for is 0xFF, as Windows reports such keys, so that it is still a key.
UINT VirtualKeyOf(KeySym symbol);

}  // namespace winsys
