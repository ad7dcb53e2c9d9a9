// The X11 backend: each window of the core is an X window (its client
// area), device bitmaps are pixmaps in the server, input and exposure come
// back as the core's input and paint requests, and the clock is the real
// one. A top-level popup without a caption, such as the full-screen saver,
// is override-redirect, raised, with keyboard and pointer grabbed. The
// virtual screen is the X screen, and a change of its monitors reaches the
// program's windows as on Windows.

#include "x11_backend.h"

#include "../kernel/ansi_text.h"
#include "../user/input.h"
#include "../user/window_manager.h"
#include "../keysyms/key_symbols.h"
#include "../program_entry.h"
#include "x11_images.h"
#include "x11_monitors.h"
#include "x11_text.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace winsys {
namespace {

// How long a grab is tried, as screen savers do while another client
// still holds the keyboard or the pointer.
constexpr int GRAB_ATTEMPTS = 20;
constexpr useconds_t GRAB_PAUSE_US = 50 * 1000;
// The property on top-level windows that names the window's class, so that
// FindWindowA finds the windows of other processes.
constexpr char CLASS_PROPERTY[] = "_AOKIRI_WINDOW_CLASS";
constexpr long EVENTS = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                        PointerMotionMask | FocusChangeMask | StructureNotifyMask;

// Requests on windows that have gone (another program's, or ours that the
// server destroyed with their parent) fail harmlessly.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The X server went away: nothing can go on.
int ServerGone(Display*)
{
    std::fprintf(stderr, "aokiri: the X server has gone\n");
    std::fflush(nullptr);
    _exit(WINSYS_CANNOT_GO_ON_EXIT_CODE);
}

UINT ButtonMessage(unsigned button)
{
    switch (button) {
    case Button1: return WM_LBUTTONDOWN;
    case Button2: return WM_MBUTTONDOWN;
    case Button3: return WM_RBUTTONDOWN;
    default: return 0;  // the wheel and further buttons
    }
}

class X11Backend : public Backend {
public:
    explicit X11Backend(Display* display)
        : display_(display),
          screen_(DefaultScreen(display)),
          root_(RootWindow(display, screen_)),
          images_(display, root_, DefaultDepth(display, screen_), DefaultVisual(display, screen_)),
          text_(display, screen_),
          monitors_(display, screen_),
          classProperty_(XInternAtom(display, CLASS_PROPERTY, False)),
          protocols_(XInternAtom(display, "WM_PROTOCOLS", False)),
          deleteWindow_(XInternAtom(display, "WM_DELETE_WINDOW", False)),
          utf8String_(XInternAtom(display, "UTF8_STRING", False)),
          netWmName_(XInternAtom(display, "_NET_WM_NAME", False)),
          invisibleCursor_(MakeInvisibleCursor())
    {
        XSetErrorHandler(IgnoreError);
        XSetIOErrorHandler(ServerGone);
    }

    DWORD Now() override { return MonotonicMilliseconds(); }

    bool Wait(DWORD deadline) override
    {
        XFlush(display_);
        if (!XPending(display_)) {
            pollfd connection = {ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, PollTimeout(deadline, Now()));
        }
        while (XPending(display_)) HandleNextEvent();
        return true;
    }

    void Sleep(DWORD milliseconds) override { usleep(static_cast<useconds_t>(milliseconds) * 1000); }

    RECT VirtualScreen() override { return monitors_.Screen(); }
    const std::vector<RECT>& Monitors() override { return monitors_.List(); }
    void Present() override { XFlush(display_); }
    void Synchronise() override { XSync(display_, False); }

    POINT CursorPosition() override
    {
        XWindow rootReturn, child;
        int rootX = 0, rootY = 0, x, y;
        unsigned mask;
        XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
        return *(lastCursor_ = POINT{rootX, rootY});
    }

    void MoveCursor(POINT to) override
    {
        XWarpPointer(display_, None, root_, 0, 0, 0, 0, to.x, to.y);
        XFlush(display_);
        lastCursor_ = to;
    }

    // The full-screen saver's grab brings every motion; where no event
    // tells (a preview), the position stays what it was last seen to be.
    POINT LastCursorPosition() override { return lastCursor_ ? *lastCursor_ : CursorPosition(); }

    void WindowCreated(HWND handle) override
    {
        const Window* window = FindLiveWindow(handle);
        const RECT rect = ClientRectInParent(handle);
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = IsOverrideRedirect(*window);
        attributes.event_mask = EVENTS;
        attributes.background_pixmap = None;  // the class brush erases, on WM_PAINT
        const XWindow x = XCreateWindow(
            display_, ParentXWindow(*window), rect.left, rect.top, static_cast<unsigned>(std::max(1L, long{rect.right - rect.left})),
            static_cast<unsigned>(std::max(1L, long{rect.bottom - rect.top})), 0, CopyFromParent, InputOutput, CopyFromParent,
            CWOverrideRedirect | CWEventMask | CWBackPixmap, &attributes);
        xWindows_[handle] = x;
        handles_[x] = handle;
        if (!cursorShown_) XDefineCursor(display_, x, invisibleCursor_);
        if (!window->parent) NameTopLevel(x, *window);
        if (IsForeignWindow(window->parent)) WatchForeignParent(window->parent);
    }

