/*
 * Reports the session's lock as IDLE_LOCKED and IDLE_UNLOCKED from two buses opened at
 * construction, either of which may be missing. On the session bus it subscribes to each locker's
 * ActiveChanged and asks GetActive once, so a watcher started while locked learns of the lock. On
 * the system bus it finds this session's logind object and subscribes to its Lock and Unlock
 * signals. The owner polls Connections() and calls Dispatch, which runs these handlers.
 */
#include "session_watch.h"

#include <cstdlib>
#include <unistd.h>

namespace {

// The desktops' lockers, each with the path it answers GetActive on.
struct Locker {
    const char* name;
    const char* path;
};
// Every entry is subscribed to, whichever desktop runs.
constexpr Locker LOCKERS[] = {
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
};

constexpr const char* LOGIND = "org.freedesktop.login1";

}  // namespace

SessionWatch::SessionWatch(IdleReport report)
    : report_(std::move(report)),
      session_(BusConnection::Open(BusConnection::SESSION_BUS)),
      system_(BusConnection::Open(BusConnection::SYSTEM_BUS))
{
    if (session_) WatchLockers();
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
    return true;
}

bool SessionWatch::Locked(const char* name, const char* path)
{
    int active = 0;
    // Asked only when the name has an owner, and an absent locker or a failed call counts as
    // unlocked.
    return session_->NameHasOwner(name) && session_->Ask(name, path, name, "GetActive", "b", &active) && active;
}

void SessionWatch::WatchLockers()
{
    for (const Locker& locker : LOCKERS) {
        // Subscribed even when no one owns the name yet, from any sender and on any path.
        session_->Subscribe(nullptr, locker.name, "ActiveChanged", LockerChanged, this);
        // Started while locked: nothing starts until the lock is gone.
        if (Locked(locker.name, locker.path)) report_(IDLE_LOCKED);
    }
}

void SessionWatch::WatchLogind()
{
    std::string path;
    const char* id = std::getenv("XDG_SESSION_ID");
    // XDG_SESSION_ID is used when it is set and not empty; otherwise logind is asked for the
    // session holding this pid. When neither finds one, no logind signal is watched.
    const bool found = id && *id ? system_->Ask(LOGIND, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                "GetSession", "o", &path, "s", id)
                                 : system_->Ask(LOGIND, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                "GetSessionByPID", "o", &path, "u", static_cast<uint32_t>(getpid()));
    if (!found) return;
    system_->Subscribe(path.c_str(), "org.freedesktop.login1.Session", "Lock", LogindLocked, this);
    system_->Subscribe(path.c_str(), "org.freedesktop.login1.Session", "Unlock", LogindUnlocked, this);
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
