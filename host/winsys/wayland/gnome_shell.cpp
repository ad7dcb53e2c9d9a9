#include "gnome_shell.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <ctime>

namespace winsys {

namespace {

constexpr const char* SHELL_NAME = "org.gnome.Shell";
constexpr const char* SHELL_PATH = "/org/gnome/Shell";
// The overview's closing is an animation of a fraction of a second.
constexpr uint64_t CLOSING_USEC = 2000000;

uint64_t NowUsec()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
}

bool ShellOnBus(sd_bus* bus)
{
    sd_bus_message* reply = nullptr;
    int owned = 0;
    const bool asked = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                          "NameHasOwner", nullptr, &reply, "s", SHELL_NAME) >= 0 &&
                       sd_bus_message_read(reply, "b", &owned) >= 0;
    sd_bus_message_unref(reply);
    return asked && owned;
}

bool OverviewActive(sd_bus* bus)
{
    int active = 0;
    return sd_bus_get_property_trivial(bus, SHELL_NAME, SHELL_PATH, SHELL_NAME, "OverviewActive", nullptr, 'b',
                                       &active) >= 0 &&
           active;
}

// PropertiesChanged of the shell's: whether it says the overview has closed.
int OnPropertiesChanged(sd_bus_message* message, void* closed, sd_bus_error*)
{
    const char* name = nullptr;
    int active = 1;
    if (sd_bus_message_skip(message, "s") < 0 || sd_bus_message_enter_container(message, 'a', "{sv}") < 0) return 0;
    while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
        if (sd_bus_message_read(message, "s", &name) < 0) return 0;
        if (std::strcmp(name, "OverviewActive") == 0) {
            if (sd_bus_message_read(message, "v", "b", &active) < 0) return 0;
            *static_cast<bool*>(closed) = !active;
        } else if (sd_bus_message_skip(message, "v") < 0) {
            return 0;
        }
        sd_bus_message_exit_container(message);
    }
    return 0;
}

// The shell reports the overview closed as it starts to close, and tells
// the bus once it has: a window mapped in between is left without the
// keyboard, so the saver waits for that, a little at most.
void WaitUntilClosed(sd_bus* bus, const bool& closed, uint64_t until)
{
    for (uint64_t now = NowUsec(); now < until && !closed; now = NowUsec()) {
        const int processed = sd_bus_process(bus, nullptr);
        if (processed < 0) return;
        if (processed == 0 && sd_bus_wait(bus, until - now) < 0) return;
    }
}

}  // namespace

void CloseGnomeOverview()
{
    sd_bus* bus = nullptr;
    sd_bus_slot* changes = nullptr;
    bool closed = false;
    if (sd_bus_open_user(&bus) >= 0 && ShellOnBus(bus) && OverviewActive(bus) &&
        sd_bus_match_signal(bus, &changes, SHELL_NAME, SHELL_PATH, "org.freedesktop.DBus.Properties",
                            "PropertiesChanged", OnPropertiesChanged, &closed) >= 0 &&
        sd_bus_set_property(bus, SHELL_NAME, SHELL_PATH, SHELL_NAME, "OverviewActive", nullptr, "b", 0) >= 0)
        WaitUntilClosed(bus, closed, NowUsec() + CLOSING_USEC);
    sd_bus_slot_unref(changes);
    sd_bus_flush_close_unref(bus);
}

}  // namespace winsys