    void WindowShown(HWND handle, bool shown) override
    {
        const XWindow x = XWindowOf(handle);
        if (!x) return;
        if (!shown) {
            XUnmapWindow(display_, x);
            return;
        }
        XMapRaised(display_, x);
        const Window* window = FindLiveWindow(handle);
        if (!window->parent && IsOverrideRedirect(*window))
            GrabInput(x);
        else if (!window->parent)
            TakeFocus(x);
        XFlush(display_);
    }

    void WindowMoved(HWND handle) override
    {
        const XWindow x = XWindowOf(handle);
        if (!x) return;
        const RECT rect = ClientRectInParent(handle);
        XMoveResizeWindow(display_, x, rect.left, rect.top, static_cast<unsigned>(std::max(1L, long{rect.right - rect.left})),
                          static_cast<unsigned>(std::max(1L, long{rect.bottom - rect.top})));
    }

    void WindowDestroyed(HWND handle) override
    {
        const XWindow x = XWindowOf(handle);
        if (!x) return;
        XDestroyWindow(display_, x);
        xWindows_.erase(handle);
        handles_.erase(x);
        XFlush(display_);
    }

    void CursorShown(bool shown) override
    {
        cursorShown_ = shown;
        for (auto& entry : xWindows_) {
            if (shown)
                XUndefineCursor(display_, entry.second);
            else
                XDefineCursor(display_, entry.second, invisibleCursor_);
        }
        XFlush(display_);
    }

    bool DescribeForeignWindow(HWND handle, ForeignWindow& description) override
    {
        const XWindow x = XidOf(handle);
        XWindowAttributes attributes;
        if (handles_.count(x) || !XGetWindowAttributes(display_, x, &attributes)) return false;
        // A window of another screen cannot hold the program's windows,
        // which take this screen's visual and depth.
        if (attributes.root != root_) return false;
        XWindow child;
        int left = 0, top = 0;
        XTranslateCoordinates(display_, x, root_, 0, 0, &left, &top, &child);
        description.rect = RECT{left, top, left + attributes.width, top + attributes.height};
        description.className = ClassPropertyOf(x);
        description.title = TitleOf(x);
        return true;
    }

    HWND FindForeignWindow(LPCSTR className, LPCSTR title) override
    {
        XWindow rootReturn, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, root_, &rootReturn, &parent, &children, &count)) return nullptr;
        HWND found = nullptr;
        for (unsigned i = count; i-- > 0 && !found;) {
            const XWindow x = children[i];
            if (handles_.count(x)) continue;
            const std::string windowClass = ClassPropertyOf(x);
            if (windowClass.empty() || (className && strcasecmp(windowClass.c_str(), className) != 0)) continue;
            if (title && strcasecmp(TitleOf(x).c_str(), title) != 0) continue;
            found = reinterpret_cast<HWND>(static_cast<uintptr_t>(x));
        }
        if (children) XFree(children);
        return found;
    }

    void RaiseForeignWindow(HWND handle) override
    {
        XRaiseWindow(display_, XidOf(handle));
        XFlush(display_);
    }

    uintptr_t KeepImage(const ImageRows& rows) override { return images_.Keep(rows); }
    void ReadImage(uintptr_t image, PixelBuffer& pixels) override { images_.Read(image, pixels); }
    void ForgetImage(uintptr_t image) override { images_.Forget(image); }

    void DrawImage(HWND window, uintptr_t image, const PixelBlock& from, const PixelBlock& to, int mode) override
    {
        if (const XWindow x = XWindowOf(window)) images_.Draw(x, image, from, to, mode);
    }

    void FillWindow(HWND window, const RECT& area, uint32_t pixel) override
    {
        if (const XWindow x = XWindowOf(window)) images_.Fill(x, area, pixel);
    }

    void DrawMaskedImage(HWND window, const PixelBuffer& image, const uint8_t* opaque, POINT at) override
    {
        if (const XWindow x = XWindowOf(window)) images_.DrawMasked(x, image, opaque, at);
    }

    void DrawText(HWND window, const RECT& area, const std::string& utf8, uint32_t pixel, UINT format) override
    {
        if (const XWindow x = XWindowOf(window)) text_.Draw(x, area, utf8, pixel, format);
    }

    bool ReadWindowPixel(HWND window, POINT at, uint32_t& pixel) override
    {
        const XWindow x = XWindowOf(window);
        return x && images_.ReadPixel(x, at, pixel);
    }

    SIZE MeasureText(const std::string& utf8) override { return text_.Measure(utf8); }

