// When the idle mode starts and stops the saver: the session's idle source
// and its lock come in as events, and what to do goes out as one action.
// No input or output here, so that every rule is a row of a table in the
// tests.
//
//   - The saver starts when the desk has been idle for the delay, unless the
//     session is locked or it already runs.
//   - Locking ends the saver, and none starts while locked.
// A source tells of idleness once an idle period, so that a saver that ended
// (a key, a click, or killed) starts again only after the desk has been in
// use and idle once more. Holds on the desk (a film playing) are the idle sources' part: the
// compositors' idle protocols and GNOME's idle monitor report no idleness
// while one is held.
#pragma once

enum IdleEvent {
    IDLE_DESK_IDLE,  // idle for the delay, once an idle period
    IDLE_LOCKED,
    IDLE_UNLOCKED,
    IDLE_SAVER_ENDED,
};

enum IdleAction {
    IDLE_NOTHING,
    IDLE_START_SAVER,
    IDLE_STOP_SAVER,
};

class IdleKeeper {
public:
    IdleAction Handle(IdleEvent event);

private:
    bool locked_ = false;
    bool saverRunning_ = false;
};
