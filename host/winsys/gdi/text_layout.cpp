/*
 * Places DrawText's lines in an area and measures a text's extent, with glyph widths left to the
 * caller's measure function.
 */
#include "text_layout.h"

#include "../kernel/ansi_text.h"

#include <algorithm>

namespace winsys {

std::vector<PlacedLine> PlaceLines(const std::string& utf8, const RECT& area, UINT format, LONG lineHeight,
                                   const LineMeasure& measure)
{
    std::vector<PlacedLine> placed;
    if (utf8.empty() || area.right <= area.left || area.bottom <= area.top) return placed;
    const LONG width = area.right - area.left;
    const bool single = (format & TEXT_SINGLE_LINE) != 0;
    const std::vector<std::string> lines =
        single ? std::vector<std::string>{utf8} : BreakLines(utf8, width, (format & TEXT_WORD_BREAK) != 0, measure);
    LONG top = area.top;
    if (single && (format & TEXT_VERTICAL_CENTRE)) top += (area.bottom - area.top - lineHeight) / 2;
    for (const std::string& line : lines) {
        // Tops only grow, so every later line would also start past the bottom.
        if (top >= area.bottom) break;
        LONG left = area.left;
        // A 50-pixel line in a 200-wide area starts 75 in.
        if (format & TEXT_CENTRE) left += (width - measure(line)) / 2;
        placed.push_back(PlacedLine{line, left, top});
        top += lineHeight;
    }
    return placed;
}

SIZE TextExtent(const std::string& utf8, LONG lineHeight, const LineMeasure& measure)
{
    // Width 0 without word breaking cuts only at newlines; three 17-pixel lines give a height of
    // 51.
    const std::vector<std::string> lines = BreakLines(utf8, 0, false, measure);
    LONG widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, measure(line));
    return SIZE{widest, static_cast<LONG>(lines.size()) * lineHeight};
}

}  // namespace winsys
