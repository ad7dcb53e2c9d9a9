// The layer's texts are in the ANSI code page of the saver's resources
// (932, Shift JIS); fonts and window managers take UTF-8. These convert
// between the two and lay text out in lines, for every backend.
#pragma once

#include "../winsys.h"

#include <functional>
#include <string>
#include <vector>

namespace winsys {

// Whether a byte of code page 932 starts a double-byte character.
bool IsLeadByte(unsigned char byte);

// What a code page cannot hold becomes '?', as Windows converts.
std::string Utf8OfAnsi(const std::string& ansi);
std::string AnsiOfUtf8(const std::string& utf8);

// The wide calls' texts (UTF-32 here); a code point that is no character,
// or a damaged UTF-8 sequence, becomes '?'.
std::string Utf8OfWide(const std::wstring& wide);
std::wstring WideOfUtf8(const std::string& utf8);
std::string AnsiOfWide(LPCWSTR wide);

// The extent of a text in a font of fixed cells: a half-width character
// (one byte of code page 932) is one cell wide, any other character two;
// each line ('\n' separates them) is one cell high.
SIZE FixedTextExtent(const std::string& utf8, SIZE cell);

// The dialogs' font as Wine gives it in a Japanese locale (template 2003
// asks for "System", 10 points): a half-width character is 7 pixels wide,
// a line 17 high; the cell of texts measured without a font.
constexpr SIZE DIALOG_TEXT_CELL = {7, 17};

// The text's lines: cut at each '\n' and, with `wrap`, before a word that
// would go past `width` (a word being a run without blanks, or a single
// character of a script without blanks, such as Japanese). `measure` gives
// the width of a piece of one line.
std::vector<std::string> BreakLines(const std::string& utf8, LONG width, bool wrap,
                                    const std::function<LONG(const std::string&)>& measure);

}  // namespace winsys
