#include "gnome_shell.h"

#include "../dbus/sd_bus_calls.h"

namespace winsys {

namespace {

constexpr const char* SHELL_NAME = "org.gnome.Shell";

bool ShellOnBus(const SdBusCalls& calls, sd_bus* bus)
{
    sd_bus_message* reply = nullptr;
    int owned = 0;
    const bool asked = calls.sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s",
                                                SHELL_NAME) >= 0 &&
                       calls.sd_bus_message_read(reply, "b", &owned) > 0;
    calls.sd_bus_message_unref(reply);
    return asked && owned;
}

}  // namespace

// The window mapped while the overview still closes gets the keyboard all
// the same (tried): nothing waits for the closing.
void CloseGnomeOverview()
{
    const SdBusCalls* calls = SdBus();
    if (!calls) return;
    sd_bus* bus = nullptr;
    if (calls->sd_bus_open_user(&bus) >= 0 && ShellOnBus(*calls, bus))
        calls->sd_bus_set_property(bus, SHELL_NAME, "/org/gnome/Shell", SHELL_NAME, "OverviewActive", nullptr, "b", 0);
    calls->sd_bus_flush_close_unref(bus);
}

}  // namespace winsys
