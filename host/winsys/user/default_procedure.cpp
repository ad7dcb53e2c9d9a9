// Windows' default window procedure, and painting.

#include "window_manager.h"

#include <algorithm>
#include <cstring>

namespace winsys {
namespace {

// Copies at most size-1 characters and always ends them with a terminator, returning the number
// copied without it: a title "Hello" with size 4 gives "Hel" and 3.
LRESULT CopyTitle(const Window& window, WPARAM size, LPSTR buffer)
{
    // A zero size returns before size-1 is computed, which would wrap around in size_t and let the
    // copy run past the buffer.
    if (!buffer || size == 0) return 0;
    const size_t length = std::min(window.title.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, window.title.data(), length);
    buffer[length] = '\0';
    return static_cast<LRESULT>(length);
}

// lParam holds screen coordinates. Points outside the window's rectangle give HTNOWHERE. Points
// inside the client area give HTCLIENT. Points above it (negative client y) give HTCAPTION.
LRESULT HitTest(HWND window, LPARAM lParam)
{
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT outer;
    GetWindowRect(window, &outer);
    if (point.x < outer.left || point.x >= outer.right || point.y < outer.top || point.y >= outer.bottom)
        return HTNOWHERE;
    ScreenToClient(window, &point);
    RECT client;
    GetClientRect(window, &client);
    if (point.x >= 0 && point.y >= 0 && point.x < client.right && point.y < client.bottom) return HTCLIENT;
    // The left, right and bottom frame parts all report HTNOWHERE, so no point is ever reported as
    // a border.
    return point.y < 0 ? HTCAPTION : HTNOWHERE;
}

// A child's parent may set the pointer's shape first; a class without a
// cursor leaves the shape as it is.
LRESULT SetClassCursor(const Window& window, WPARAM wParam, LPARAM lParam)
{
    // A nonzero answer from the parent ends the handling, so the parent's choice wins over this
    // window's class cursor.
    if (window.parent && SendMessageA(window.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    if (LOWORD(lParam) == HTCLIENT && window.windowClass->cursor) {
        SetCursor(window.windowClass->cursor);
        return TRUE;
    }
    return FALSE;
}

// Returns 0 when the class has no brush, so BeginPaint reports fErase and the painter knows the
// background was left alone.
LRESULT EraseWithClassBrush(const Window& window, HDC dc)
{
    HBRUSH brush = window.windowClass->background;
    if (!brush) return 0;
    RECT client;
    GetClientRect(window.handle, &client);
    FillRect(dc, &client, brush);
    return 1;
}

}  // namespace
}  // namespace winsys

using winsys::FindLiveWindow;
using winsys::Window;

// A handle that names no live window gets 0 for every message.
LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return 0;
    switch (message) {
    // Returning TRUE lets window creation go on, as Windows' default does.
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The BeginPaint/EndPaint pair clears needsPaint, so a window that leaves WM_PAINT to this
        // procedure stops counting as needing a paint.
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return winsys::EraseWithClassBrush(*window, reinterpret_cast<HDC>(wParam));
    case WM_SETTEXT:
        // A null string sets an empty title.
        window->title = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        return TRUE;
    case WM_GETTEXT:
        return winsys::CopyTitle(*window, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window->title.size());
    case WM_SETCURSOR:
        return winsys::SetClassCursor(*window, wParam, lParam);
    case WM_NCHITTEST:
        return winsys::HitTest(handle, lParam);
    case WM_NCACTIVATE:
        return TRUE;
    case WM_ACTIVATE:
        // Focus moves to the activated window only when it is not already on one of its children,
        // so a child keeps its focus across activation.
        if (LOWORD(wParam) != WA_INACTIVE && !IsChild(handle, GetFocus())) SetFocus(handle);
        return 0;
    case WM_MOUSEACTIVATE:
        return 1;  // MA_ACTIVATE
    case WM_SYSCOMMAND:
        // The low four bits of a system command are used by Windows internally, so they are masked
        // off before comparing with SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(handle, WM_CLOSE, 0, 0);
        return 0;
    case WM_CONTEXTMENU:
    case WM_HELP:
        // A child passes the message to its parent, whose default procedure forwards it again if
        // it is a child too; a top-level window drops it.
        if (window->style & WS_CHILD) SendMessageA(window->parent, message, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}

// Forwards every message unchanged to the narrow procedure.
LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(handle, message, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null procedure gives 0 without a call.
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint)
{
    Window* window = FindLiveWindow(handle);
    if (!window || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    paint->hdc = GetDC(handle);
    // The paint rectangle is always the whole client area, whatever was invalidated.
    GetClientRect(handle, &paint->rcPaint);
    window->needsPaint = false;
    if (window->needsErase) {
        window->needsErase = false;
        // fErase is set when the erase handler returned 0, meaning it painted nothing and the
        // painter must erase itself.
        paint->fErase = !SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0);
    }
    return paint->hdc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    if (paint && paint->hdc) ReleaseDC(handle, paint->hdc);
    return TRUE;
}

// The rectangle is ignored, so the whole window becomes invalid.
BOOL InvalidateRect(HWND handle, const RECT*, BOOL erase)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return FALSE;
    window->needsPaint = true;
    // The erase request is sticky: once asked for, it stays until BeginPaint or ValidateRect
    // clears it.
    window->needsErase = window->needsErase || erase;
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT*)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return FALSE;
    window->needsPaint = window->needsErase = false;
    return TRUE;
}

BOOL UpdateWindow(HWND handle)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return FALSE;
    // WM_PAINT is sent synchronously, and only while a paint is pending.
    if (window->needsPaint) SendMessageA(handle, WM_PAINT, 0, 0);
    return TRUE;
}

// The erase argument is ignored. The rectangle is the whole client area while a paint is pending,
// else empty, and the result says whether one is pending.
BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return FALSE;
    if (rect) {
        if (window->needsPaint)
            GetClientRect(handle, rect);
        else
            *rect = RECT{0, 0, 0, 0};
    }
    return window->needsPaint;
}
