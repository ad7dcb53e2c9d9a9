// Key symbols (X11's, which xkbcommon shares with it for Wayland) as
// Windows' virtual keys.
#pragma once

#include "../types.h"

#include <cstdint>

namespace winsys {

// The virtual key of a key symbol; a key that Windows names no virtual key
// for is 0xFF, as Windows reports such keys, so that it is still a key.
UINT VirtualKeyOf(uint32_t symbol);

}  // namespace winsys
