// When the idle mode starts and stops the saver: the session's idle source,
// its lock and its inhibitors come in as events, and what to do goes out as
// one action. No input or output here, so that every rule is a row of a
// table in the tests.
//
//   - The saver starts when the desk has been idle for the delay, unless the
//     session is locked, something holds the desk awake, or it already runs.
//   - Locking ends the saver, and none starts while locked.
//   - Once a hold on the desk is let go, the desk must stay idle for a whole
//     delay more: a film that ends does not throw the falls up at once.
//   - A saver that ended (a key, a click, or killed) is not started again
//     before the desk has been in use and idle once more.
#pragma once

enum IdleEvent {
    IDLE_DESK_IDLE,       // idle for the delay
    IDLE_DESK_IN_USE,     // input after an idle period
    IDLE_LOCKED,
    IDLE_UNLOCKED,
    IDLE_HELD_AWAKE,      // an inhibitor was taken
    IDLE_LET_GO,          // the last inhibitor was let go
    IDLE_DELAY_PASSED,    // the delay asked for by IDLE_WAIT_DELAY ran out
    IDLE_SAVER_ENDED,
};

enum IdleAction {
    IDLE_NOTHING,
    IDLE_START_SAVER,
    IDLE_STOP_SAVER,
    IDLE_WAIT_DELAY,      // start the delay again; IDLE_DELAY_PASSED when it runs out
    IDLE_CANCEL_DELAY,
};

class IdleKeeper {
public:
    IdleAction Handle(IdleEvent event);

    bool SaverRunning() const { return saverRunning_; }

private:
    IdleAction StartIfDue();

    bool idle_ = false;
    bool locked_ = false;
    bool heldAwake_ = false;
    bool waitingAfterHold_ = false;
    bool saverRunning_ = false;
};
