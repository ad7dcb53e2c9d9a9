// The session's lock and its holds on the desk, from its buses: GNOME's
// shield and KDE Plasma's locker (their ActiveChanged signals), logind's
// Lock and Unlock for this session, and GNOME's session inhibitors (what
// org.freedesktop.ScreenSaver.Inhibit from players and browsers reaches on
// GNOME). A session without a bus has none of them, and the idle mode runs
// on its idle source alone.
#pragma once

#include "bus_connection.h"
#include "idle_source.h"

#include <vector>

class SessionWatch {
public:
    explicit SessionWatch(IdleReport report);

    // The connections to wait on; empty when there is no bus.
    std::vector<BusConnection*> Connections();
    // Handles what the buses brought; false when one of them has gone.
    bool Dispatch();

private:
    void WatchLockers();
    void WatchLogind();
    void WatchGnomeHolds();
    void CheckGnomeHolds();
    bool Locked(const char* name, const char* path);

    static int LockerChanged(sd_bus_message* message, void* data, sd_bus_error*);
    static int LogindLocked(sd_bus_message*, void* data, sd_bus_error*);
    static int LogindUnlocked(sd_bus_message*, void* data, sd_bus_error*);
    static int GnomeHoldsChanged(sd_bus_message*, void* data, sd_bus_error*);

    IdleReport report_;
    std::unique_ptr<BusConnection> session_;
    std::unique_ptr<BusConnection> system_;
    bool heldAwake_ = false;
    bool holdsChanged_ = false;
};
