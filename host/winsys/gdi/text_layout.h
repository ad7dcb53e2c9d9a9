// Where DrawText puts a text's lines in its area, for every backend that
// draws glyphs itself or through a library: the backends differ only in how
// wide a piece of text is and how high a line is in their font. Also the
// font that dialogs ask for, which each of them opens its own way.
#pragma once

#include "../backend.h"

#include <functional>
#include <string>
#include <vector>

namespace winsys {

// 10 points at 96 dots an inch rounds to this em in Wine's dialogs: half-
// width characters 7 pixels wide.
constexpr double DIALOG_FONT_PIXELS = 14.0;
// The first choices (VL Gothic has monospaced half-width characters, as
// Wine's dialogs show them here), then fontconfig's own for Japanese.
constexpr const char* DIALOG_FONT_FAMILIES[] = {"VL Gothic", "VL PGothic"};
constexpr char DIALOG_FONT_FALLBACK[] = "sans-serif:lang=ja";
// A kana that a font with Japanese glyphs has (hiragana A).
constexpr uint32_t DIALOG_FONT_PROBE = 0x3042;

// The width of a piece of one line, in pixels.
using LineMeasure = std::function<LONG(const std::string&)>;

struct PlacedLine {
    std::string text;
    LONG left;  // where the pen starts
    LONG top;   // the line's top; its baseline is the font's ascent below
};

// The lines of `utf8` as DrawTextA places them in `area` by `format` (the
// TEXT_ flags): from the area's top, each cut at '\n' and, with
// TEXT_WORD_BREAK, before a word that would go past the area's right edge;
// or, with TEXT_SINGLE_LINE, the whole text on one line, centred in the
// area's height with TEXT_VERTICAL_CENTRE. TEXT_CENTRE centres each line
// in the area's width. Lines that start at or below the area's bottom are
// left out; what is left still needs clipping to the area. Nothing for an
// empty text or an empty area.
std::vector<PlacedLine> PlaceLines(const std::string& utf8, const RECT& area, UINT format, LONG lineHeight,
                                   const LineMeasure& measure);

// The text's extent: its widest line, and its lines' height ('\n'
// separates lines; an empty text is one empty line).
SIZE TextExtent(const std::string& utf8, LONG lineHeight, const LineMeasure& measure);

}  // namespace winsys
