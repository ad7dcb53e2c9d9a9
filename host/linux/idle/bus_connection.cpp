/*
 * Wraps one sd-bus connection, reached through the table winsys::SdBus() gives, so that the idle
 * loop can poll it like any other descriptor. Open makes the connection. Subscribe keeps each
 * match slot until the destructor drops them all, before the bus itself is flushed and closed.
 * Descriptor, Events and TimeoutMs fill one pollfd entry and bound the poll's wait, and Process
 * then runs everything sd-bus has queued, handlers included.
 */
#include "bus_connection.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <poll.h>

std::unique_ptr<BusConnection> BusConnection::Open(Which which)
{
    const winsys::SdBusCalls* calls = winsys::SdBus();
    // Without the library's calls there is no connection at all, and the caller sees the same null
    // as for an unreachable bus.
    if (!calls) return nullptr;
    sd_bus* bus = nullptr;
    const int opened = which == SESSION_BUS ? calls->sd_bus_open_user(&bus) : calls->sd_bus_open_system(&bus);
    if (opened < 0) return nullptr;
    return std::unique_ptr<BusConnection>(new BusConnection(bus));
}

BusConnection::~BusConnection()
{
    for (sd_bus_slot* slot : slots_) calls_->sd_bus_slot_unref(slot);
    calls_->sd_bus_flush_close_unref(bus_);
}

int BusConnection::Descriptor() const { return calls_->sd_bus_get_fd(bus_); }

short BusConnection::Events() const
{
    const int events = calls_->sd_bus_get_events(bus_);
    // When sd-bus cannot tell its events, waiting for input still keeps the bus in the poll.
    return static_cast<short>(events < 0 ? POLLIN : events);
}

int BusConnection::TimeoutMs() const
{
    uint64_t due = 0;
    // UINT64_MAX is sd-bus's "no deadline", and -1 lets poll wait without limit.
    if (calls_->sd_bus_get_timeout(bus_, &due) < 0 || due == UINT64_MAX) return -1;
    // sd-bus gives a CLOCK_MONOTONIC time in microseconds.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t nowUs = static_cast<uint64_t>(now.tv_sec) * 1000000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
    // Rounded up so poll never wakes before the deadline: due 2500 µs after now gives (2500 + 999)
    // / 1000 = 3 ms. The wait is clamped to poll's int.
    return due <= nowUs ? 0 : static_cast<int>(std::min<uint64_t>((due - nowUs + 999) / 1000, INT_MAX));
}

bool BusConnection::Process()
{
    int result;
    // A positive result means work was done and more may wait, so it repeats until 0 (nothing
    // left) or an error.
    while ((result = calls_->sd_bus_process(bus_, nullptr)) > 0) {
    }
    return result >= 0;
}

bool BusConnection::Subscribe(const char* path, const char* interface, const char* member,
                              sd_bus_message_handler_t handler, void* context)
{
    sd_bus_slot* slot = nullptr;
    // The slot is kept in slots_ so that the match lasts as long as the connection does.
    if (calls_->sd_bus_match_signal(bus_, &slot, nullptr, path, interface, member, handler, context) < 0) return false;
    slots_.push_back(slot);
    return true;
}

bool BusConnection::NameHasOwner(const char* name)
{
    int owned = 0;
    return Ask("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner", "b", &owned,
               "s", name) &&
           owned;
}

bool BusConnection::Read(sd_bus_message* reply, const char* type, std::string* value)
{
    const char* text = nullptr;
    if (calls_->sd_bus_message_read(reply, type, &text) <= 0 || !text) return false;
    *value = text;
    return true;
}
