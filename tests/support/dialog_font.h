// Whether the dialog's font is installed, seen from its package's file
// rather than through FreeType and fontconfig: loading those is what the
// FreeType tests test, so a failure there must fail them, not skip them.
#pragma once

#include <filesystem>

inline bool DialogFontInstalled()
{
    return std::filesystem::exists("/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf");
}

constexpr char DIALOG_FONT_MISSING[] = "fonts-vlgothic is not installed";
