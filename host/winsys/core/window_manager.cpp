// Window classes, the window tree, rectangles, and the Win32 calls that
// create, find, query and destroy windows.

#include "window_manager.h"

#include "backend.h"
#include "controls.h"
#include "input.h"
#include "message_queue.h"
#include "timers.h"
#include "activation.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>

namespace winsys {
namespace {

// Handles are small numbers that are never reused, so that a stale one is
// recognisably dead, and that fit the 32 bits a command line carries.
constexpr uintptr_t FIRST_WINDOW_HANDLE = 0x10024;
constexpr uintptr_t HANDLE_STEP = 4;
const HWND DESKTOP = reinterpret_cast<HWND>(0x10020);

std::vector<std::unique_ptr<WindowClass>> classes;
std::map<uintptr_t, std::unique_ptr<Window>> windows;
std::vector<HWND> topLevelWindows;  // top of the stacking order first
uintptr_t nextHandle = FIRST_WINDOW_HANDLE;

WindowClass* FindClass(LPCSTR name, HINSTANCE instance, bool anyInstance)
{
    for (auto& windowClass : classes) {
        if (strcasecmp(windowClass->name.c_str(), name) != 0) continue;
        if (anyInstance || windowClass->instance == instance) return windowClass.get();
    }
    return nullptr;
}

bool ClassHasWindows(const WindowClass* windowClass)
{
    for (auto& entry : windows)
        if (entry.second->windowClass == windowClass) return true;
    return false;
}

LONG Width(const RECT& rect) { return rect.right - rect.left; }
LONG Height(const RECT& rect) { return rect.bottom - rect.top; }

RECT Intersection(const RECT& a, const RECT& b)
{
    RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) r = RECT{0, 0, 0, 0};
    return r;
}

bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void OffsetTree(Window& window, LONG dx, LONG dy)
{
    window.rect.left += dx;
    window.rect.right += dx;
    window.rect.top += dy;
    window.rect.bottom += dy;
    for (HWND child : window.children) OffsetTree(*FindLiveWindow(child), dx, dy);
}

bool IsShown(const Window& window)
{
    for (const Window* w = &window; w; w = FindLiveWindow(w->parent))
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

void InvalidateTree(Window& window)
{
    window.needsPaint = window.needsErase = true;
    for (HWND child : window.children) InvalidateTree(*FindLiveWindow(child));
}

// What a window left uncovered shows again: the windows below it repaint,
// and the desktop shows where there are none.
void ExposeArea(const RECT& area, HWND except)
{
    HDC screen = GetDC(nullptr);
    HBRUSH desktop = CreateSolidBrush(DESKTOP_COLOUR);
    FillRect(screen, &area, desktop);
    DeleteObject(desktop);
    ReleaseDC(nullptr, screen);
    for (HWND handle : topLevelWindows) {
        Window* window = FindLiveWindow(handle);
        if (handle != except && (window->style & WS_VISIBLE) && Overlap(window->rect, area)) InvalidateTree(*window);
    }
}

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
    Window* window = FindLiveWindow(handle);
    window->destroying = true;
    DestroyOwnedWindows(handle);
    SendMessageA(handle, WM_DESTROY, 0, 0);
    std::vector<HWND> children = window->children;
    for (HWND child : children)
        if (FindLiveWindow(child)) DestroyTree(child);
    SendMessageA(handle, WM_NCDESTROY, 0, 0);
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
    window->style = static_cast<DWORD>(create.style) & ~WS_VISIBLE;
    window->exStyle = create.dwExStyle;
    if (create.style & DS_MODALFRAME && !(create.style & WS_CHILD)) window->exStyle |= WS_EX_DLGMODALFRAME;
    window->parent = parent;
    window->owner = owner;
    window->id = parent ? reinterpret_cast<LONG_PTR>(create.hMenu) : 0;
    window->extraBytes.assign(static_cast<size_t>(std::max(windowClass.windowExtraBytes, 0)), 0);
    window->thread = GetCurrentThreadId();
    POINT origin = {0, 0};
    if (parent) ClientToScreen(parent, &origin);
    window->rect = {origin.x + create.x, origin.y + create.y, origin.x + create.x + std::max(create.cx, 0),
                    origin.y + create.y + std::max(create.cy, 0)};
    Window* created = window.get();
    windows[reinterpret_cast<uintptr_t>(created->handle)] = std::move(window);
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
    SendMessageA(handle, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    POINT origin = {0, 0};
    ClientToScreen(handle, &origin);
    MapWindowPoints(nullptr, GetAncestor(handle, GA_PARENT) == DESKTOP ? nullptr : GetParent(handle), &origin, 1);
    SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (visible && FindLiveWindow(handle)) ShowWindow(handle, SW_SHOW);
}

HWND Create(const WindowClass& windowClass, CREATESTRUCTA& create)
{
    HWND parent = nullptr, owner = nullptr;
    if (create.hwndParent && !FindLiveWindow(create.hwndParent) && create.hwndParent != DESKTOP) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (create.style & WS_CHILD) {
        parent = create.hwndParent == DESKTOP ? nullptr : create.hwndParent;
        if (!parent) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    } else if (create.hwndParent && create.hwndParent != DESKTOP) {
        owner = GetAncestor(create.hwndParent, GA_ROOT);
    }
    if (create.x == CW_USEDEFAULT) create.x = create.y = 0;
    if (create.cx == CW_USEDEFAULT) create.cx = create.cy = 0;
    Window* window = NewWindow(windowClass, create, parent, owner);
    HWND handle = window->handle;
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        if (FindLiveWindow(handle)) DestroyWindow(handle);
        return nullptr;
    }
    if (!FindLiveWindow(handle)) return nullptr;
    FinishCreation(handle, create.style & WS_VISIBLE);
    return FindLiveWindow(handle) ? handle : nullptr;
}

// Wide text of the tests' own windows: only its ASCII part is kept.
std::string Narrow(LPCWSTR text)
{
    std::string narrow;
    if (!text) return narrow;
    for (; *text; ++text) narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
    return narrow;
}

LONG_PTR* Field(Window& window, int index)
{
    switch (index) {
    case GWLP_USERDATA: return &window.userData;
    case GWLP_ID: return &window.id;
    default: return nullptr;
    }
}

}  // namespace

