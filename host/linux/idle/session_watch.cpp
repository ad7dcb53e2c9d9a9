#include "session_watch.h"

#include <cstdlib>
#include <unistd.h>

namespace {

// The desktops' lockers, each with the path it answers GetActive on.
struct Locker {
    const char* name;
    const char* path;
};
constexpr Locker kLockers[] = {
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
};

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kSessionManager = "org.gnome.SessionManager";
constexpr const char* kSessionManagerPath = "/org/gnome/SessionManager";
// GsmInhibitorFlag: "idle", the session being marked idle.
constexpr uint32_t kGnomeIdleHold = 8;

}  // namespace

SessionWatch::SessionWatch(IdleReport report)
    : report_(std::move(report)),
      session_(BusConnection::Open(BusConnection::SESSION_BUS)),
      system_(BusConnection::Open(BusConnection::SYSTEM_BUS))
{
    if (session_) {
        WatchLockers();
        WatchGnomeHolds();
    }
    if (system_) WatchLogind();
}

std::vector<BusConnection*> SessionWatch::Connections()
{
    std::vector<BusConnection*> connections;
    if (session_) connections.push_back(session_.get());
    if (system_) connections.push_back(system_.get());
    return connections;
}

bool SessionWatch::Dispatch()
{
    for (BusConnection* connection : Connections()) {
        if (!connection->Process()) return false;
    }
    // Asked here rather than in the signal's handler, which must not call.
    if (holdsChanged_) {
        holdsChanged_ = false;
        CheckGnomeHolds();
    }
    return true;
}

bool SessionWatch::Locked(const char* name, const char* path)
{
    int active = 0;
    return session_->NameHasOwner(name) && session_->Ask(name, path, name, "GetActive", "b", &active) && active;
}

void SessionWatch::WatchLockers()
{
    for (const Locker& locker : kLockers) {
        session_->Subscribe(nullptr, locker.name, "ActiveChanged", LockerChanged, this);
        // Started while locked: nothing starts until the lock is gone.
        if (Locked(locker.name, locker.path)) report_(IDLE_LOCKED);
    }
}

void SessionWatch::WatchLogind()
{
    std::string path;
    const char* id = std::getenv("XDG_SESSION_ID");
    const bool found = id && *id ? system_->Ask(kLogind, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                "GetSession", "o", &path, "s", id)
                                 : system_->Ask(kLogind, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                "GetSessionByPID", "o", &path, "u", static_cast<uint32_t>(getpid()));
    if (!found) return;
    system_->Subscribe(path.c_str(), "org.freedesktop.login1.Session", "Lock", LogindLocked, this);
    system_->Subscribe(path.c_str(), "org.freedesktop.login1.Session", "Unlock", LogindUnlocked, this);
}

void SessionWatch::WatchGnomeHolds()
{
    if (!session_->NameHasOwner(kSessionManager)) return;
    session_->Subscribe(kSessionManagerPath, kSessionManager, "InhibitorAdded", GnomeHoldsChanged, this);
    session_->Subscribe(kSessionManagerPath, kSessionManager, "InhibitorRemoved", GnomeHoldsChanged, this);
    CheckGnomeHolds();
}

void SessionWatch::CheckGnomeHolds()
{
    int held = 0;
    if (!session_->Ask(kSessionManager, kSessionManagerPath, kSessionManager, "IsInhibited", "b", &held, "u",
                       kGnomeIdleHold))
        return;
    if (static_cast<bool>(held) == heldAwake_) return;
    heldAwake_ = held;
    report_(held ? IDLE_HELD_AWAKE : IDLE_LET_GO);
}

int SessionWatch::LockerChanged(sd_bus_message* message, void* data, sd_bus_error*)
{
    int active = 0;
    if (winsys::SdBus()->sd_bus_message_read(message, "b", &active) > 0)
        static_cast<SessionWatch*>(data)->report_(active ? IDLE_LOCKED : IDLE_UNLOCKED);
    return 0;
}

int SessionWatch::LogindLocked(sd_bus_message*, void* data, sd_bus_error*)
{
    static_cast<SessionWatch*>(data)->report_(IDLE_LOCKED);
    return 0;
}

int SessionWatch::LogindUnlocked(sd_bus_message*, void* data, sd_bus_error*)
{
    static_cast<SessionWatch*>(data)->report_(IDLE_UNLOCKED);
    return 0;
}

int SessionWatch::GnomeHoldsChanged(sd_bus_message*, void* data, sd_bus_error*)
{
    static_cast<SessionWatch*>(data)->holdsChanged_ = true;
    return 0;
}
