// How windows stand to each other: parents, owners, ancestors, and
// finding windows by class and title.

#include "window_manager.h"

#include "../backend.h"

#include <algorithm>
#include <strings.h>

using winsys::FindLiveWindow;
using winsys::Window;

// Starts from the window's parent, so a window is not its own child; the walk ends at a window
// without a parent or at a parent no longer live.
BOOL IsChild(HWND parent, HWND handle)
{
    Window* window = FindLiveWindow(handle);
    while (window && window->parent) {
        if (window->parent == parent) return TRUE;
        window = FindLiveWindow(window->parent);
    }
    return FALSE;
}

HWND GetParent(HWND handle)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return nullptr;
    // WS_CHILD is tested first: a child reports its parent, a popup its owner, and a window with
    // neither style gives null.
    if (window->style & WS_CHILD) return window->parent;
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND GetAncestor(HWND handle, UINT flags)
{
    Window* window = FindLiveWindow(handle);
    if (!window) return nullptr;
    // Any flag other than GA_PARENT walks to the top of the parent chain; for a button in a
    // top-level dialog both give the dialog.
    if (flags == GA_PARENT) return window->parent ? window->parent : winsys::DESKTOP_WINDOW;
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
            window->parent ? FindLiveWindow(window->parent)->children : winsys::TopLevelWindows();
        auto at = std::find(siblings.begin(), siblings.end(), handle);
        return at + 1 < siblings.end() ? *(at + 1) : nullptr;
    }
    default: return nullptr;
    }
}

HWND GetDesktopWindow() { return winsys::DESKTOP_WINDOW; }

HWND FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR title)
{
    // Copied, because a parent's children replace it; a null or desktop parent searches the
    // top-level windows.
    std::vector<HWND> candidates = winsys::TopLevelWindows();
    if (parent && parent != winsys::DESKTOP_WINDOW) {
        Window* window = FindLiveWindow(parent);
        if (!window) return nullptr;
        candidates = window->children;
    }
    auto from = after ? std::find(candidates.begin(), candidates.end(), after) + 1 : candidates.begin();
    for (auto at = std::min(from, candidates.end()); at != candidates.end(); ++at) {
        Window* window = FindLiveWindow(*at);
        // A null class name or title matches anything; names compare without regard to case.
        if (className && strcasecmp(window->windowClass->name.c_str(), className) != 0) continue;
        if (title && strcasecmp(window->title.c_str(), title) != 0) continue;
        return *at;
    }
    // Top-level windows of other programs, which the backend can see.
    if ((!parent || parent == winsys::DESKTOP_WINDOW) && !after)
        return winsys::AdoptForeignWindow(winsys::TheBackend().FindForeignWindow(className, title));
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR title) { return FindWindowExA(nullptr, nullptr, className, title); }

BOOL EnumThreadWindows(DWORD thread, WNDENUMPROC callback, LPARAM param)
{
    // Iterates a copy, so the callback may create or destroy windows; those destroyed meanwhile
    // are skipped, and a callback returning FALSE stops the walk with FALSE.
    std::vector<HWND> snapshot = winsys::TopLevelWindows();
    for (HWND handle : snapshot) {
        Window* window = FindLiveWindow(handle);
        if (window && window->thread == thread && !callback(handle, param)) return FALSE;
    }
    return TRUE;
}

namespace {

// Depth first: each live child goes to the callback, then its descendants, before its next
// sibling; a FALSE anywhere stops everything, and a dead parent counts as finished.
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
