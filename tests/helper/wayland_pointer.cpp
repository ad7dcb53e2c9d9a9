// A pointer device for a Wayland compositor without real input devices
// (sway's headless backend): while it exists the seat offers a pointer,
// so that clients get wl_pointer events from the moves and clicks that
// `swaymsg seat seat0 cursor ...` makes. Prints "ready" once the
// compositor has the device, then holds it until killed or the
// compositor goes.
#include "wlr-virtual-pointer-unstable-v1.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>

namespace {

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistry = {Global, GlobalRemove};

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display to connect to (WAYLAND_DISPLAY)\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    wl_display_roundtrip(display);
    if (!manager) {
        std::fprintf(stderr, "the compositor offers no %s\n", zwlr_virtual_pointer_manager_v1_interface.name);
        return 1;
    }
    zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    // After the round trip the seat has the device.
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "the compositor refused the pointer\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {}
    return 0;
}
