#include "idle_keeper.h"

IdleAction IdleKeeper::Handle(IdleEvent event)
{
    switch (event) {
    case IDLE_DESK_IDLE:
        idle_ = true;
        return StartIfDue();
    case IDLE_DESK_IN_USE:
        idle_ = false;
        if (!waitingAfterHold_) return IDLE_NOTHING;
        waitingAfterHold_ = false;
        return IDLE_CANCEL_DELAY;
    case IDLE_LOCKED:
        locked_ = true;
        if (saverRunning_) return IDLE_STOP_SAVER;
        if (!waitingAfterHold_) return IDLE_NOTHING;
        waitingAfterHold_ = false;
        return IDLE_CANCEL_DELAY;
    case IDLE_UNLOCKED:
        // Unlocking took input; the next idle period starts the saver.
        locked_ = false;
        idle_ = false;
        return IDLE_NOTHING;
    case IDLE_HELD_AWAKE:
        heldAwake_ = true;
        if (!waitingAfterHold_) return IDLE_NOTHING;
        waitingAfterHold_ = false;
        return IDLE_CANCEL_DELAY;
    case IDLE_LET_GO:
        heldAwake_ = false;
        if (!idle_ || locked_ || saverRunning_) return IDLE_NOTHING;
        waitingAfterHold_ = true;
        return IDLE_WAIT_DELAY;
    case IDLE_DELAY_PASSED:
        if (!waitingAfterHold_) return IDLE_NOTHING;
        waitingAfterHold_ = false;
        return StartIfDue();
    case IDLE_SAVER_ENDED:
        saverRunning_ = false;
        idle_ = false;
        return IDLE_NOTHING;
    }
    return IDLE_NOTHING;
}

IdleAction IdleKeeper::StartIfDue()
{
    if (!idle_ || locked_ || heldAwake_ || saverRunning_) return IDLE_NOTHING;
    saverRunning_ = true;
    return IDLE_START_SAVER;
}
