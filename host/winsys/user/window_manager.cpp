// The window tree: the Win32 calls that create, show, enable, move and
// destroy windows, and what a window leaves to repaint when it goes.

#include "window_manager.h"

#include "activation.h"
#include "../kernel/ansi_text.h"
#include "../backend.h"
#include "controls.h"
#include "input.h"
#include "message_queue.h"
#include "timers.h"

#include <algorithm>
#include <map>
#include <memory>

namespace winsys {
namespace {

// Handles are small numbers that are never reused, so that a stale one is
// recognisably dead, and that fit the 32 bits a command line carries.
constexpr uintptr_t FIRST_WINDOW_HANDLE = 0x10024;
// Handles step by 4 from one step past the desktop's own handle, and nextHandle only grows.
constexpr uintptr_t HANDLE_STEP = 4;
std::map<uintptr_t, std::unique_ptr<Window>> windows;
std::vector<HWND> topLevelWindows;  // top of the stacking order first
uintptr_t nextHandle = FIRST_WINDOW_HANDLE;

// Rectangles are in screen coordinates, so moving a window must shift every descendant by the same
// amount.
void OffsetTree(Window& window, LONG dx, LONG dy)
{
    window.rect.left += dx;
    window.rect.right += dx;
    window.rect.top += dy;
    window.rect.bottom += dy;
    for (HWND child : window.children) OffsetTree(*FindLiveWindow(child), dx, dy);
}

// Only sets flags; painting happens later, when WindowNeedingPaint reports the window.
void InvalidateTree(Window& window)
{
    window.needsPaint = window.needsErase = true;
    for (HWND child : window.children) InvalidateTree(*FindLiveWindow(child));
}

// What a window left uncovered shows again: the windows below it repaint,
// and the desktop shows where there are none.
void ExposeArea(const RECT& area, HWND except)
{
    // The desktop colour is filled at once, while the overlapping windows only get flags, so their
    // later painting covers the fill. The departing window is skipped.
    HDC screen = GetDC(nullptr);
    HBRUSH desktop = CreateSolidBrush(DESKTOP_COLOUR);
    FillRect(screen, &area, desktop);
    DeleteObject(desktop);
    ReleaseDC(nullptr, screen);
    for (HWND handle : topLevelWindows) {
        Window* window = FindLiveWindow(handle);
        RECT shared;
        if (handle != except && (window->style & WS_VISIBLE) && IntersectRect(&shared, &window->rect, &area))
            InvalidateTree(*window);
    }
}

// A hidden window uncovered nothing. For a child, the whole parent tree repaints, the child
// included while it is still linked; only a top-level window exposes the desktop and the windows
// beside it.
void ExposeUnder(Window& window)
{
    if (!IsShown(window)) return;
    if (Window* parent = FindLiveWindow(window.parent)) {
        InvalidateTree(*parent);
        return;
    }
    ExposeArea(window.rect, window.handle);
}

void Unlink(Window& window)
{
    std::vector<HWND>& siblings = window.parent ? FindLiveWindow(window.parent)->children : topLevelWindows;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
}

void DestroyTree(HWND handle);

// Collected first because DestroyTree unlinks from topLevelWindows, which the loop would otherwise
// walk while it changes; each is looked up again since destroying one may already have destroyed
// another.
void DestroyOwnedWindows(HWND owner)
{
    std::vector<HWND> owned;
    for (HWND handle : topLevelWindows)
        if (FindLiveWindow(handle)->owner == owner) owned.push_back(handle);
    for (HWND handle : owned)
        if (FindLiveWindow(handle)) DestroyTree(handle);
}

// WM_DESTROY goes to a window before its children, WM_NCDESTROY after them.
void DestroyTree(HWND handle)
{
    // Marked first so that DestroyWindow, called from a handler during this, refuses to start
    // over. Owned windows go before the window hears WM_DESTROY.
    Window* window = FindLiveWindow(handle);
    window->destroying = true;
    DestroyOwnedWindows(handle);
    SendMessageA(handle, WM_DESTROY, 0, 0);
    // A copy, because each child's Unlink removes it from this list.
    std::vector<HWND> children = window->children;
    for (HWND child : children)
        if (FindLiveWindow(child)) DestroyTree(child);
    SendMessageA(handle, WM_NCDESTROY, 0, 0);
    // The window stays findable through WM_NCDESTROY; only after it are its backend, state, timers
    // and queued messages dropped, then the Window is freed, after which window points at nothing.
    TheBackend().WindowDestroyed(handle);
    ForgetWindowState(handle);
    KillTimersOf(handle);
    ForgetMessagesOf(handle);
    Unlink(*window);
    windows.erase(reinterpret_cast<uintptr_t>(handle));
}

Window* NewWindow(const WindowClass& windowClass, const CREATESTRUCTA& create, HWND parent, HWND owner)
{
    auto window = std::make_unique<Window>();
    window->handle = reinterpret_cast<HWND>(nextHandle);
    nextHandle += HANDLE_STEP;
    window->windowClass = &windowClass;
    window->procedure = windowClass.procedure;
    window->title = create.lpszName ? create.lpszName : "";
    // WS_VISIBLE is held back so that FinishCreation's ShowWindow finds the window hidden and
    // takes the full showing path.
    window->style = static_cast<DWORD>(create.style) & ~WS_VISIBLE;
    window->exStyle = create.dwExStyle;
    // A top-level DS_MODALFRAME becomes WS_EX_DLGMODALFRAME, which FrameInsets reads as a dialog
    // frame.
    if (create.style & DS_MODALFRAME && !(create.style & WS_CHILD)) window->exStyle |= WS_EX_DLGMODALFRAME;
    window->parent = parent;
    window->owner = owner;
    window->instance = create.hInstance;
    // hMenu carries a child's identifier; a top-level window's id stays 0.
    window->id = parent ? reinterpret_cast<LONG_PTR>(create.hMenu) : 0;
    // A negative class extra-byte count gives none; the bytes start zeroed.
    window->extraBytes.assign(static_cast<size_t>(std::max(windowClass.windowExtraBytes, 0)), 0);
    window->thread = GetCurrentThreadId();
    POINT origin = {0, 0};
    if (parent) ClientToScreen(parent, &origin);
    // create.x and create.y are relative to the parent's client area: parent client origin (104,
    // 223), x 10, y 5, cx 80, cy 20 give {114, 228, 194, 248}. Negative sizes become 0.
    window->rect = {origin.x + create.x, origin.y + create.y, origin.x + create.x + std::max(create.cx, 0),
                    origin.y + create.y + std::max(create.cy, 0)};
    Window* created = window.get();
    windows[reinterpret_cast<uintptr_t>(created->handle)] = std::move(window);
    // A new top-level window goes to the top of the stacking order; a child goes last among its
    // siblings.
    if (parent)
        FindLiveWindow(parent)->children.push_back(created->handle);
    else
        topLevelWindows.insert(topLevelWindows.begin(), created->handle);
    return created;
}

// The messages a new window hears after WM_CREATE, and its showing.
void FinishCreation(HWND handle, bool visible)
{
    RECT client;
    GetClientRect(handle, &client);
    // WM_SIZE carries the client size; WM_MOVE carries the client origin relative to the parent's
    // client area, or to the screen when the parent ancestor is the desktop.
    SendMessageA(handle, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    POINT origin = {0, 0};
    ClientToScreen(handle, &origin);
    MapWindowPoints(nullptr, GetAncestor(handle, GA_PARENT) == DESKTOP_WINDOW ? nullptr : GetParent(handle), &origin, 1);
    SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    // Handlers of the messages above may have destroyed the window, so it is checked before
    // showing.
    if (visible && FindLiveWindow(handle)) ShowWindow(handle, SW_SHOW);
}

HWND Create(const WindowClass& windowClass, CREATESTRUCTA& create)
{
    HWND parent = nullptr, owner = nullptr;
    // IsWindow adopts another program's window, so such a window can serve as parent or owner.
    if (create.hwndParent && !IsWindow(create.hwndParent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A child needs a real parent, and naming the desktop counts as none. Any other window given
    // to a non-child makes its root the owner.
    if (create.style & WS_CHILD) {
        parent = create.hwndParent == DESKTOP_WINDOW ? nullptr : create.hwndParent;
        if (!parent) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    } else if (create.hwndParent && create.hwndParent != DESKTOP_WINDOW) {
        owner = GetAncestor(create.hwndParent, GA_ROOT);
    }
    // CW_USEDEFAULT resets the paired value too: y with x, cy with cx.
    if (create.x == CW_USEDEFAULT) create.x = create.y = 0;
    if (create.cx == CW_USEDEFAULT) create.cx = create.cy = 0;
    Window* window = NewWindow(windowClass, create, parent, owner);
    HWND handle = window->handle;
    TheBackend().WindowCreated(handle);
    // WM_NCCREATE returning 0 or WM_CREATE returning -1 aborts: the window is destroyed unless a
    // handler already did so, and null is returned.
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        if (FindLiveWindow(handle)) DestroyWindow(handle);
        return nullptr;
    }
    // A handler may have destroyed the window without failing, so each later step checks again.
    if (!FindLiveWindow(handle)) return nullptr;
    FinishCreation(handle, create.style & WS_VISIBLE);
    return FindLiveWindow(handle) ? handle : nullptr;
}

}  // namespace

void RepaintEveryWindow()
{
    for (HWND handle : topLevelWindows) InvalidateTree(*FindLiveWindow(handle));
}

bool AnyWindowOfClass(const WindowClass* windowClass)
{
    // Windows still being destroyed count too; they stay in the map until the end of DestroyTree.
    for (auto& entry : windows)
        if (entry.second->windowClass == windowClass) return true;
    return false;
}

const std::vector<HWND>& TopLevelWindows() { return topLevelWindows; }

HWND AdoptForeignWindow(HWND handle)
{
    if (FindLiveWindow(handle)) return handle;
    ForeignWindow description;
    if (!handle || !TheBackend().DescribeForeignWindow(handle, description)) return nullptr;
    static const WindowClass foreign = {"", 0, DefWindowProcA, 0, nullptr, nullptr, nullptr, nullptr, false};
    auto window = std::make_unique<Window>();
    window->handle = handle;
    window->windowClass = &foreign;
    window->procedure = DefWindowProcA;
    window->title = description.title;
    window->style = WS_POPUP | WS_VISIBLE;
    window->rect = description.rect;
    windows[reinterpret_cast<uintptr_t>(handle)] = std::move(window);
    return handle;
}

bool IsForeignWindow(HWND handle)
{
    Window* window = FindLiveWindow(handle);
    return window && window->thread == 0;
}

void ForeignWindowGone(HWND handle)
{
    if (!IsForeignWindow(handle)) return;
    LeaveActivation(handle);
    DestroyTree(handle);
}

bool IsShown(const Window& window)
{
    for (const Window* w = &window; w; w = FindLiveWindow(w->parent))
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

Window* FindLiveWindow(HWND window)
{
    auto found = windows.find(reinterpret_cast<uintptr_t>(window));
    return found == windows.end() ? nullptr : found->second.get();
}

HWND WindowNeedingPaint(HWND filter)
{
    // Map order: among matching windows, the one with the lowest handle, the oldest made here, is
    // reported first.
    for (auto& entry : windows) {
        Window& window = *entry.second;
        if (window.needsPaint && window.thread == GetCurrentThreadId() && PassesWindowFilter(filter, window.handle))
            return window.handle;
    }
    return nullptr;
}

bool PassesWindowFilter(HWND filter, HWND window)
{
    if (filter == nullptr) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return window == nullptr;
    return window == filter || IsChild(filter, window);
}

unsigned LiveWindowCount() { return static_cast<unsigned>(windows.size()); }

}  // namespace winsys

using winsys::FindLiveWindow;
using winsys::Window;
using winsys::WindowClass;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    // Built-in control classes are registered on first need, so they are found like any other
    // class.
    winsys::RegisterControlClasses();
    // The caller's module first, then any module, so a class registered by another module still
    // serves.
    const WindowClass* windowClass = className ? winsys::FindWindowClass(className, instance, false) : nullptr;
    if (!windowClass && className) windowClass = winsys::FindWindowClass(className, instance, true);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    // Fields in CREATESTRUCTA order: height goes to cy, width to cx.
    CREATESTRUCTA create = {parameter, instance, menu, parent, height, width, y, x,
                            static_cast<LONG>(style), title, className, exStyle};
    return winsys::Create(*windowClass, create);
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    std::string narrowClass = winsys::AnsiOfWide(className), narrowTitle = winsys::AnsiOfWide(title);
    return CreateWindowExA(exStyle, narrowClass.c_str(), narrowTitle.c_str(), style, x, y, width, height, parent,
                           menu, instance, parameter);
}

BOOL DestroyWindow(HWND handle)
{
    Window* window = FindLiveWindow(handle);
    // Refuses a dead window, one already being destroyed, and one of another thread.
    if (!window || window->destroying || window->thread != GetCurrentThreadId()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // ExposeUnder needs the window's rectangle, parent and visibility, so it runs before the tree
    // goes.
    winsys::ExposeUnder(*window);
    winsys::LeaveActivation(handle);
    winsys::DestroyTree(handle);
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    return handle == winsys::DESKTOP_WINDOW || winsys::AdoptForeignWindow(handle) != nullptr;
}

BOOL IsWindowVisible(HWND handle)
{
    Window* window = FindLiveWindow(handle);
    return window && winsys::IsShown(*window);
}

BOOL ShowWindow(HWND handle, int command)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return FALSE;
    const bool wasVisible = window->style & WS_VISIBLE;
    // Every command other than SW_HIDE shows. The result is the previous visibility, and nothing
    // is sent when it would not change.
    const bool show = command != SW_HIDE;
    if (show == wasVisible) return wasVisible;
    SendMessageA(handle, WM_SHOWWINDOW, show, 0);
    // A WM_SHOWWINDOW handler may have destroyed the window.
    if (!FindLiveWindow(handle)) return wasVisible;
    if (show) {
        window->style |= WS_VISIBLE;
        winsys::TheBackend().WindowShown(handle, true);
        winsys::InvalidateTree(*window);
        // A top-level window that is shown becomes the foreground window, and the pointer position
        // is reported again.
        if (!window->parent) SetForegroundWindow(handle);
        winsys::ReportPointerPosition();
    } else {
        // Exposed while still visible, because ExposeUnder does nothing for a hidden window.
        winsys::ExposeUnder(*window);
        window->style &= ~WS_VISIBLE;
        winsys::TheBackend().WindowShown(handle, false);
        winsys::LeaveActivation(handle);
    }
    return wasVisible;
}

BOOL EnableWindow(HWND handle, BOOL enable)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return FALSE;
    // The result is the previous disabled state.
    const BOOL wasDisabled = (window->style & WS_DISABLED) != 0;
    if (enable)
        window->style &= ~WS_DISABLED;
    else
        window->style |= WS_DISABLED;
    // WM_ENABLE is sent only on a real change: disabled before and enable TRUE give 1 != 0, so it
    // is sent. Any non-zero enable counts as TRUE.
    if (wasDisabled != !enable) SendMessageA(handle, WM_ENABLE, enable, 0);
    // Disabling a window that holds the focus, itself or through a descendant, clears the focus.
    if (!enable && (GetFocus() == handle || IsChild(handle, GetFocus()))) SetFocus(nullptr);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND handle)
{
    Window* window = FindLiveWindow(handle);
    return window && !(window->style & WS_DISABLED);
}

BOOL SetWindowPos(HWND handle, HWND after, int x, int y, int width, int height, UINT flags)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return FALSE;
    // The old place is exposed before the rectangle changes.
    winsys::ExposeUnder(*window);
    if (!(flags & SWP_NOMOVE)) {
        POINT origin = {x, y};
        // A child's x and y are in its parent's client coordinates; the whole subtree shifts by
        // the difference.
        if (window->parent) ClientToScreen(window->parent, &origin);
        winsys::OffsetTree(*window, origin.x - window->rect.left, origin.y - window->rect.top);
    }
    if (!(flags & SWP_NOSIZE)) {
        // A new size changes only this window's rectangle; children keep theirs.
        window->rect.right = window->rect.left + std::max(width, 0);
        window->rect.bottom = window->rect.top + std::max(height, 0);
    }
    winsys::InvalidateTree(*window);
    winsys::TheBackend().WindowMoved(handle);
    return TRUE;
}

