// The session's lock, from its buses: GNOME's shield and KDE Plasma's
// locker (their ActiveChanged signals), and logind's Lock and Unlock for
// this session. A session without a bus has none of them, and the idle
// mode runs on its idle source alone.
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
    bool Locked(const char* name, const char* path);

    static int LockerChanged(sd_bus_message* message, void* data, sd_bus_error*);
    static int LogindLocked(sd_bus_message*, void* data, sd_bus_error*);
    static int LogindUnlocked(sd_bus_message*, void* data, sd_bus_error*);

    IdleReport report_;
    std::unique_ptr<BusConnection> session_;
    std::unique_ptr<BusConnection> system_;
};
