// Input and another program's surface for a Wayland compositor without
// real input devices (sway's headless backend).
//   aokiri_wayland_pointer          a pointer device: while it exists the
//       seat offers a pointer, so that clients get wl_pointer events from
//       the moves and clicks of `swaymsg seat seat0 cursor ...`.
//   aokiri_wayland_pointer layer    a small black surface on the overlay
//       layer that asks for the keyboard alone, as a screen locker does;
//       prints "keyboard" and "no keyboard" as it gets and loses it.
// Prints "ready" once the compositor has the device or the surface, then
// holds it until killed or the compositor goes.
#include <wayland-client.h>
// The layer shell names an argument "namespace" (the headers it includes
// come first, untouched).
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1.h"
#undef namespace
#include "wlr-virtual-pointer-unstable-v1.h"
#include "wayland_client.h"

#include <cstdio>
#include <cstring>

namespace {

wl_seat* seat = nullptr;
wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
zwlr_virtual_pointer_manager_v1* pointers = nullptr;
zwlr_layer_shell_v1* layers = nullptr;

using helper::Bind;
using helper::Say;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = Bind<wl_seat>(registry, name, wl_seat_interface, 1);
    else if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = Bind<wl_compositor>(registry, name, wl_compositor_interface, 1);
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        shm = Bind<wl_shm>(registry, name, wl_shm_interface, 1);
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        pointers = Bind<zwlr_virtual_pointer_manager_v1>(registry, name, zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
        layers = Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, 1);
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener REGISTRY = {Global, GlobalRemove};

// The keyboard's comings and goings are all the layer surface reports.
void KeyboardKeymap(void*, wl_keyboard*, uint32_t, int32_t file, uint32_t) { close(file); }
void KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) { Say("keyboard"); }
void KeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) { Say("no keyboard"); }
void KeyboardKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void KeyboardModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void KeyboardRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener KEYBOARD = {KeyboardKeymap, KeyboardEnter, KeyboardLeave, KeyboardKey, KeyboardModifiers,
                                       KeyboardRepeat};

constexpr int SIDE = 64;
wl_surface* surface = nullptr;
wl_buffer* black = nullptr;

void LayerConfigure(void*, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t, uint32_t)
{
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    wl_surface_attach(surface, black, 0, 0);
    wl_surface_commit(surface);
}

void LayerClosed(void*, zwlr_layer_surface_v1*) { Say("closed"); }
const zwlr_layer_surface_v1_listener LAYER = {LayerConfigure, LayerClosed};

bool ShowLayer(wl_display* display)
{
    if (!layers || !compositor || !shm || !seat) {
        std::fprintf(stderr, "the compositor offers no layer shell, compositor, shared memory or seat\n");
        return false;
    }
    wl_keyboard_add_listener(wl_seat_get_keyboard(seat), &KEYBOARD, nullptr);
    black = helper::SolidBuffer(shm, SIDE, SIDE, 0x000000);
    if (!black) {
        std::fprintf(stderr, "no shared memory for the surface\n");
        return false;
    }
    surface = wl_compositor_create_surface(compositor);
    zwlr_layer_surface_v1* layer =
        zwlr_layer_shell_v1_get_layer_surface(layers, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "aokiri-tests");
    zwlr_layer_surface_v1_add_listener(layer, &LAYER, nullptr);
    zwlr_layer_surface_v1_set_size(layer, SIDE, SIDE);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer, 1);
    wl_surface_commit(surface);
    // The configure, then the buffer's commit.
    return wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
}

bool AddPointer(wl_display* display)
{
    if (!pointers) {
        std::fprintf(stderr, "the compositor offers no %s\n", zwlr_virtual_pointer_manager_v1_interface.name);
        return false;
    }
    zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers, seat);
    // After the round trip the seat has the device.
    return wl_display_roundtrip(display) >= 0;
}

}  // namespace

int main(int argumentCount, char** arguments)
{
    const bool layer = argumentCount > 1 && std::strcmp(arguments[1], "layer") == 0;
    wl_display* display = helper::ConnectAndListGlobals(REGISTRY);
    if (!display) return 1;
    if (!(layer ? ShowLayer(display) : AddPointer(display))) return 1;
    Say("ready");
    while (wl_display_dispatch(display) >= 0) {}
    return 0;
}
