/*
 * Holds the compositor's display, its registry and a queue of its own for buffer releases, and
 * puts the display and that queue into the shell so that panes can draw without reaching the
 * connection. Flush and ReportFailure are what is done with it while it runs: sending what is
 * asked, and saying on standard error why it broke. The destructor destroys the bound globals,
 * then the registry and the queue, and disconnects the display last.
 */
#include "wayland_connection.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace winsys {

WaylandConnection::WaylandConnection(wl_display* display)
    : display_(display), registry_(wl_display_get_registry(display)), releases_(wl_display_create_queue(display))
{
    shell.display = display;
    shell.releases = releases_;
}

WaylandConnection::~WaylandConnection()
{
    if (shell.viewporter) wp_viewporter_destroy(shell.viewporter);
    if (shell.layerShell) zwlr_layer_shell_v1_destroy(shell.layerShell);
    if (shell.windowManager) xdg_wm_base_destroy(shell.windowManager);
    if (shell.shm) wl_shm_destroy(shell.shm);
    if (shell.subcompositor) wl_subcompositor_destroy(shell.subcompositor);
    if (shell.compositor) wl_compositor_destroy(shell.compositor);
    wl_registry_destroy(registry_);
    wl_event_queue_destroy(releases_);
    wl_display_disconnect(display_);
}

bool WaylandConnection::Flush() const
{
    // wl_display_flush gives -1 with EAGAIN while the socket is full; the loop then waits, without
    // a timeout, until the socket can be written to again.
    while (wl_display_flush(display_) < 0) {
        if (errno != EAGAIN) return false;
        pollfd writable = {wl_display_get_fd(display_), POLLOUT, 0};
        // A signal that cuts the wait short only loops back to flushing again.
        if (poll(&writable, 1, -1) < 0 && errno != EINTR) return false;
    }
    return true;
}

void WaylandConnection::ReportFailure() const
{
    const int error = wl_display_get_error(display_);
    // EPROTO means the compositor named a request of the program's as wrong, with the object it
    // came on.
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        uint32_t id = 0;
        const uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
        std::fprintf(stderr, "aokiri: Wayland protocol error %u on %s@%u\n", code,
                     interface ? interface->name : "an unknown object", id);
    } else {
        // An error of 0 falls back on errno as it stands.
        std::fprintf(stderr, "aokiri: the Wayland compositor has gone (%s)\n", std::strerror(error ? error : errno));
    }
}

}  // namespace winsys
