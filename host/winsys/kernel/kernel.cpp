// Kernel services: time, the version, the end of the process; and the
// registry and system parameters, which this platform does not have.

#include "../winsys.h"
#include "../backend.h"
#include "../sound.h"
#include "faults.h"

#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

DWORD GetTickCount() { return winsys::TheBackend().Now(); }

void Sleep(DWORD milliseconds)
{
    if (milliseconds) winsys::TheBackend().Sleep(milliseconds);
}

// A system of the NT family, as Wine reports itself by default.
BOOL GetVersionExA(OSVERSIONINFOA* version)
{
    if (!version || version->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
        SetLastError(122);  // ERROR_INSUFFICIENT_BUFFER
        return FALSE;
    }
    const DWORD size = version->dwOSVersionInfoSize;
    std::memset(version, 0, sizeof *version);
    version->dwOSVersionInfoSize = size;
    version->dwMajorVersion = 6;
    version->dwMinorVersion = 2;
    version->dwBuildNumber = 9200;
    version->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return TRUE;
}

// As on Windows, nothing of the program runs after this: no destructor of a
// static object, while the sound may still be playing from it.
void ExitProcess(UINT exitCode)
{
    // The process ends from a signal handler: nothing else is safe there,
    // and the sound may be what faulted.
    if (winsys::HandlingFault()) _exit(static_cast<int>(exitCode & 0xFF));
    winsys::StopSound();
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode & 0xFF));
}


DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

LONG RegOpenKeyA(HKEY, LPCSTR, PHKEY result)
{
    if (result) *result = nullptr;
    return ERROR_FILE_NOT_FOUND;
}

LONG RegQueryValueExA(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD) { return ERROR_FILE_NOT_FOUND; }

LONG RegCloseKey(HKEY) { return 6; }  // ERROR_INVALID_HANDLE: no key was ever opened

// Only the Windows 9x family keeps the task keys from a running saver.
BOOL SystemParametersInfoA(UINT action, UINT, PVOID, UINT) { return action == SPI_SETSCREENSAVERRUNNING; }