private:
    static XWindow XidOf(HWND handle) { return static_cast<XWindow>(reinterpret_cast<uintptr_t>(handle)); }

    // A popup without a caption is the program's own business, such as the
    // full-screen saver: no window manager frames or moves it.
    static bool IsOverrideRedirect(const Window& window)
    {
        return (window.style & WS_POPUP) && (window.style & WS_CAPTION) != WS_CAPTION;
    }

    XWindow XWindowOf(HWND handle) const
    {
        auto found = xWindows_.find(handle);
        return found == xWindows_.end() ? 0 : found->second;
    }

    HWND HandleOf(XWindow x) const
    {
        auto found = handles_.find(x);
        return found == handles_.end() ? nullptr : found->second;
    }

    Cursor MakeInvisibleCursor()
    {
        static const char nothing[1] = {0};
        Pixmap blank = XCreateBitmapFromData(display_, root_, nothing, 1, 1);
        XColor black = {};
        Cursor cursor = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
        XFreePixmap(display_, blank);
        return cursor;
    }

    // The X parent: the core parent's X window, another program's window,
    // or the root for a top-level window.
    XWindow ParentXWindow(const Window& window) const
    {
        if (!window.parent) return root_;
        if (IsForeignWindow(window.parent)) return XidOf(window.parent);
        return XWindowOf(window.parent);
    }

    // The client area, in the coordinates of the X parent's own area.
    RECT ClientRectInParent(HWND handle) const
    {
        RECT client;
        GetClientRect(handle, &client);
        POINT origin = {0, 0};
        ClientToScreen(handle, &origin);
        const HWND parent = FindLiveWindow(handle)->parent;
        POINT parentOrigin = {0, 0};
        if (parent) ClientToScreen(parent, &parentOrigin);
        const LONG x = origin.x - parentOrigin.x, y = origin.y - parentOrigin.y;
        return RECT{x, y, x + client.right, y + client.bottom};
    }

    // The title in UTF-8 for window managers, new (_NET_WM_NAME) and old
    // (WM_NAME; a plain STRING when the title is ASCII, which every client
    // reads).
    void NameTopLevel(XWindow x, const Window& window)
    {
        const std::string title = Utf8OfAnsi(window.title);
        const bool ascii = std::all_of(title.begin(), title.end(), [](char c) { return (c & 0x80) == 0; });
        const auto bytes = reinterpret_cast<const unsigned char*>(title.c_str());
        XChangeProperty(display_, x, XA_WM_NAME, ascii ? XA_STRING : utf8String_, 8, PropModeReplace, bytes,
                        static_cast<int>(title.size()));
        XChangeProperty(display_, x, netWmName_, utf8String_, 8, PropModeReplace, bytes, static_cast<int>(title.size()));
        const std::string& className = window.windowClass->name;
        XChangeProperty(display_, x, classProperty_, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(className.c_str()), static_cast<int>(className.size()));
        XSetWMProtocols(display_, x, &deleteWindow_, 1);
        // An owned window, such as a dialog whose owner the command line
        // named, stays with its owner: the window manager keeps it above.
        if (const XWindow owner = window.owner ? OwnerXWindow(window.owner) : 0)
            XSetTransientForHint(display_, x, owner);
    }

    XWindow OwnerXWindow(HWND owner) const { return IsForeignWindow(owner) ? XidOf(owner) : XWindowOf(owner); }

    // The saver ends with the window it runs in, as a preview does.
    void WatchForeignParent(HWND parent) { XSelectInput(display_, XidOf(parent), StructureNotifyMask); }

    std::string ClassPropertyOf(XWindow x)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::string value;
        if (XGetWindowProperty(display_, x, classProperty_, 0, 256, False, XA_STRING, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 8)
            value.assign(reinterpret_cast<char*>(data), count);
        if (data) XFree(data);
        return value;
    }

    // WM_NAME in UTF-8, as this layer names its windows, or in Latin-1.
    std::string TitleOf(XWindow x)
    {
        XTextProperty property = {};
        std::string title;
        if (!XGetWMName(display_, x, &property) || !property.value) return title;
        title.assign(reinterpret_cast<char*>(property.value), property.nitems);
        const bool utf8 = property.encoding == utf8String_;
        XFree(property.value);
        return utf8 ? AnsiOfUtf8(title) : title;
    }

    // A shown top-level window gets the keyboard, as an activated window
    // does on Windows. Under a window manager the map may not have happened
    // yet; the manager then gives the focus itself, and the error is ignored.
    void TakeFocus(XWindow x) { XSetInputFocus(display_, x, RevertToParent, CurrentTime); }

    // A screen saver must have all input: another client may hold a grab
    // for a moment (a menu, a key being held), so it is tried again briefly.
    void GrabInput(XWindow x)
    {
        for (int attempt = 0; attempt < GRAB_ATTEMPTS; ++attempt) {
            if (XGrabKeyboard(display_, x, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess) break;
            usleep(GRAB_PAUSE_US);
        }
        for (int attempt = 0; attempt < GRAB_ATTEMPTS; ++attempt) {
            if (XGrabPointer(display_, x, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                             GrabModeAsync, None, None, CurrentTime) == GrabSuccess)
                break;
            usleep(GRAB_PAUSE_US);
        }
        XSetInputFocus(display_, x, RevertToParent, CurrentTime);
    }

    void HandleNextEvent()
    {
        XEvent event;
        XNextEvent(display_, &event);
        if (IsMadeUpInput(event)) return;
        if (monitors_.Changed(event)) {
            DeliverDisplayChange();
            return;
        }
        const HWND window = HandleOf(event.xany.window);
        switch (event.type) {
        case Expose:
            if (window && event.xexpose.count == 0) InvalidateRect(window, nullptr, TRUE);
            break;
        case KeyPress:
        case KeyRelease:
            lastCursor_ = POINT{event.xkey.x_root, event.xkey.y_root};
            DeliverKey(VirtualKeyOf(static_cast<uint32_t>(XLookupKeysym(&event.xkey, 0))), event.type == KeyPress);
            break;
        case ButtonPress:
        case ButtonRelease:
            lastCursor_ = POINT{event.xbutton.x_root, event.xbutton.y_root};
            if (const UINT button = ButtonMessage(event.xbutton.button)) DeliverButton(button, event.type == ButtonPress);
            break;
        case MotionNotify:
            lastCursor_ = POINT{event.xmotion.x_root, event.xmotion.y_root};
            DeliverPointerMotion(*lastCursor_);
            break;
        case FocusOut:
            HandleFocusOut(event.xfocus);
            break;
        case DestroyNotify:
            HandleDestroy(event.xdestroywindow.window);
            break;
        case ClientMessage:
            if (window && event.xclient.message_type == protocols_ &&
                static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_)
                PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
    }

    // Input that another client made up with XSendEvent, rather than the
    // server from the user's keyboard and pointer, is not the user's: it
    // closes nothing. One rule for every kind of input; the window
    // manager's messages (ClientMessage) are sent that way, and stay.
    static bool IsMadeUpInput(const XEvent& event)
    {
        if (!event.xany.send_event) return false;
        switch (event.type) {
        case KeyPress:
        case KeyRelease:
        case ButtonPress:
        case ButtonRelease:
        case MotionNotify:
        case FocusIn:
        case FocusOut:
            return true;
        default:
            return false;
        }
    }

    // Another client took the keyboard from the program's active window.
    // The focus events of a grab, and focus that stays with one of the
    // program's windows, are not that.
    void HandleFocusOut(const XFocusChangeEvent& event)
    {
        if (event.mode == NotifyGrab || event.mode == NotifyUngrab) return;
        const HWND window = HandleOf(event.window);
        if (!window || window != GetActiveWindow()) return;
        XWindow focus;
        int revert;
        XGetInputFocus(display_, &focus, &revert);
        if (!HandleOf(focus)) DeliverFocusLoss();
    }

    void HandleDestroy(XWindow destroyed)
    {
        const HWND foreign = reinterpret_cast<HWND>(static_cast<uintptr_t>(destroyed));
        if (IsForeignWindow(foreign)) {
            ForeignWindowGone(foreign);
            return;
        }
        // The server destroys a window with its parent: the core's goes too.
        if (const HWND window = HandleOf(destroyed)) {
            handles_.erase(destroyed);
            xWindows_.erase(window);
            if (FindLiveWindow(window)) DestroyWindow(window);
        }
    }

    Display* display_;
    int screen_;
    XWindow root_;
    X11Images images_;
    X11Text text_;
    X11Monitors monitors_;
    Atom classProperty_;
    Atom protocols_;
    Atom deleteWindow_;
    Atom utf8String_;
    Atom netWmName_;
    Cursor invisibleCursor_;
    bool cursorShown_ = true;
    std::optional<POINT> lastCursor_;
    std::map<HWND, XWindow> xWindows_;
    std::map<XWindow, HWND> handles_;
};

}  // namespace

bool CanRunX11()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

std::unique_ptr<Backend> MakeX11Backend()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "aokiri: cannot open the X display \"%s\"\n", XDisplayName(nullptr));
        return nullptr;
    }
    return std::make_unique<X11Backend>(display);
}

}  // namespace winsys
