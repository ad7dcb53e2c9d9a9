// Activation, keyboard focus and pointer capture.

#include "activation.h"

#include "../backend.h"
#include "window_manager.h"

#include <vector>

namespace winsys {
namespace {

HWND activeWindow;
// The active top-level window, null when there is none; Activate records a new one before it sends
// any message, so handlers that call GetActiveWindow already see the new window.
HWND focusWindow;
// Focus and capture are plain records: SetFocus sends WM_KILLFOCUS and WM_SETFOCUS, but SetCapture
// and ReleaseCapture send nothing.
HWND captureWindow;

bool IsWithin(HWND window, HWND ancestor)
{
    // A null window is never within anything.
    return window && (window == ancestor || IsChild(ancestor, window));
}

// WM_ACTIVATEAPP goes to every top-level window of the thread.
void TellApplication(BOOL active)
{
    // Handles are collected first and each is checked with IsWindow before the send, because a
    // WM_ACTIVATEAPP handler may destroy windows while the list is walked.
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows)
        if (IsWindow(window)) SendMessageA(window, WM_ACTIVATEAPP, active, 0);
}

}  // namespace

void Activate(HWND next)
{
    // Activating the window that is already active sends nothing.
    if (next == activeWindow) return;
    HWND previous = activeWindow;
    activeWindow = next;
    if (previous && IsWindow(previous)) {
        SendMessageA(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next));
    }
    // The application gains or loses the foreground only when one side is null. A null previous
    // window means it gains it, and a null next window means it loses it. Switching between two
    // windows sends no WM_ACTIVATEAPP.
    if (!previous || !next) TellApplication(next != nullptr);
    if (!next) {
        SetFocus(nullptr);
        return;
    }
    // A handler above may have activated another window or destroyed this one; in that case
    // WA_ACTIVE would be stale, so it is not sent.
    if (activeWindow != next || !IsWindow(next)) return;
    SendMessageA(next, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(next, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
}

void LeaveActivation(HWND window)
{
    if (IsWithin(captureWindow, window)) captureWindow = nullptr;
    if (IsWithin(focusWindow, window) && !IsWithin(activeWindow, window)) SetFocus(nullptr);
    // Activation passes on only when the leaving window itself is active. It goes to a visible
    // owner, or else to nothing, which clears the focus and tells the application it lost the
    // foreground.
    if (activeWindow != window) return;
    HWND owner = GetWindow(window, GW_OWNER);
    Activate(owner && IsWindowVisible(owner) ? owner : nullptr);
}

void ForgetWindowState(HWND window)
{
    // Only records that name this exact window are cleared, and no message is sent.
    if (activeWindow == window) activeWindow = nullptr;
    if (focusWindow == window) focusWindow = nullptr;
    if (captureWindow == window) captureWindow = nullptr;
}

}  // namespace winsys

BOOL SetForegroundWindow(HWND window)
{
    HWND root = GetAncestor(window, GA_ROOT);
    if (!root) return FALSE;
    // A root that the backend treats as foreign is raised through the backend, and the local
    // active window stays as it is.
    if (winsys::IsForeignWindow(root)) {
        winsys::TheBackend().RaiseForeignWindow(root);
        return TRUE;
    }
    winsys::Activate(root);
    return TRUE;
}

HWND GetForegroundWindow() { return winsys::activeWindow; }

HWND GetActiveWindow() { return winsys::activeWindow; }

HWND SetActiveWindow(HWND window)
{
    HWND previous = winsys::activeWindow;
    // A child is promoted to its top-level root. The result is the window that was active before
    // the call, even when nothing changed.
    winsys::Activate(GetAncestor(window, GA_ROOT));
    return previous;
}

HWND SetFocus(HWND window)
{
    HWND previous = winsys::focusWindow;
    // An invalid handle changes nothing and returns null, not the previous focus.
    if (window && !IsWindow(window)) return nullptr;
    if (window) {
        HWND root = GetAncestor(window, GA_ROOT);
        // Focusing into an inactive tree activates its root first. That activation's handlers may
        // move the focus themselves, which the check below catches.
        if (root != winsys::activeWindow) winsys::Activate(root);
    }
    if (winsys::focusWindow == window) return previous;
    HWND old = winsys::focusWindow;
    winsys::focusWindow = window;
    if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // WM_SETFOCUS is sent only if the WM_KILLFOCUS handler left the focus where it was set.
    if (window && winsys::focusWindow == window)
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return previous;
}

HWND GetFocus() { return winsys::focusWindow; }

HWND SetCapture(HWND window)
{
    HWND previous = winsys::captureWindow;
    // An invalid handle clears the capture rather than keeping the old one.
    winsys::captureWindow = IsWindow(window) ? window : nullptr;
    return previous;
}

BOOL ReleaseCapture()
{
    winsys::captureWindow = nullptr;
    return TRUE;
}

HWND GetCapture() { return winsys::captureWindow; }
