// The connection to the compositor and the globals bound through it. Every
// proxy locks its display as it is destroyed: the connection is made before
// anything else of the backend and goes after everything else, so that the
// display is freed last. Buffer releases come on a queue of their own,
// which a drawing may dispatch without dispatching anything else.
#pragma once

#include "wayland_panes.h"

#include <wayland-client.h>

namespace winsys {

class WaylandConnection {
public:
    explicit WaylandConnection(wl_display* display);
    ~WaylandConnection();

    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* Display() const { return display_; }
    wl_registry* Registry() const { return registry_; }

    // Sends all that was asked, waiting while the socket is full; false
    // when the connection has failed.
    bool Flush() const;

    // Why the connection failed, on standard error: the compositor's word on
    // a request of the program's, or the connection lost.
    void ReportFailure() const;

    // The globals bound so far; the connection destroys them.
    WaylandShell shell;

private:
    wl_display* display_;
    wl_registry* registry_;
    wl_event_queue* releases_;
};

}  // namespace winsys
