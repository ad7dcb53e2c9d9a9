// The Windows 9x password lock: the system's checker and password change.
#pragma once

#include "platform.h"

constexpr DWORD VERIFY_DEBOUNCE_MS = 200;
constexpr DWORD NO_CHECK_ENDED = 0xFFFFFFFF;  // lastVerifyTick until a check ends

typedef BOOL(WINAPI* VerifyPasswordProc)(HWND);

// The lock's process-wide state; a value-initialized one is how the process
// starts.
struct PasswordLockState {
    DWORD unlocked;   // the checker's approval; non-zero: the saver closes
    DWORD verifying;  // 1 while the checker asks
    DWORD lastVerifyTick = NO_CHECK_ENDED;
    HMODULE passwordModule;
    VerifyPasswordProc verifyPassword;  // null: no password, every close is approved
};

extern PasswordLockState passwordLock;

void LoadPasswordHook();
void UnloadPasswordHook();
void SetSaverRunning(BOOL running);
BOOL VerifyUnlock(HWND window);
DWORD TickDifference(DWORD earlier, DWORD later);
// True when a close request at now is refused without asking: the last check
// ended less than VERIFY_DEBOUNCE_MS before, at lastTick; never when that is
// NO_CHECK_ENDED.
BOOL WithinVerifyDebounce(DWORD lastTick, DWORD now);
int RunChangePassword(LPCSTR text);
void ChangeSaverPassword(HWND window);
