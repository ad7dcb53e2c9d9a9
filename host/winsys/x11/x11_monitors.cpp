#include "x11_monitors.h"

#include "../library_calls.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace winsys {
namespace {

#define XRANDR_CALLS(CALL)                                                                                      \
    CALL(XRRQueryExtension) CALL(XRRQueryVersion) CALL(XRRSelectInput) CALL(XRRUpdateConfiguration)            \
    CALL(XRRGetMonitors) CALL(XRRFreeMonitors)

struct XrandrCalls {
    XRANDR_CALLS(WINSYS_CALL_SLOT)
};

#define XINERAMA_CALLS(CALL) CALL(XineramaIsActive) CALL(XineramaQueryScreens)

struct XineramaCalls {
    XINERAMA_CALLS(WINSYS_CALL_SLOT)
};

const XrandrCalls* Xrandr()
{
    return LoadCalls<XrandrCalls>("libXrandr.so.2",
                                  [](LibraryBinder& binder, XrandrCalls& calls) { XRANDR_CALLS(WINSYS_BIND_CALL) });
}

const XineramaCalls* Xinerama()
{
    return LoadCalls<XineramaCalls>("libXinerama.so.1",
                                    [](LibraryBinder& binder, XineramaCalls& calls) { XINERAMA_CALLS(WINSYS_BIND_CALL) });
}

// Monitors come with RandR 1.5.
bool HasRandrMonitors(Display* display)
{
    int major = 0, minor = 0;
    return Xrandr()->XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
}

RECT RectOf(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

std::vector<RECT> RandrMonitors(Display* display, XWindow root)
{
    std::vector<RECT> monitors;
    int count = 0;
    XRRMonitorInfo* info = Xrandr()->XRRGetMonitors(display, root, True, &count);
    for (int i = 0; i < count; ++i) {
        const RECT rect = RectOf(info[i].x, info[i].y, info[i].width, info[i].height);
        if (info[i].primary) monitors.insert(monitors.begin(), rect);
        else monitors.push_back(rect);
    }
    if (info) Xrandr()->XRRFreeMonitors(info);
    return monitors;
}

std::vector<RECT> XineramaMonitors(Display* display)
{
    std::vector<RECT> monitors;
    if (!Xinerama() || !Xinerama()->XineramaIsActive(display)) return monitors;
    int count = 0;
    XineramaScreenInfo* info = Xinerama()->XineramaQueryScreens(display, &count);
    for (int i = 0; i < count; ++i)
        monitors.push_back(RectOf(info[i].x_org, info[i].y_org, info[i].width, info[i].height));
    if (info) XFree(info);
    return monitors;
}

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const RECT& x, const RECT& y) { return EqualRect(&x, &y); });
}

}  // namespace

X11Monitors::X11Monitors(Display* display, int screen)
    : display_(display), screenNumber_(screen), root_(RootWindow(display, screen))
{
}

RECT X11Monitors::Screen() const
{
    return RectOf(0, 0, DisplayWidth(display_, screenNumber_), DisplayHeight(display_, screenNumber_));
}

const std::vector<RECT>& X11Monitors::List()
{
    if (!started_) Start();
    return monitors_;
}

void X11Monitors::Start()
{
    started_ = true;
    int errorBase = 0;
    if (Xrandr() && Xrandr()->XRRQueryExtension(display_, &randrEventBase_, &errorBase) && HasRandrMonitors(display_)) {
        Xrandr()->XRRSelectInput(display_, root_, RRScreenChangeNotifyMask);
        // Monitors set on their own are told only this way.
        XSelectInput(display_, root_, StructureNotifyMask);
    } else {
        randrEventBase_ = -1;
    }
    Read();
}

void X11Monitors::Read()
{
    monitors_ = randrEventBase_ >= 0 ? RandrMonitors(display_, root_) : XineramaMonitors(display_);
}

bool X11Monitors::Changed(XEvent& event)
{
    if (!started_) return false;
    const bool screenChange = randrEventBase_ >= 0 && event.type == randrEventBase_ + RRScreenChangeNotify;
    const bool rootConfigured = event.type == ConfigureNotify && event.xconfigure.window == root_;
    if (!screenChange && !rootConfigured) return false;
    const RECT oldScreen = Screen();
    const std::vector<RECT> oldMonitors = monitors_;
    if (randrEventBase_ >= 0) Xrandr()->XRRUpdateConfiguration(&event);
    Read();
    const RECT newScreen = Screen();
    return !EqualRect(&oldScreen, &newScreen) || !SameRects(oldMonitors, monitors_);
}

}  // namespace winsys
