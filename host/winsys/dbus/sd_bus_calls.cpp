/*
 * Binds each call listed in SD_BUS_CALLS from libsystemd.so.0 into an SdBusCalls table.
 */
#include "sd_bus_calls.h"

namespace winsys {

const SdBusCalls* SdBus()
{
    return LoadCalls<SdBusCalls>("libsystemd.so.0",
                                 [](LibraryBinder& binder, SdBusCalls& calls) { SD_BUS_CALLS(WINSYS_BIND_CALL) });
}

}  // namespace winsys
