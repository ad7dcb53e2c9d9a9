// The thread's last error, as each failing call leaves it.

#include "../winsys.h"

namespace {

thread_local DWORD lastError;

}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }
