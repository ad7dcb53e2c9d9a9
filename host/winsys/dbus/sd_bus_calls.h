// sd-bus, from libsystemd, opened the first time it is needed: only the idle
// mode and GNOME's full-screen window talk to a session's buses, and a saver
// on any other desktop maps nothing of it.
#pragma once

#include "../library_calls.h"

#include <systemd/sd-bus.h>

#define SD_BUS_CALLS(CALL)                                                                                          \
    CALL(sd_bus_open_user) CALL(sd_bus_open_system) CALL(sd_bus_flush_close_unref) CALL(sd_bus_get_fd)             \
    CALL(sd_bus_get_events) CALL(sd_bus_get_timeout) CALL(sd_bus_process) CALL(sd_bus_match_signal)                 \
    CALL(sd_bus_slot_unref) CALL(sd_bus_call_method) CALL(sd_bus_get_property_trivial)                              \
    CALL(sd_bus_set_property) CALL(sd_bus_message_read) CALL(sd_bus_message_unref) CALL(sd_bus_error_free)

namespace winsys {

struct SdBusCalls {
    SD_BUS_CALLS(WINSYS_CALL_SLOT)
};

// Null when libsystemd or any of these calls is missing.
const SdBusCalls* SdBus();

}  // namespace winsys
