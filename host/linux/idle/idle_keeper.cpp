/*
 * Turns each event into one action from two flags, so that no saver starts while locked or while
 * one already runs.
 */
#include "idle_keeper.h"

IdleAction IdleKeeper::Handle(IdleEvent event)
{
    switch (event) {
    case IDLE_DESK_IDLE:
        if (locked_ || saverRunning_) return IDLE_NOTHING;
        saverRunning_ = true;
        return IDLE_START_SAVER;
    case IDLE_LOCKED:
        locked_ = true;
        // saverRunning_ stays true until IDLE_SAVER_ENDED, so no second saver starts while this
        // one ends.
        return saverRunning_ ? IDLE_STOP_SAVER : IDLE_NOTHING;
    case IDLE_UNLOCKED:
        // Unlocking took input: the next idle period starts the saver.
        locked_ = false;
        return IDLE_NOTHING;
    case IDLE_SAVER_ENDED:
        saverRunning_ = false;
        return IDLE_NOTHING;
    }
    return IDLE_NOTHING;
}
