#include "ansi_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace winsys {
namespace {

// The length of the UTF-8 sequence that starts with this byte (1 for a
// stray continuation byte, so that every byte is passed once).
size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// A UTF-8 character that cannot be converted: its lead byte and the
// continuation bytes that follow it, as many as the lead byte announces.
size_t DamagedLength(const char* text, size_t left)
{
    const size_t announced = std::min(SequenceLength(static_cast<unsigned char>(*text)), left);
    size_t length = 1;
    while (length < announced && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
    return length;
}

// Converts what it can; a character that the target cannot hold, or a
// damaged one, becomes '?' and the conversion goes on after it (a whole
// UTF-8 sequence, or one byte of code page 932).
std::string Convert(const char* to, const char* from, const std::string& text, bool fromUtf8)
{
    // Both keep ASCII as it is: a plain text (a class name, a file name)
    // needs no converter, whose tables would stay in memory once loaded.
    if (std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
        return text;
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out;
    char buffer[256];
    char* input = const_cast<char*>(text.data());
    size_t inputLeft = text.size();
    while (inputLeft > 0) {
        char* output = buffer;
        size_t outputLeft = sizeof buffer;
        const size_t done = iconv(converter, &input, &inputLeft, &output, &outputLeft);
        out.append(buffer, output);
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            out += '?';
            const size_t skipped = fromUtf8 ? DamagedLength(input, inputLeft) : 1;
            input += skipped;
            inputLeft -= skipped;
        }
    }
    iconv_close(converter);
    return out;
}

uint32_t CodePoint(const std::string& text, size_t at, size_t length)
{
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(text[at + i])); };
    switch (length) {
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    case 4: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    default: return byte(0);
    }
}

// One byte in code page 932: ASCII and the half-width katakana.
bool IsHalfWidth(uint32_t codePoint) { return codePoint < 0x80 || (codePoint >= 0xFF61 && codePoint <= 0xFF9F); }

// The text cut into characters, each one UTF-8 sequence.
std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> characters;
    for (size_t at = 0; at < text.size();) {
        const size_t length = std::min(SequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
        characters.push_back(text.substr(at, length));
        at += length;
    }
    return characters;
}

// Where a wrapped line may end: after a blank, or around a character that
// is not half-width (Japanese has no blanks between words).
bool MayBreakBetween(const std::string& before, const std::string& after)
{
    if (before == " ") return true;
    const uint32_t left = CodePoint(before, 0, before.size()), right = CodePoint(after, 0, after.size());
    return !IsHalfWidth(left) || !IsHalfWidth(right);
}

std::string Join(const std::vector<std::string>& characters, size_t from, size_t to)
{
    std::string text;
    for (size_t i = from; i < to; ++i) text += characters[i];
    return text;
}

// Trailing blanks of a wrapped line are not drawn.
std::string WithoutTrailingBlanks(std::string line)
{
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

void WrapParagraph(const std::string& paragraph, LONG width,
                   const std::function<LONG(const std::string&)>& measure, std::vector<std::string>& lines)
{
    const std::vector<std::string> characters = Characters(paragraph);
    size_t start = 0;
    while (start < characters.size()) {
        size_t end = start + 1, lastBreak = 0;
        while (end < characters.size() && measure(Join(characters, start, end + 1)) <= width) {
            if (MayBreakBetween(characters[end - 1], characters[end])) lastBreak = end;
            ++end;
        }
        if (end < characters.size() && MayBreakBetween(characters[end - 1], characters[end])) lastBreak = end;
        if (end < characters.size() && lastBreak > start) end = lastBreak;
        lines.push_back(WithoutTrailingBlanks(Join(characters, start, end)));
        start = end;
        while (start < characters.size() && characters[start] == " ") ++start;
    }
    if (characters.empty()) lines.push_back(std::string());
}

}  // namespace

bool IsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

std::string Utf8OfAnsi(const std::string& ansi) { return Convert("UTF-8", "CP932", ansi, false); }

std::string AnsiOfUtf8(const std::string& utf8) { return Convert("CP932", "UTF-8", utf8, true); }

std::string Utf8OfWide(const std::wstring& wide)
{
    std::string utf8;
    for (const wchar_t character : wide) {
        const auto code = static_cast<uint32_t>(character);
        const auto byte = [&](uint32_t value) { utf8 += static_cast<char>(value); };
        if (code < 0x80) {
            byte(code);
        } else if (code < 0x800) {
            byte(0xC0 | code >> 6);
            byte(0x80 | (code & 0x3F));
        } else if (code < 0x10000 && (code < 0xD800 || code > 0xDFFF)) {
            byte(0xE0 | code >> 12);
            byte(0x80 | (code >> 6 & 0x3F));
            byte(0x80 | (code & 0x3F));
        } else if (code >= 0x10000 && code < 0x110000) {
            byte(0xF0 | code >> 18);
            byte(0x80 | (code >> 12 & 0x3F));
            byte(0x80 | (code >> 6 & 0x3F));
            byte(0x80 | (code & 0x3F));
        } else {
            utf8 += '?';
        }
    }
    return utf8;
}

std::wstring WideOfUtf8(const std::string& utf8)
{
    std::wstring wide;
    for (size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const size_t length = SequenceLength(lead);
        const size_t whole = DamagedLength(utf8.data() + at, utf8.size() - at);
        const bool valid = whole == length && (length > 1 || lead < 0x80);
        wide += valid ? static_cast<wchar_t>(CodePoint(utf8, at, length)) : L'?';
        at += whole;
    }
    return wide;
}

std::string AnsiOfWide(LPCWSTR wide) { return wide ? AnsiOfUtf8(Utf8OfWide(wide)) : std::string(); }

SIZE FixedTextExtent(const std::string& utf8, SIZE cell)
{
    LONG lines = 1, widest = 0, cells = 0;
    for (size_t at = 0; at < utf8.size();) {
        const size_t length = std::min(SequenceLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
        const uint32_t codePoint = CodePoint(utf8, at, length);
        at += length;
        if (codePoint == '\n') {
            ++lines;
            cells = 0;
        } else if (codePoint != '\r') {
            cells += IsHalfWidth(codePoint) ? 1 : 2;
            widest = std::max(widest, cells);
        }
    }
    return SIZE{widest * cell.cx, lines * cell.cy};
}

std::vector<std::string> BreakLines(const std::string& utf8, LONG width, bool wrap,
                                    const std::function<LONG(const std::string&)>& measure)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = utf8.find('\n', start);
        std::string paragraph = utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (wrap)
            WrapParagraph(paragraph, width, measure, lines);
        else
            lines.push_back(paragraph);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace winsys