Window* FindLiveWindow(HWND window)
{
    auto found = windows.find(reinterpret_cast<uintptr_t>(window));
    return found == windows.end() ? nullptr : found->second.get();
}

RECT ScreenRect()
{
    const PixelBuffer& screen = TheBackend().Screen();
    return RECT{0, 0, screen.width, screen.height};
}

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
    if (handle == DESKTOP || handle == nullptr) {
        area.client = area.visible = ScreenRect();
        return area;
    }
    Window* window = FindLiveWindow(handle);
    if (!window) return area;
    POINT origin = {0, 0};
    ClientToScreen(handle, &origin);
    RECT client;
    GetClientRect(handle, &client);
    area.client = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    if (!IsShown(*window)) return area;
    area.visible = Intersection(area.client, ScreenRect());
    for (HWND up = window->parent; up; up = FindLiveWindow(up)->parent)
        area.visible = Intersection(area.visible, WindowDrawArea(up).client);
    return area;
}

HWND WindowNeedingPaint(HWND filter)
{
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

ATOM RegisterClassA(const WNDCLASSA* description)
{
    if (!description || !description->lpszClassName || !description->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (winsys::FindClass(description->lpszClassName, description->hInstance, false)) {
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
    std::string name = winsys::Narrow(description->lpszClassName);
    WNDCLASSA narrow = {description->style, description->lpfnWndProc, description->cbClsExtra,
                        description->cbWndExtra, description->hInstance, description->hIcon,
                        description->hCursor, description->hbrBackground, nullptr, name.c_str()};
    ATOM atom = RegisterClassA(&narrow);
    if (atom) winsys::classes.back()->wide = true;
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    WindowClass* windowClass = className ? winsys::FindClass(className, instance, false) : nullptr;
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (winsys::ClassHasWindows(windowClass)) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& all = winsys::classes;
    all.erase(std::find_if(all.begin(), all.end(), [&](auto& entry) { return entry.get() == windowClass; }));
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* description)
{
    const WindowClass* windowClass = className ? winsys::FindClass(className, instance, false) : nullptr;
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
    std::string name = window->windowClass->name.substr(0, static_cast<size_t>(size - 1));
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return static_cast<int>(name.size());
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    winsys::RegisterControlClasses();
    const WindowClass* windowClass = className ? winsys::FindClass(className, instance, false) : nullptr;
    if (!windowClass && className) windowClass = winsys::FindClass(className, instance, true);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    CREATESTRUCTA create = {parameter, instance, menu, parent, height, width, y, x,
                            static_cast<LONG>(style), title, className, exStyle};
    return winsys::Create(*windowClass, create);
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    std::string narrowClass = winsys::Narrow(className), narrowTitle = winsys::Narrow(title);
    return CreateWindowExA(exStyle, narrowClass.c_str(), narrowTitle.c_str(), style, x, y, width, height, parent,
                           menu, instance, parameter);
}

BOOL DestroyWindow(HWND handle)
{
    Window* window = FindLiveWindow(handle);
    if (!window || window->destroying || window->thread != GetCurrentThreadId()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    winsys::ExposeUnder(*window);
    winsys::LeaveActivation(handle);
    winsys::DestroyTree(handle);
    return TRUE;
}

BOOL IsWindow(HWND handle) { return handle == winsys::DESKTOP || FindLiveWindow(handle) != nullptr; }

BOOL IsWindowVisible(HWND handle)
{
    Window* window = FindLiveWindow(handle);
    return window && winsys::IsShown(*window);
}

BOOL IsChild(HWND parent, HWND handle)
{
    Window* window = FindLiveWindow(handle);
    while (window && window->parent) {
        if (window->parent == parent) return TRUE;
        window = FindLiveWindow(window->parent);
    }
    return FALSE;
}

BOOL ShowWindow(HWND handle, int command)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return FALSE;
    const bool wasVisible = window->style & WS_VISIBLE;
    const bool show = command != SW_HIDE;
    if (show == wasVisible) return wasVisible;
    SendMessageA(handle, WM_SHOWWINDOW, show, 0);
    if (!FindLiveWindow(handle)) return wasVisible;
    if (show) {
        window->style |= WS_VISIBLE;
        winsys::InvalidateTree(*window);
        if (!window->parent) SetForegroundWindow(handle);
        winsys::ReportPointerPosition();
    } else {
        winsys::ExposeUnder(*window);
        window->style &= ~WS_VISIBLE;
        winsys::LeaveActivation(handle);
    }
    return wasVisible;
}

BOOL EnableWindow(HWND handle, BOOL enable)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return FALSE;
    const BOOL wasDisabled = (window->style & WS_DISABLED) != 0;
    if (enable)
        window->style &= ~WS_DISABLED;
    else
        window->style |= WS_DISABLED;
    if (wasDisabled != !enable) SendMessageA(handle, WM_ENABLE, enable, 0);
    if (!enable && (GetFocus() == handle || IsChild(handle, GetFocus()))) SetFocus(nullptr);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND handle)
{
    Window* window = FindLiveWindow(handle);
    return window && !(window->style & WS_DISABLED);
}

HWND GetParent(HWND handle)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return nullptr;
    if (window->style & WS_CHILD) return window->parent;
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND GetAncestor(HWND handle, UINT flags)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return nullptr;
    if (flags == GA_PARENT) return window->parent ? window->parent : winsys::DESKTOP;
    while (window->parent) window = FindLiveWindow(window->parent);
    return window->handle;
}

HWND GetWindow(HWND handle, UINT command)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return nullptr;
    switch (command) {
    case GW_OWNER: return window->owner;
    case GW_CHILD: return window->children.empty() ? nullptr : window->children.front();
    case GW_HWNDNEXT: {
        const std::vector<HWND>& siblings =
            window->parent ? FindLiveWindow(window->parent)->children : winsys::topLevelWindows;
        auto at = std::find(siblings.begin(), siblings.end(), handle);
        return at + 1 < siblings.end() ? *(at + 1) : nullptr;
    }
    default: return nullptr;
    }
}

