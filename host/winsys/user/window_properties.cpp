// What a window holds: its text, its styles and the values kept with it.

#include "window_manager.h"

#include <cstring>

namespace winsys {
namespace {

// Maps the two indices kept as LONG_PTR members of the window to those members; any other index
// gives null, so callers go on to the extra bytes.
LONG_PTR* Field(Window& window, int index)
{
    switch (index) {
    case GWLP_USERDATA: return &window.userData;
    case GWLP_ID: return &window.id;
    default: return nullptr;
    }
}

}  // namespace
}  // namespace winsys

using winsys::FindLiveWindow;
using winsys::Window;

// The text goes through WM_SETTEXT, so the window procedure decides what is stored; a dead handle
// fails before any message is sent.
BOOL SetWindowTextA(HWND handle, LPCSTR text)
{
    if (!FindLiveWindow(handle)) return FALSE;
    return SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowTextA(HWND handle, LPSTR buffer, int size)
{
    if (!FindLiveWindow(handle) || !buffer || size <= 0) return 0;
    // The buffer size travels in WPARAM, and the count the window procedure returns is the result.
    return static_cast<int>(SendMessageA(handle, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND handle)
{
    return FindLiveWindow(handle) ? static_cast<int>(SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND handle, int index)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG>(window->exStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
    // A window with a parent reports it; otherwise its owner, which may be null.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    }
    if (LONG_PTR* field = winsys::Field(*window, index)) return *field;
    // Other indices are byte offsets into the extra bytes, tested for sign before the size_t cast.
    // With 16 extra bytes and an 8-byte LONG_PTR, index 8 reads the last value and index 9 returns
    // 0.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > window->extraBytes.size()) return 0;
    LONG_PTR value;
    std::memcpy(&value, window->extraBytes.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return 0;
    // The old value is read before any field changes, so each branch that stores returns what was
    // there before.
    const LONG_PTR previous = GetWindowLongPtrA(handle, index);
    switch (index) {
    case GWL_STYLE: window->style = static_cast<DWORD>(value); return previous;
    case GWL_EXSTYLE: window->exStyle = static_cast<DWORD>(value); return previous;
    case GWLP_WNDPROC: window->procedure = reinterpret_cast<WNDPROC>(value); return previous;
    }
    if (LONG_PTR* field = winsys::Field(*window, index)) {
        *field = value;
        return previous;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > window->extraBytes.size()) return 0;
    std::memcpy(window->extraBytes.data() + index, &value, sizeof value);
    return previous;
}

LONG GetWindowLongA(HWND handle, int index) { return static_cast<LONG>(GetWindowLongPtrA(handle, index)); }

LONG SetWindowLongA(HWND handle, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrA(handle, index, value));
}
