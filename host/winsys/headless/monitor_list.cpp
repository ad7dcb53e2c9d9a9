/*
 * Parses monitor lists with readers that each advance a shared text cursor. The list is built
 * aside and handed over only after the whole text and the combined bounds pass.
 */
#include "monitor_list.h"

#include "../gdi/pixels.h"

#include <cerrno>
#include <cstdlib>

namespace winsys {
namespace {

// A decimal number at `text`, sign allowed, within the screen's reach;
// `text` moves past it.
bool ReadNumber(const char*& text, LONG& value)
{
    // strtol would skip spaces and take '+', so the first character must be a digit or '-'.
    if (!(*text >= '0' && *text <= '9') && *text != '-') return false;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (end == text || errno != 0 || number < -LARGEST_SCREEN_SIDE || number > LARGEST_SCREEN_SIDE) return false;
    value = static_cast<LONG>(number);
    text = end;
    return true;
}

bool Expect(const char*& text, char c)
{
    if (*text != c) return false;
    ++text;
    return true;
}

bool ReadMonitor(const char*& text, RECT& monitor)
{
    LONG width = 0, height = 0, x = 0, y = 0;
    if (!ReadNumber(text, width) || !Expect(text, 'x') || !ReadNumber(text, height)) return false;
    // A position is read only when '+' follows: "1280x1024+-1280+0" gives {-1280, 0, 0, 1024}.
    if (*text == '+' && !(Expect(text, '+') && ReadNumber(text, x) && Expect(text, '+') && ReadNumber(text, y)))
        return false;
    // Negative sizes pass ReadNumber, so they are refused here.
    if (width <= 0 || height <= 0) return false;
    monitor = RECT{x, y, x + width, y + height};
    return true;
}

}  // namespace

bool ParseMonitorList(const char* text, std::vector<RECT>& monitors)
{
    std::vector<RECT> parsed;
    do {
        RECT monitor;
        if (!ReadMonitor(text, monitor)) return false;
        parsed.push_back(monitor);
    } while (Expect(text, ','));
    if (*text != '\0') return false;
    const RECT bounds = BoundingRect(parsed);
    // Each monitor may fit while their union does not: 8192x10 and 8192x10+8193+0 span 16385.
    if (bounds.right - bounds.left > LARGEST_SCREEN_SIDE || bounds.bottom - bounds.top > LARGEST_SCREEN_SIDE)
        return false;
    monitors = std::move(parsed);
    return true;
}

}  // namespace winsys
