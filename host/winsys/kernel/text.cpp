// Text services of the kernel and user libraries.

#include "../winsys.h"
#include "ansi_text.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <strings.h>

int wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    // Windows never writes more than 1024 bytes here.
    constexpr size_t LARGEST_OUTPUT = 1024;
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(buffer, LARGEST_OUTPUT, format, arguments);
    va_end(arguments);
    if (length < 0) return 0;
    return length < static_cast<int>(LARGEST_OUTPUT) ? length : static_cast<int>(LARGEST_OUTPUT) - 1;
}

LPSTR lstrcpyA(LPSTR target, LPCSTR source) { return std::strcpy(target, source); }

LPSTR lstrcatA(LPSTR target, LPCSTR source) { return std::strcat(target, source); }

int lstrlenA(LPCSTR text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

LPWSTR lstrcpyW(LPWSTR target, LPCWSTR source) { return std::wcscpy(target, source); }

LPWSTR lstrcatW(LPWSTR target, LPCWSTR source) { return std::wcscat(target, source); }

int lstrlenW(LPCWSTR text) { return text ? static_cast<int>(std::wcslen(text)) : 0; }

int lstrcmpiA(LPCSTR a, LPCSTR b) { return strcasecmp(a, b) < 0 ? -1 : strcasecmp(a, b) > 0 ? 1 : 0; }

// Lead bytes of code page 932 (Shift JIS).
LPSTR CharNextA(LPCSTR text)
{
    const auto byte = static_cast<unsigned char>(*text);
    if (byte == 0) return const_cast<LPSTR>(text);
    return const_cast<LPSTR>(text + (winsys::IsLeadByte(byte) && text[1] ? 2 : 1));
}
