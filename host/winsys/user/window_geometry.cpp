// Where windows are: rectangles in screen and client coordinates, the
// frame that a style gives, and the part of a window that drawing reaches.

#include "window_manager.h"

#include "../backend.h"
#include "../gdi/pixels.h"

#include <algorithm>

namespace winsys {

// Only the strongest frame counts: a thick frame wins over a dialog frame, which wins over a plain
// border. The caption needs both WS_CAPTION bits. WS_OVERLAPPEDWINDOW gives frame 4 and caption
// 19, so insets of 4 on the left, right and bottom and 23 on top.
RECT FrameInsets(DWORD style, DWORD exStyle)
{
    LONG frame = 0;
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    LONG caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
    return RECT{frame, frame + caption, frame, frame};
}

DrawArea WindowDrawArea(HWND handle)
{
    DrawArea area = {};
    if (handle == DESKTOP_WINDOW || handle == nullptr) {
        // The screen's context has its origin where the screen's
        // coordinates have theirs, and reaches every monitor.
        area.visible = ScreenRect();
        area.client = RECT{0, 0, area.visible.right, area.visible.bottom};
        return area;
    }
    Window* window = FindLiveWindow(handle);
    if (!window) return area;
    // The client area is computed even for a hidden window, since callers need its position either
    // way.
    POINT origin = {0, 0};
    ClientToScreen(handle, &origin);
    RECT client;
    GetClientRect(handle, &client);
    area.client = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    // Hidden: visible stays the zeroed, empty rectangle, so drawing reaches nothing.
    if (!IsShown(*window)) return area;
    area.visible = Intersection(area.client, ScreenRect());
    // Each ancestor's own draw area, computed in turn, trims the visible part to that ancestor's
    // client area in screen coordinates.
    for (HWND up = window->parent; up; up = FindLiveWindow(up)->parent)
        area.visible = Intersection(area.visible, WindowDrawArea(up).client);
    return area;
}

}  // namespace winsys

using winsys::FindLiveWindow;
using winsys::Window;

BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    if (handle == winsys::DESKTOP_WINDOW) {
        *rect = winsys::ScreenRect();
        return TRUE;
    }
    Window* window = FindLiveWindow(handle);
    if (!window || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = window->rect;
    return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect)
{
    RECT outer;
    if (!GetWindowRect(handle, &outer)) return FALSE;
    Window* window = FindLiveWindow(handle);
    // The client rectangle starts at (0, 0): a 200 by 100 window with insets 4, 23, 4, 4 gives 192
    // by 73, and a window smaller than its frame gives 0 rather than a negative size. The desktop
    // has no insets.
    RECT insets = window ? winsys::FrameInsets(window->style, window->exStyle) : RECT{0, 0, 0, 0};
    *rect = RECT{0, 0, std::max(0, winsys::Width(outer) - insets.left - insets.right),
                 std::max(0, winsys::Height(outer) - insets.top - insets.bottom)};
    return TRUE;
}

BOOL ClientToScreen(HWND handle, LPPOINT point)
{
    RECT outer;
    if (!GetWindowRect(handle, &outer)) return FALSE;
    Window* window = FindLiveWindow(handle);
    // The client origin in screen terms is the outer corner plus the left and top insets.
    RECT insets = window ? winsys::FrameInsets(window->style, window->exStyle) : RECT{0, 0, 0, 0};
    point->x += outer.left + insets.left;
    point->y += outer.top + insets.top;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, LPPOINT point)
{
    POINT origin = {0, 0};
    if (!ClientToScreen(handle, &origin)) return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT fromOrigin = {0, 0}, toOrigin = {0, 0};
    // A null handle means the screen; a handle that GetWindowRect rejects also leaves its origin
    // at (0, 0).
    if (from) ClientToScreen(from, &fromOrigin);
    if (to) ClientToScreen(to, &toOrigin);
    const LONG dx = fromOrigin.x - toOrigin.x, dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // MAKELONG keeps only the low 16 bits of each offset.
    return MAKELONG(dx, dy);
}

BOOL IntersectRect(LPRECT result, const RECT* a, const RECT* b)
{
    *result = winsys::Intersection(*a, *b);
    return !winsys::IsEmpty(*result);
}

BOOL UnionRect(LPRECT result, const RECT* a, const RECT* b)
{
    if (IsRectEmpty(a)) *result = *b;
    else if (IsRectEmpty(b)) *result = *a;
    else
        *result = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                       std::max(a->bottom, b->bottom)};
    // An empty result is zeroed and reported as FALSE.
    if (!IsRectEmpty(result)) return TRUE;
    *result = RECT{0, 0, 0, 0};
    return FALSE;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL IsRectEmpty(const RECT* rect) { return winsys::IsEmpty(*rect); }

BOOL PtInRect(const RECT* rect, POINT point)
{
    // Right and bottom edges lie outside: the point (10, 0) is not in {0, 0, 10, 10}.
    return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    // Monitors() lists the primary first, so these give the primary monitor's size, while the
    // virtual-screen metrics cover every monitor.
    case SM_CXSCREEN: return winsys::Width(winsys::Monitors().front());
    case SM_CYSCREEN: return winsys::Height(winsys::Monitors().front());
    case SM_XVIRTUALSCREEN: return winsys::ScreenRect().left;
    case SM_YVIRTUALSCREEN: return winsys::ScreenRect().top;
    case SM_CXVIRTUALSCREEN: return winsys::Width(winsys::ScreenRect());
    case SM_CYVIRTUALSCREEN: return winsys::Height(winsys::ScreenRect());
    case SM_CMONITORS: return static_cast<int>(winsys::Monitors().size());
    // The classic look's frame sizes.
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    // FrameInsets reads these, so changing them changes every client rectangle.
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CYCAPTION: return 19;
    // Any other index gives 0.
    default: return 0;
    }
}
