#include "wayland_idle.h"

#include "ext-idle-notify-v1.h"
#include "idle.h"
#include "translation.h"

#include <wayland-client.h>

#include <cstring>

namespace {

class WaylandIdle final : public IdleSource {
public:
    WaylandIdle(wl_display* display, IdleReport report) : display_(display), report_(std::move(report)) {}
    ~WaylandIdle() override;

    bool Start(unsigned delayMs);
    std::string Name() const override
    {
        return notifier_ ? Translated("the compositor's ext_idle_notifier_v1") : Translated("the compositor's org_kde_kwin_idle");
    }
    int Descriptor() const override { return wl_display_get_fd(display_); }
    bool Dispatch() override;

private:
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void GlobalRemove(void*, wl_registry*, uint32_t) {}
    static void Idled(void* data, ext_idle_notification_v1*) { Self(data)->report_(IDLE_DESK_IDLE); }
    static void Resumed(void*, ext_idle_notification_v1*) {}
    static void KdeIdle(void* data, org_kde_kwin_idle_timeout*) { Self(data)->report_(IDLE_DESK_IDLE); }
    static void KdeResumed(void*, org_kde_kwin_idle_timeout*) {}
    static WaylandIdle* Self(void* data) { return static_cast<WaylandIdle*>(data); }

    static constexpr wl_registry_listener REGISTRY_LISTENER = {Global, GlobalRemove};
    static constexpr ext_idle_notification_v1_listener NOTIFICATION_LISTENER = {Idled, Resumed};
    static constexpr org_kde_kwin_idle_timeout_listener KDE_TIMEOUT_LISTENER = {KdeIdle, KdeResumed};

    wl_display* display_;
    IdleReport report_;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    ext_idle_notifier_v1* notifier_ = nullptr;
    ext_idle_notification_v1* notification_ = nullptr;
    org_kde_kwin_idle* kdeIdle_ = nullptr;
    org_kde_kwin_idle_timeout* kdeTimeout_ = nullptr;
};

WaylandIdle::~WaylandIdle()
{
    if (notification_) ext_idle_notification_v1_destroy(notification_);
    if (notifier_) ext_idle_notifier_v1_destroy(notifier_);
    if (kdeTimeout_) org_kde_kwin_idle_timeout_release(kdeTimeout_);
    if (kdeIdle_) org_kde_kwin_idle_destroy(kdeIdle_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

void WaylandIdle::Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    WaylandIdle* self = Self(data);
    // The first seat: a desk with several seats has one session per seat.
    if (!self->seat_ && std::strcmp(interface, wl_seat_interface.name) == 0) {
        self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
        self->notifier_ = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
        self->kdeIdle_ = static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
}

bool WaylandIdle::Start(unsigned delayMs)
{
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &REGISTRY_LISTENER, this);
    if (wl_display_roundtrip(display_) < 0 || !seat_) return false;
    if (notifier_) {
        notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, delayMs, seat_);
        ext_idle_notification_v1_add_listener(notification_, &NOTIFICATION_LISTENER, this);
    } else if (kdeIdle_) {
        kdeTimeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, delayMs);
        org_kde_kwin_idle_timeout_add_listener(kdeTimeout_, &KDE_TIMEOUT_LISTENER, this);
    } else {
        return false;
    }
    return wl_display_flush(display_) >= 0;
}

bool WaylandIdle::Dispatch()
{
    // Only this thread reads the connection: one read, then what it brought.
    return wl_display_dispatch(display_) >= 0 && wl_display_flush(display_) >= 0;
}

}  // namespace

std::unique_ptr<IdleSource> WatchWaylandIdle(unsigned delayMs, IdleReport report)
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return nullptr;
    auto idle = std::make_unique<WaylandIdle>(display, std::move(report));
    if (!idle->Start(delayMs)) return nullptr;
    return idle;
}
