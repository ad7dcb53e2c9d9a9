// The layer's start-up, what mingw's start-up does for a Windows program:
// a program's own main hands its arguments over, and this builds the
// command line from them (GetCommandLineA) and calls WinMain with the tail.
#pragma once

// Returns WinMain's result; a program whose WinMain ends the process
// through ExitProcess never comes back.
int WinsysStartProgram(int argumentCount, char** arguments);
