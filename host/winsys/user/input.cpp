// Keys, buttons and the pointer, as the window messages Windows makes of
// them; and the pointer's shape.

#include "input.h"

#include "activation.h"
#include "../backend.h"
#include "message_queue.h"
#include "window_manager.h"

#include <algorithm>
#include <vector>

namespace winsys {
namespace {

constexpr int KEY_COUNT = 256;
// The one shape the layer has: every cursor is the arrow.
const HCURSOR ARROW = reinterpret_cast<HCURSOR>(0x10011);

// Indexed by virtual key: key presses and the mouse buttons (slots 1, 2 and 4) share the table, so
// GetKeyState sees both.
bool keysDown[KEY_COUNT];
HCURSOR currentCursor = ARROW;
int cursorShowCount = 0;

// Bits 0-15 hold the repeat count 1, bit 29 is set while Alt is down, and a release sets bits 30
// and 31; releasing 'A' with Alt held gives 0xE0000001.
LPARAM KeyParam(UINT virtualKey, bool down)
{
    LPARAM param = 1;  // one press, no repeat
    if (keysDown[VK_MENU]) param |= 1 << 29;
    if (!down) param |= static_cast<LPARAM>(0xC0000000u);
    return param;
}

WPARAM ButtonsDown()
{
    WPARAM buttons = 0;
    // Each MK_ flag comes from its button's slot in keysDown, which DeliverButton updates before
    // it posts.
    if (keysDown[1]) buttons |= MK_LBUTTON;
    if (keysDown[2]) buttons |= MK_RBUTTON;
    if (keysDown[4]) buttons |= MK_MBUTTON;
    return buttons;
}

// The virtual keys of the buttons: VK_LBUTTON, VK_RBUTTON, VK_MBUTTON.
int ButtonKey(UINT button)
{
    // Only the down message picks the key; any other value falls to the left button's slot.
    switch (button) {
    case WM_RBUTTONDOWN: return 2;
    case WM_MBUTTONDOWN: return 4;
    default: return 1;
    }
}

bool Contains(const RECT& rect, POINT point)
{
    // The right and bottom edges lie outside: a window spanning 0..100 does not take x = 100.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool TakesPointer(HWND window, POINT point)
{
    RECT rect;
    GetWindowRect(window, &rect);
    if (!IsWindowVisible(window) || !Contains(rect, point)) return false;
    // A window that answers HTTRANSPARENT lets the point pass on to the next window in the
    // caller's walk.
    return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) != HTTRANSPARENT;
}

HWND DeepestChildAt(HWND window, POINT point)
{
    // Children are tried in GW_CHILD then GW_HWNDNEXT order, and the first that takes the point is
    // searched in turn; if none takes it, the window itself is the target.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (TakesPointer(child, point)) return DeepestChildAt(child, point);
    return window;
}

LPARAM ClientPoint(HWND window, POINT point)
{
    ScreenToClient(window, &point);
    return MAKELPARAM(point.x, point.y);
}

HWND PointerTarget(POINT at)
{
    HWND capture = GetCapture();
    // A captured pointer goes to the capturing window wherever the pointer is, whether or not that
    // window is enabled.
    if (capture) return capture;
    HWND window = WindowAtPoint(at);
    // Over a disabled window the result is null, and the caller drops the input.
    return window && IsWindowEnabled(window) ? window : nullptr;
}

}  // namespace

HWND WindowAtPoint(POINT point)
{
    // The top-level windows are listed before any is hit-tested, because WM_NCHITTEST runs window
    // procedures while the walk would still be following GW_HWNDNEXT.
    std::vector<HWND> topLevel;
    for (HWND window = FindWindowExA(nullptr, nullptr, nullptr, nullptr); window;
         window = GetWindow(window, GW_HWNDNEXT))
        topLevel.push_back(window);
    for (HWND window : topLevel)
        if (TakesPointer(window, point)) return DeepestChildAt(window, point);
    return nullptr;
}

void DeliverKey(UINT virtualKey, bool down)
{
    // This is worked out before keysDown changes, so pressing Alt itself gives WM_SYSKEYDOWN and
    // releasing it gives WM_SYSKEYUP.
    const bool systemKey = keysDown[VK_MENU] || virtualKey == VK_MENU;
    keysDown[virtualKey & 0xFF] = down;
    // The key state is recorded even when no window has the focus or is active; in that case the
    // message is dropped.
    HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
    if (!target) return;
    UINT message = down ? (systemKey ? WM_SYSKEYDOWN : WM_KEYDOWN) : (systemKey ? WM_SYSKEYUP : WM_KEYUP);
    PostInputMessage(target, message, virtualKey, KeyParam(virtualKey, down));
}

void DeliverButton(UINT button, bool down)
{
    // The state changes before ButtonsDown is read, so a press reports its own button and a
    // release no longer does.
    keysDown[ButtonKey(button)] = down;
    const POINT at = TheBackend().CursorPosition();
    HWND target = PointerTarget(at);
    if (!target) return;
    HWND root = GetAncestor(target, GA_ROOT);
    // A press on an inactive top-level window activates it before the button message is queued.
    if (down && root != GetActiveWindow()) Activate(root);
    // Each up message is its down message plus one: WM_LBUTTONDOWN + 1 is WM_LBUTTONUP.
    PostInputMessage(target, down ? button : button + 1, ButtonsDown(), ClientPoint(target, at));
}

void DeliverPointerMotion(POINT to)
{
    HWND target = PointerTarget(to);
    if (target) PostInputMessage(target, WM_MOUSEMOVE, ButtonsDown(), ClientPoint(target, to));
}

void DeliverFocusLoss() { Activate(nullptr); }

void ReportPointerPosition() { DeliverPointerMotion(TheBackend().CursorPosition()); }

}  // namespace winsys

// Only the down bit is reported (0x8000, a negative short); toggle states are not kept.
short GetKeyState(int key) { return winsys::keysDown[key & 0xFF] ? static_cast<short>(0x8000) : 0; }

HCURSOR LoadCursorA(HINSTANCE, LPCSTR) { return winsys::ARROW; }

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = winsys::currentCursor;
    winsys::currentCursor = cursor;
    // The backend hears only when the cursor goes from no shape to some shape or back; setting
    // ARROW over ARROW tells it nothing.
    if ((previous == nullptr) != (cursor == nullptr)) winsys::TheBackend().CursorShown(cursor != nullptr);
    return previous;
}

HCURSOR GetCursor() { return winsys::currentCursor; }

int ShowCursor(BOOL show) { return show ? ++winsys::cursorShowCount : --winsys::cursorShowCount; }

BOOL GetCursorPos(LPPOINT point)
{
    if (!point) return FALSE;
    *point = winsys::TheBackend().CursorPosition();
    return TRUE;
}

// Windows tells the window under the pointer that it moved.
BOOL SetCursorPos(int x, int y)
{
    RECT screen = winsys::ScreenRect();
    // The point is clamped into the virtual screen: on a screen 1920 wide starting at 0, x = 5000
    // becomes 1919.
    POINT to = {std::min(std::max(x, screen.left), screen.right - 1), std::min(std::max(y, screen.top), screen.bottom - 1)};
    POINT from = winsys::TheBackend().CursorPosition();
    winsys::TheBackend().MoveCursor(to);
    if (to.x != from.x || to.y != from.y) winsys::ReportPointerPosition();
    return TRUE;
}
