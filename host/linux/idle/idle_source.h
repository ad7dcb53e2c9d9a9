// Where the idle mode learns that the desk is idle: a compositor's idle
// protocol, GNOME's idle monitor or the X server's idle counter. Each tells
// IDLE_DESK_IDLE once the desk has had no input for the delay, once an idle
// period; each is one descriptor in the idle mode's loop.
#pragma once

#include "idle_keeper.h"

#include <functional>
#include <memory>
#include <string>

using IdleReport = std::function<void(IdleEvent)>;

class IdleSource {
public:
    virtual ~IdleSource() = default;
    // What the source is, for the one line the idle mode prints at start.
    virtual std::string Name() const = 0;
    virtual int Descriptor() const = 0;
    // Handles what has arrived; false when the session has gone.
    virtual bool Dispatch() = 0;
};
