// kernel32 of the layer (kernel/): profiles, text, modules and their
// resources, kernel services, the program's entry. See winsys.h.
#pragma once

#include "types.h"

extern "C" {

// ---- Profile (INI) files ---------------------------------------------------
//
// A file name without a directory lives in the layer's Windows directory:
// $AOKIRI_CONFIG_DIR when set, else $XDG_CONFIG_HOME/aokiri, else
// ~/.config/aokiri. Values are read as Windows reads them (leading blanks,
// one sign, 0x/0o/0b prefixes, wrapping 32-bit arithmetic). A write replaces
// the file atomically, keeps every other line as it was, and returns FALSE
// when the file cannot be written; deleting keys or sections (a null key or
// value) is not offered.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// ---- Text ------------------------------------------------------------------
// Formats as the C library does, into at most 1024 bytes, as Windows does.
int wsprintfA(LPSTR buffer, LPCSTR format, ...);
LPSTR lstrcpyA(LPSTR target, LPCSTR source);
LPSTR lstrcatA(LPSTR target, LPCSTR source);
int lstrlenA(LPCSTR text);
LPWSTR lstrcpyW(LPWSTR target, LPCWSTR source);
LPWSTR lstrcatW(LPWSTR target, LPCWSTR source);
int lstrlenW(LPCWSTR text);
// Compares without regard to ASCII case.
int lstrcmpiA(LPCSTR a, LPCSTR b);
// The next character in code page 932: two bytes after a lead byte.
LPSTR CharNextA(LPCSTR text);

// ---- Modules and their resources -------------------------------------------
//
// The executable is a module; LoadLibraryA adds shared objects, each of
// which may carry resources of its own the same way. Resources are a
// compiled resource script (.res) linked in (resources/CMakeLists.txt embeds
// one); a module without one has none. Resources are found by type and name,
// each a number (MAKEINTRESOURCEA, or the string "#123") or a string
// compared without regard to ASCII case. The data stays where it is linked:
// LoadResource and LockResource only point at it. No system library of
// Windows exists here: GetModuleHandleA("IMM32.DLL") is null, and loading
// "PASSWORD.CPL" or "MPR.DLL" fails.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)

#define LANG_NEUTRAL 0x00
#define LANG_JAPANESE 0x11
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(primary, sub) ((WORD)((((WORD)(sub)) << 10) | (WORD)(primary)))

typedef BOOL(CALLBACK* ENUMRESLANGPROCA)(HMODULE module, LPCSTR type, LPCSTR name, WORD language, LONG_PTR param);

// NULL gives the executable's module.
HMODULE GetModuleHandleA(LPCSTR moduleName);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
HMODULE LoadLibraryA(LPCSTR fileName);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// A null module means the executable. FindResourceA takes the first
// resource of that type and name in any language, FindResourceExA only one
// of exactly that language.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
DWORD SizeofResource(HMODULE module, HRSRC resource);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
// Calls `callback` with each language of the resource until it returns
// FALSE; FALSE when there is no such resource or the callback stopped.
BOOL EnumResourceLanguagesA(HMODULE module, LPCSTR type, LPCSTR name, ENUMRESLANGPROCA callback, LONG_PTR param);

// ---- Kernel services --------------------------------------------------------
//
// The command line is built from the program's arguments as Windows
// programs see theirs: each argument that holds a blank, a tab or nothing
// at all is quoted. The process is never of the Windows 9x family.
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

LPSTR GetCommandLineA();
// Milliseconds on the backend's clock (virtual when headless).
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
BOOL GetVersionExA(OSVERSIONINFOA* version);
[[noreturn]] void ExitProcess(UINT exitCode);
DWORD GetLastError();
void SetLastError(DWORD error);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// Named mutexes, shared by the processes of one user: the layer's are only
// named ones. Each handle holds the mutex on its own (two handles of one
// name exclude each other even in one thread); one handle may wait again
// while it holds it, and releases it as often.
typedef struct _SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
BOOL ReleaseMutex(HANDLE mutex);
BOOL CloseHandle(HANDLE object);
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_FAILED 0xFFFFFFFFu

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_OWNER 288L
#define ERROR_ALREADY_EXISTS 183L

// The fault guard's calls. A fault (a bad memory access, an illegal
// instruction, a division by zero) reaches the top-level filter as on
// Windows; UnhandledExceptionFilter, the platform's own processing, reports
// it on standard error and lets the handler run. EXCEPTION_CONTINUE_EXECUTION
// goes on only after RaiseException.
struct EXCEPTION_RECORD {
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    PVOID ExceptionAddress;
    DWORD NumberParameters;
    ULONG_PTR ExceptionInformation[15];
};
struct CONTEXT;
struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord;
    CONTEXT* ContextRecord;
};
typedef LONG(WINAPI* LPTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* fault);
#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_CONTINUE_EXECUTION (-1)
#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
LONG UnhandledExceptionFilter(EXCEPTION_POINTERS* fault);
void RaiseException(DWORD code, DWORD flags, DWORD argumentCount, const ULONG_PTR* arguments);

// The registry: there is none; every key fails to open.
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegCloseKey(HKEY key);

#define SPI_SETSCREENSAVERRUNNING 97
BOOL SystemParametersInfoA(UINT action, UINT number, PVOID pointer, UINT flags);

// The program's entry, which the layer's start-up calls as the C run time
// does on Windows.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandTail, int show);

}  // extern "C"
