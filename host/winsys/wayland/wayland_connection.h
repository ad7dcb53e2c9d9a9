// The connection to the compositor and the globals bound through it. Every
// proxy locks its display as it is destroyed: the connection is made before
// anything else of the backend and goes after everything else, so that the
// display is freed last.
#pragma once

#include "wayland_panes.h"

#include <wayland-client.h>

namespace winsys {

class WaylandConnection {
public:
    explicit WaylandConnection(wl_display* display) : display_(display), registry_(wl_display_get_registry(display))
    {
        shell.display = display;
    }

    ~WaylandConnection()
    {
        if (shell.viewporter) wp_viewporter_destroy(shell.viewporter);
        if (shell.layerShell) zwlr_layer_shell_v1_destroy(shell.layerShell);
        if (shell.windowManager) xdg_wm_base_destroy(shell.windowManager);
        if (shell.shm) wl_shm_destroy(shell.shm);
        if (shell.subcompositor) wl_subcompositor_destroy(shell.subcompositor);
        if (shell.compositor) wl_compositor_destroy(shell.compositor);
        wl_registry_destroy(registry_);
        wl_display_disconnect(display_);
    }

    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* Display() const { return display_; }
    wl_registry* Registry() const { return registry_; }

    // The globals bound so far; the connection destroys them.
    WaylandShell shell;

private:
    wl_display* display_;
    wl_registry* registry_;
};

}  // namespace winsys
