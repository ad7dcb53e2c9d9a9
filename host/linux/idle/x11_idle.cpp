#include "x11_idle.h"

#include "bus_connection.h"
#include "translation.h"
#include "winsys/library_calls.h"

#include <X11/Xlib.h>
#include <X11/extensions/sync.h>

#include <cstring>

namespace {

#define SYNC_CALLS(CALL)                                                                                          \
    CALL(XSyncQueryExtension) CALL(XSyncInitialize) CALL(XSyncListSystemCounters) CALL(XSyncFreeSystemCounterList) \
    CALL(XSyncCreateAlarm) CALL(XSyncIntToValue) CALL(XSyncQueryCounter) CALL(XSyncValueLow32)               \
    CALL(XSyncValueHigh32)

struct SyncCalls {
    SYNC_CALLS(WINSYS_CALL_SLOT)
};

const SyncCalls* Sync()
{
    return winsys::LoadCalls<SyncCalls>(
        "libXext.so.6", [](winsys::LibraryBinder& binder, SyncCalls& calls) { SYNC_CALLS(WINSYS_BIND_CALL) });
}

class X11Idle final : public IdleSource {
public:
    X11Idle(Display* display, IdleReport report) : display_(display), report_(std::move(report)) {}
    ~X11Idle() override { XCloseDisplay(display_); }

    bool Start(unsigned delayMs);
    std::string Name() const override { return Translated("the X server's idle time"); }
    int Descriptor() const override { return ConnectionNumber(display_); }
    bool Dispatch() override;

private:
    XSyncCounter IdleCounter() const;
    XSyncAlarm IdleAlarm(XSyncCounter counter, unsigned delayMs) const;

    Display* display_;
    IdleReport report_;
    int syncEvents_ = 0;
    XSyncAlarm idleAlarm_ = None;
};

XSyncCounter X11Idle::IdleCounter() const
{
    int count = 0;
    XSyncSystemCounter* counters = Sync()->XSyncListSystemCounters(display_, &count);
    XSyncCounter idle = None;
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(counters[i].name, "IDLETIME") == 0) idle = counters[i].counter;
    }
    if (counters) Sync()->XSyncFreeSystemCounterList(counters);
    return idle;
}

// A transition alarm stays armed after it fires: one serves every idle
// period.
XSyncAlarm X11Idle::IdleAlarm(XSyncCounter counter, unsigned delayMs) const
{
    XSyncAlarmAttributes attributes{};
    attributes.trigger.counter = counter;
    attributes.trigger.value_type = XSyncAbsolute;
    Sync()->XSyncIntToValue(&attributes.trigger.wait_value, static_cast<int>(delayMs));
    attributes.trigger.test_type = XSyncPositiveTransition;
    Sync()->XSyncIntToValue(&attributes.delta, 0);
    attributes.events = True;
    const unsigned long fields = XSyncCACounter | XSyncCAValueType | XSyncCAValue | XSyncCATestType | XSyncCADelta |
                                 XSyncCAEvents;
    return Sync()->XSyncCreateAlarm(display_, fields, &attributes);
}

bool X11Idle::Start(unsigned delayMs)
{
    int errors = 0, major = 0, minor = 0;
    if (!Sync() || !Sync()->XSyncQueryExtension(display_, &syncEvents_, &errors) ||
        !Sync()->XSyncInitialize(display_, &major, &minor))
        return false;
    const XSyncCounter counter = IdleCounter();
    if (counter == None) return false;
    idleAlarm_ = IdleAlarm(counter, delayMs);
    // Already idle for longer: the idle alarm will not cross its value again
    // before some input.
    XSyncValue idleTime;
    if (Sync()->XSyncQueryCounter(display_, counter, &idleTime) &&
        (Sync()->XSyncValueHigh32(idleTime) > 0 || Sync()->XSyncValueLow32(idleTime) >= delayMs))
        report_(IDLE_DESK_IDLE);
    return true;
}

bool X11Idle::Dispatch()
{
    // A broken connection ends the program through Xlib's I/O error handler.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != syncEvents_ + XSyncAlarmNotify) continue;
        const XSyncAlarm alarm = reinterpret_cast<XSyncAlarmNotifyEvent&>(event).alarm;
        if (alarm == idleAlarm_) report_(IDLE_DESK_IDLE);
    }
    return true;
}

// xscreensaver marks its own window with this property on the root's children.
bool XScreenSaverRuns(Display* display)
{
    const Atom version = XInternAtom(display, "_SCREENSAVER_VERSION", True);
    if (version == None) return false;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        found = XGetWindowProperty(display, children[i], version, 0, 0, False, AnyPropertyType, &type, &format,
                                   &items, &after, &value) == Success &&
                type != None;
        if (value) XFree(value);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

std::unique_ptr<IdleSource> WatchX11Idle(unsigned delayMs, IdleReport report)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    auto idle = std::make_unique<X11Idle>(display, std::move(report));
    if (!idle->Start(delayMs)) return nullptr;
    return idle;
}

std::string OtherX11Saver()
{
    if (Display* display = XOpenDisplay(nullptr)) {
        const bool running = XScreenSaverRuns(display);
        XCloseDisplay(display);
        if (running) return "xscreensaver";
    }
    // The desktops' own savers, each by its name on the session bus.
    static const char* const DESKTOP_SAVERS[] = {"org.mate.ScreenSaver", "org.xfce.ScreenSaver", "org.cinnamon.ScreenSaver"};
    std::unique_ptr<BusConnection> bus = BusConnection::Open(BusConnection::SESSION_BUS);
    for (const char* name : DESKTOP_SAVERS) {
        if (bus && bus->NameHasOwner(name)) return name;
    }
    return std::string();
}
