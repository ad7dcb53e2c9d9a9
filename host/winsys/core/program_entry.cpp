// The run time's start-up on this platform: what mingw's start-up does for
// a Windows program, handing over to WinMain with the command tail. The
// program keeps its own main, which may look at the arguments first.

#include "../program_entry.h"

#include "../winsys.h"
#include "kernel.h"

int WinsysStartProgram(int argumentCount, char** arguments)
{
    winsys::SetProgramArguments(argumentCount, arguments);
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