HWND GetDesktopWindow() { return winsys::DESKTOP; }

HWND FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR title)
{
    std::vector<HWND> candidates = winsys::topLevelWindows;
    if (parent && parent != winsys::DESKTOP) {
        Window* window = FindLiveWindow(parent);
        if (!window) return nullptr;
        candidates = window->children;
    }
    auto from = after ? std::find(candidates.begin(), candidates.end(), after) + 1 : candidates.begin();
    for (auto at = std::min(from, candidates.end()); at != candidates.end(); ++at) {
        Window* window = FindLiveWindow(*at);
        if (className && strcasecmp(window->windowClass->name.c_str(), className) != 0) continue;
        if (title && strcasecmp(window->title.c_str(), title) != 0) continue;
        return *at;
    }
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR title) { return FindWindowExA(nullptr, nullptr, className, title); }

BOOL EnumThreadWindows(DWORD thread, WNDENUMPROC callback, LPARAM param)
{
    std::vector<HWND> snapshot = winsys::topLevelWindows;
    for (HWND handle : snapshot) {
        Window* window = FindLiveWindow(handle);
        if (window && window->thread == thread && !callback(handle, param)) return FALSE;
    }
    return TRUE;
}

namespace {

bool EnumDescendants(HWND parent, WNDENUMPROC callback, LPARAM param)
{
    Window* window = FindLiveWindow(parent);
    if (!window) return true;
    std::vector<HWND> children = window->children;
    for (HWND child : children) {
        if (!FindLiveWindow(child)) continue;
        if (!callback(child, param) || !EnumDescendants(child, callback, param)) return false;
    }
    return true;
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param)
{
    return EnumDescendants(parent, callback, param) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    if (handle == winsys::DESKTOP) {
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
    if (from) ClientToScreen(from, &fromOrigin);
    if (to) ClientToScreen(to, &toOrigin);
    const LONG dx = fromOrigin.x - toOrigin.x, dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(dx, dy);
}

BOOL SetWindowPos(HWND handle, HWND after, int x, int y, int width, int height, UINT flags)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return FALSE;
    winsys::ExposeUnder(*window);
    if (!(flags & SWP_NOMOVE)) {
        POINT origin = {x, y};
        if (window->parent) ClientToScreen(window->parent, &origin);
        winsys::OffsetTree(*window, origin.x - window->rect.left, origin.y - window->rect.top);
    }
    if (!(flags & SWP_NOSIZE)) {
        window->rect.right = window->rect.left + std::max(width, 0);
        window->rect.bottom = window->rect.top + std::max(height, 0);
    }
    winsys::InvalidateTree(*window);
    return TRUE;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text)
{
    if (!FindLiveWindow(handle)) return FALSE;
    return SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowTextA(HWND handle, LPSTR buffer, int size)
{
    if (!FindLiveWindow(handle) || !buffer || size <= 0) return 0;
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
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->windowClass->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    }
    if (LONG_PTR* field = winsys::Field(*window, index)) return *field;
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > window->extraBytes.size()) return 0;
    LONG_PTR value;
    std::memcpy(&value, window->extraBytes.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return 0;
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

int GetSystemMetrics(int index)
{
    // The classic look's frame sizes.
    switch (index) {
    case SM_CXSCREEN: return winsys::ScreenRect().right;
    case SM_CYSCREEN: return winsys::ScreenRect().bottom;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CYCAPTION: return 19;
    default: return 0;
    }
}
