/*
 * Learns of idleness from Mutter's IdleMonitor on the session bus. WatchGnomeIdle opens the bus
 * and gives up unless the monitor's name has an owner. Start then subscribes to WatchFired and
 * adds one idle watch, keeping the id the monitor returns. Each WatchFired carrying that id
 * reports IDLE_DESK_IDLE, and the loop polls Descriptor and calls Dispatch to run the handler.
 */
#include "gnome_idle.h"

#include "translation.h"

namespace {

constexpr const char* MONITOR = "org.gnome.Mutter.IdleMonitor";
constexpr const char* MONITOR_PATH = "/org/gnome/Mutter/IdleMonitor/Core";

// An idle watch fires each time the idle time reaches the delay; Mutter
// holds it back while gnome-session has an idle inhibitor.
class GnomeIdle final : public IdleSource {
public:
    GnomeIdle(std::unique_ptr<BusConnection> bus, IdleReport report) : bus_(std::move(bus)), report_(std::move(report))
    {
    }

    bool Start(unsigned delayMs)
    {
        // The match is asked for before the watch is added, so WatchFired already comes here by
        // the time the watch can fire. The delay goes out as a 64-bit millisecond count ("t"), and
        // the watch's id comes back as "u".
        return bus_->Subscribe(MONITOR_PATH, MONITOR, "WatchFired", Fired, this) &&
               bus_->Ask(MONITOR, MONITOR_PATH, MONITOR, "AddIdleWatch", "u", &idleWatch_, "t",
                         static_cast<uint64_t>(delayMs));
    }
    std::string Name() const override { return Translated("GNOME's idle monitor"); }
    int Descriptor() const override { return bus_->Descriptor(); }
    bool Dispatch() override { return bus_->Process(); }

private:
    static int Fired(sd_bus_message* message, void* data, sd_bus_error*)
    {
        GnomeIdle* self = static_cast<GnomeIdle*>(data);
        uint32_t watch = 0;
        // The signal is matched from any sender, so only the id this watcher added counts.
        if (winsys::SdBus()->sd_bus_message_read(message, "u", &watch) > 0 && watch == self->idleWatch_)
            self->report_(IDLE_DESK_IDLE);
        return 0;
    }

    std::unique_ptr<BusConnection> bus_;
    IdleReport report_;
    uint32_t idleWatch_ = 0;
};

}  // namespace

std::unique_ptr<IdleSource> WatchGnomeIdle(unsigned delayMs, IdleReport report)
{
    std::unique_ptr<BusConnection> bus = BusConnection::Open(BusConnection::SESSION_BUS);
    // With no owner of the monitor's name, null lets the caller try the next source.
    if (!bus || !bus->NameHasOwner(MONITOR)) return nullptr;
    auto idle = std::make_unique<GnomeIdle>(std::move(bus), std::move(report));
    if (!idle->Start(delayMs)) return nullptr;
    return idle;
}
