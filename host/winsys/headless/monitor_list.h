// The headless screen's monitors as AOKIRI_SCREEN gives them: "WxH", or
// monitors "WxH+X+Y" separated by commas, the first one primary, where a
// position left out is +0+0 and X and Y may be negative ("+-1280").
#pragma once

#include "../winsys.h"

#include <vector>

namespace winsys {

// A side of a monitor, and of the screen that holds them, is at most this.
constexpr LONG LARGEST_SCREEN_SIDE = 16384;

// False, with `monitors` untouched, for text of another form, an empty
// monitor, or a screen larger than LARGEST_SCREEN_SIDE either way.
bool ParseMonitorList(const char* text, std::vector<RECT>& monitors);

}  // namespace winsys
