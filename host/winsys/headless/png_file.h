// The screen as a picture file, for AOKIRI_DUMP and for tests that look at
// what was drawn.
#pragma once

#include "../backend.h"

namespace winsys {

// Writes the pixels as an 8-bit RGB PNG file; false when the file cannot
// be written.
bool WritePng(const PixelBuffer& image, const char* path);

}  // namespace winsys
