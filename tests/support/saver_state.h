// The saver's process-wide state put back to how the process starts, for a
// fixture's SetUp: the host's, the close rules', the lock's and the display's.
#pragma once

#include "close_rules.h"
#include "password_lock.h"
#include "startup.h"
#include "waterfall_proc.h"

inline void ResetSaverState()
{
    host = {};
    closeRules = {};
    passwordLock = {};
    waterfall = {};
}
