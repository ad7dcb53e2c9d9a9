// Window classes: registered per module, found by name without regard to
// case.

#include "window_manager.h"

#include "../kernel/ansi_text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>

namespace winsys {
namespace {

// Each class sits behind a unique_ptr, so its address stays put as the list grows; windows hold
// raw pointers to their class.
std::vector<std::unique_ptr<WindowClass>> classes;

}  // namespace

// First match in registration order; a name may be registered once per module, so with anyInstance
// the earliest registered module's class wins.
WindowClass* FindWindowClass(LPCSTR name, HINSTANCE instance, bool anyInstance)
{
    for (auto& windowClass : classes) {
        if (strcasecmp(windowClass->name.c_str(), name) != 0) continue;
        if (anyInstance || windowClass->instance == instance) return windowClass.get();
    }
    return nullptr;
}

}  // namespace winsys

using winsys::FindLiveWindow;
using winsys::Window;
using winsys::WindowClass;

ATOM RegisterClassA(const WNDCLASSA* description)
{
    if (!description || !description->lpszClassName || !description->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Duplicates are checked per module only: another module may register the same name.
    if (winsys::FindWindowClass(description->lpszClassName, description->hInstance, false)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->name = description->lpszClassName;
    windowClass->style = description->style;
    windowClass->procedure = description->lpfnWndProc;
    windowClass->windowExtraBytes = description->cbWndExtra;
    windowClass->instance = description->hInstance;
    windowClass->icon = description->hIcon;
    windowClass->cursor = description->hCursor;
    windowClass->background = description->hbrBackground;
    windowClass->wide = false;
    winsys::classes.push_back(std::move(windowClass));
    // An atom of its own per class: only its being non-zero is relied on.
    return static_cast<ATOM>(0xC000 + winsys::classes.size());
}

ATOM RegisterClassW(const WNDCLASSW* description)
{
    if (!description) return 0;
    // The narrow name lives in name until RegisterClassA has copied it into the class's string;
    // the menu name is dropped.
    std::string name = winsys::AnsiOfWide(description->lpszClassName);
    WNDCLASSA narrow = {description->style, description->lpfnWndProc, description->cbClsExtra,
                        description->cbWndExtra, description->hInstance, description->hIcon,
                        description->hCursor, description->hbrBackground, nullptr, name.c_str()};
    ATOM atom = RegisterClassA(&narrow);
    // RegisterClassA pushes the new class last on success, so back() is the one just made.
    if (atom) winsys::classes.back()->wide = true;
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    WindowClass* windowClass = className ? winsys::FindWindowClass(className, instance, false) : nullptr;
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Every window points at its class, windows still being destroyed included, so a class in use
    // cannot be erased.
    if (winsys::AnyWindowOfClass(windowClass)) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& all = winsys::classes;
    // The class came from this list, so find_if always finds it.
    all.erase(std::find_if(all.begin(), all.end(), [&](auto& entry) { return entry.get() == windowClass; }));
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* description)
{
    const WindowClass* windowClass = className ? winsys::FindWindowClass(className, instance, false) : nullptr;
    // A null output fails the same way as an unknown class. The class name given back is the
    // caller's own pointer, not the stored name, and the class extra bytes are reported as 0.
    if (!windowClass || !description) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *description = WNDCLASSA{windowClass->style, windowClass->procedure, 0, windowClass->windowExtraBytes,
                             windowClass->instance, windowClass->icon, windowClass->cursor,
                             windowClass->background, nullptr, className};
    return TRUE;
}

int GetClassNameA(HWND handle, LPSTR buffer, int size)
{
    Window* window = FindLiveWindow(handle);
    if (!window || !buffer || size <= 0) return 0;
    // Truncates to size - 1 characters and always terminates: size 5 and class Button give Butt
    // and return 4.
    std::string name = window->windowClass->name.substr(0, static_cast<size_t>(size - 1));
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return static_cast<int>(name.size());
}

// A dead handle or an index not listed gives 0, with no error set.
ULONG_PTR GetClassLongPtrA(HWND handle, int index)
{
    const Window* window = FindLiveWindow(handle);
    if (!window) return 0;
    const WindowClass& windowClass = *window->windowClass;
    switch (index) {
    case GCL_STYLE: return windowClass.style;
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(windowClass.icon);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(windowClass.cursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(windowClass.background);
    default: return 0;
    }
}
