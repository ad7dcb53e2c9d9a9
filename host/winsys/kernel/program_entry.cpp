// The run time's start-up on this platform: what mingw's start-up does for
// a Windows program, handing over to WinMain with the command tail. The
// program keeps its own main, which may look at the arguments first.

#include "../program_entry.h"

#include "../winsys.h"
#include "../backend.h"
#include "kernel.h"

#include <malloc.h>

void WinsysSetProgramArguments(int argumentCount, char** arguments)
{
    winsys::SetProgramArguments(argumentCount, arguments);
}

void WinsysNeedOtherProgramsWindows() { winsys::NeedOtherProgramsWindows(); }

bool WinsysWindowsCanBeSeen()
{
    winsys::TheBackend();
    return !winsys::BackendIsFallback();
}

int WinsysStartProgram()
{
    // Frames pass through the heap on their way to a display server, a
    // megabyte or more each. A fixed threshold keeps such blocks mapped on
    // their own, so that their memory goes back to the system when freed
    // (by default glibc raises the threshold after the first such free and
    // keeps the later ones in a heap that does not shrink).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    LPSTR line = GetCommandLineA();
    // WinMain's tail: the line after the program name and the blanks that follow.
    bool quoted = false;
    while (*line && (quoted || (*line != ' ' && *line != '\t'))) {
        if (*line == '"') quoted = !quoted;
        ++line;
    }
    while (*line == ' ' || *line == '\t') ++line;
    return WinMain(GetModuleHandleA(nullptr), nullptr, line, SW_SHOWNORMAL);
}
