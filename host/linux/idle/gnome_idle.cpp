#include "gnome_idle.h"

#include "translation.h"

namespace {

constexpr const char* kMonitor = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";

// An idle watch fires each time the idle time reaches the delay; a
// user-active watch fires once, at the next input, and is then gone.
class GnomeIdle final : public IdleSource {
public:
    GnomeIdle(std::unique_ptr<BusConnection> bus, IdleReport report) : bus_(std::move(bus)), report_(std::move(report))
    {
    }

    bool Start(unsigned delayMs)
    {
        return bus_->Subscribe(kMonitorPath, kMonitor, "WatchFired", Fired, this) &&
               bus_->Ask(kMonitor, kMonitorPath, kMonitor, "AddIdleWatch", "u", &idleWatch_, "t",
                         static_cast<uint64_t>(delayMs));
    }
    std::string Name() const override { return Translated("GNOME's idle monitor"); }
    int Descriptor() const override { return bus_->Descriptor(); }
    bool Dispatch() override;

private:
    static int Fired(sd_bus_message* message, void* data, sd_bus_error*);

    std::unique_ptr<BusConnection> bus_;
    IdleReport report_;
    uint32_t idleWatch_ = 0;
    uint32_t activeWatch_ = 0;
    bool becameIdle_ = false;
};

// A method is not called from inside a signal's handler: the next input is
// watched for once the handlers have run.
bool GnomeIdle::Dispatch()
{
    if (!bus_->Process()) return false;
    if (!becameIdle_) return true;
    becameIdle_ = false;
    bus_->Ask(kMonitor, kMonitorPath, kMonitor, "AddUserActiveWatch", "u", &activeWatch_);
    report_(IDLE_DESK_IDLE);
    return true;
}

int GnomeIdle::Fired(sd_bus_message* message, void* data, sd_bus_error*)
{
    GnomeIdle* self = static_cast<GnomeIdle*>(data);
    uint32_t watch = 0;
    if (winsys::SdBus()->sd_bus_message_read(message, "u", &watch) <= 0) return 0;
    if (watch == self->idleWatch_) {
        self->becameIdle_ = true;
    } else if (watch == self->activeWatch_ && watch != 0) {
        self->activeWatch_ = 0;
        self->report_(IDLE_DESK_IN_USE);
    }
    return 0;
}

}  // namespace

std::unique_ptr<IdleSource> WatchGnomeIdle(unsigned delayMs, IdleReport report)
{
    std::unique_ptr<BusConnection> bus = BusConnection::Open(BusConnection::SESSION_BUS);
    if (!bus || !bus->NameHasOwner(kMonitor)) return nullptr;
    auto idle = std::make_unique<GnomeIdle>(std::move(bus), std::move(report));
    if (!idle->Start(delayMs)) return nullptr;
    return idle;
}
