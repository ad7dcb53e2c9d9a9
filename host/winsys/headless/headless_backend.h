// The backend without a display: the screen is memory, time is virtual,
// and input comes from the program's environment or from tests.
#pragma once

#include "../backend.h"
#include "../sound.h"

#include <memory>

namespace winsys {

// Reads AOKIRI_SCREEN=WxH (1024x768 by default), AOKIRI_TICKS=N (a key is
// pressed once N animation ticks are over) and AOKIRI_DUMP=DIR (the screen
// after each animation tick, as DIR/tick-NNNNN.png).
std::unique_ptr<Backend> MakeHeadlessBackend();
// Its sound device: silence, with what would play kept for the tests.
std::unique_ptr<Sound> MakeHeadlessSound();

}  // namespace winsys
