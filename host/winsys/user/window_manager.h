// The layer's windows: classes, the window tree, and what the drawing and
// dialog code of the layer needs to know of a window; this is the layer's
// inside view. The Win32 calls on windows are in the files beside it:
// window_manager.cpp (making, showing and destroying them),
// window_classes.cpp, window_geometry.cpp (rectangles and points),
// window_properties.cpp (texts and long values), window_relations.cpp (the
// tree, and finding windows), activation.cpp (foreground, focus, capture)
// and monitors.cpp (the monitors and the virtual screen).
#pragma once

#include "../winsys.h"

#include <cstdint>
#include <string>
#include <vector>

namespace winsys {

struct WindowClass {
    std::string name;
    UINT style;
    WNDPROC procedure;
    int windowExtraBytes;
    HINSTANCE instance;
    HICON icon;
    HCURSOR cursor;
    HBRUSH background;
    bool wide;  // registered through RegisterClassW: its procedure takes wide text
};

struct Window {
    HWND handle;
    const WindowClass* windowClass;
    WNDPROC procedure;
    std::string title;
    DWORD style;
    DWORD exStyle;
    HWND parent;  // null for a top-level window
    HWND owner;
    HINSTANCE instance;  // the module that CreateWindowExA named
    RECT rect;    // the outer rectangle, in screen coordinates
    LONG_PTR id;  // a child's identifier
    LONG_PTR userData;
    std::vector<uint8_t> extraBytes;  // the class's window extra bytes
    DWORD thread;  // 0 for another program's window
    std::vector<HWND> children;   // in creation order, which is the tab order
    bool needsPaint;
    bool needsErase;
    bool destroying;
};

// The window that stands for the screen; top-level windows are its children.
inline const HWND DESKTOP_WINDOW = reinterpret_cast<HWND>(0x10020);

// The live window of that handle, or null.
Window* FindLiveWindow(HWND window);

// A window of another program that the backend knows by its number: the
// core keeps a stand-in for it, so that it can be a parent, be measured and
// go away like any window. Null when the backend does not know it.
HWND AdoptForeignWindow(HWND window);
bool IsForeignWindow(HWND window);
// The other program's window has gone: its stand-in and the windows in it go.
void ForeignWindowGone(HWND window);

// Top-level windows, the top of the stacking order first.
const std::vector<HWND>& TopLevelWindows();

// Shown on the screen: it and every ancestor are visible.
bool IsShown(const Window& window);

// The class of that name: registered by that module, or with anyInstance
// by any module. Null when there is none.
WindowClass* FindWindowClass(LPCSTR name, HINSTANCE instance, bool anyInstance);
bool AnyWindowOfClass(const WindowClass* windowClass);

// The client area in screen coordinates, and the part of it that drawing
// reaches: inside every ancestor's client area, empty while the window or
// an ancestor is hidden.
struct DrawArea {
    RECT client;
    RECT visible;
};
DrawArea WindowDrawArea(HWND window);

// The size of the non-client frame that the style gives, on each side.
RECT FrameInsets(DWORD style, DWORD exStyle);

// A window of this thread that needs painting and that the filter takes
// (null: any; else that window or one of its descendants), or null.
HWND WindowNeedingPaint(HWND filter);

// Whether a message for `window` passes a GetMessage/PeekMessage window
// filter: null takes all, (HWND)-1 only thread messages.
bool PassesWindowFilter(HWND filter, HWND window);

// The virtual screen: the rectangle that holds every monitor, in screen
// coordinates, where the primary monitor's corner is (0, 0) wherever the
// backend can place it there.
RECT ScreenRect();
// The backend's monitors in screen coordinates, each once, the primary first.
std::vector<RECT> Monitors();
// The monitors or the screen changed: every top-level window hears of it
// and every window is painted again, as on Windows.
void DeliverDisplayChange();
// Every window needs painting, its background erased.
void RepaintEveryWindow();

unsigned LiveWindowCount();

}  // namespace winsys
