// A client that asks the desk to stay awake, as a player does during a
// film: a small window that holds a zwp_idle_inhibitor_v1 on its surface.
//   aokiri_idle_inhibitor
// Prints "ready" once the compositor has the window shown and the
// inhibitor, then holds both until killed or the compositor goes.
#include "idle-inhibit-unstable-v1.h"
#include "wayland_client.h"
#include "xdg-shell.h"

#include <cstdio>
#include <cstring>

namespace {

wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
xdg_wm_base* shell = nullptr;
zwp_idle_inhibit_manager_v1* inhibitors = nullptr;
wl_surface* surface = nullptr;
wl_buffer* buffer = nullptr;
constexpr int SIDE = 64;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = helper::Bind<wl_compositor>(registry, name, wl_compositor_interface, 1);
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        shm = helper::Bind<wl_shm>(registry, name, wl_shm_interface, 1);
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        shell = helper::Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, 1);
    else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0)
        inhibitors = helper::Bind<zwp_idle_inhibit_manager_v1>(registry, name, zwp_idle_inhibit_manager_v1_interface, 1);
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener REGISTRY = {Global, GlobalRemove};

// A compositor that hears no pong takes the client for hung.
void Ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener SHELL = {Ping};

void Configure(void*, xdg_surface* window, uint32_t serial)
{
    xdg_surface_ack_configure(window, serial);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, SIDE, SIDE);
    wl_surface_commit(surface);
}
const xdg_surface_listener WINDOW = {Configure};

// The window keeps its own size, whatever the compositor suggests.
void ToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void ToplevelClose(void*, xdg_toplevel*) {}
// Bound at version 1: the later events never come.
const xdg_toplevel_listener TOPLEVEL = {ToplevelConfigure, ToplevelClose, nullptr, nullptr};

}  // namespace

int main()
{
    wl_display* display = helper::ConnectAndListGlobals(REGISTRY);
    if (!display) return 1;
    if (!compositor || !shm || !shell || !inhibitors) {
        std::fprintf(stderr, "the compositor offers no compositor, shared memory, xdg_wm_base or %s\n",
                     zwp_idle_inhibit_manager_v1_interface.name);
        return 1;
    }
    xdg_wm_base_add_listener(shell, &SHELL, nullptr);
    buffer = helper::SolidBuffer(shm, SIDE, SIDE, 0x3060a0);
    if (!buffer) {
        std::fprintf(stderr, "no shared memory for the window\n");
        return 1;
    }
    surface = wl_compositor_create_surface(compositor);
    xdg_surface* window = xdg_wm_base_get_xdg_surface(shell, surface);
    xdg_surface_add_listener(window, &WINDOW, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(window);
    xdg_toplevel_add_listener(toplevel, &TOPLEVEL, nullptr);
    xdg_toplevel_set_title(toplevel, "aokiri idle inhibitor");
    xdg_toplevel_set_app_id(toplevel, "aokiri-idle-inhibitor");
    zwp_idle_inhibit_manager_v1_create_inhibitor(inhibitors, surface);
    wl_surface_commit(surface);
    // The configure, then the buffer's commit.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) return 1;
    helper::Say("ready");
    while (wl_display_dispatch(display) >= 0) {}
    return 0;
}
