// A routine of a system library, looked up by name where not every system
// has it (the input method's, the Windows 9x password checker's, the
// monitors' on Windows 95).
#pragma once

#include "platform.h"

// GetProcAddress gives a generic routine address; the caller names its
// type. Null when the module has no such routine.
template <typename Proc>
Proc FindRoutine(HMODULE module, LPCSTR name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
