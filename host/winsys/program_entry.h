// The layer's start-up, what mingw's start-up does for a Windows program:
// a program's own main hands its arguments over, from which the layer
// builds the command line (GetCommandLineA), and then starts WinMain.
#pragma once

// The layer's exit code for a run that can never go on: no display backend
// can start, the display server went away, nothing is left to wait for, a
// call needs a backend other than the one that runs. (Windows ends a
// command line that names no usable mode with -1, a fault with 3.)
constexpr int WINSYS_CANNOT_GO_ON_EXIT_CODE = 2;

void WinsysSetProgramArguments(int argumentCount, char** arguments);

// Whether a window shown now can be seen: a display server is open, or the
// headless backend was asked for by name (AOKIRI_VIDEO). The headless
// backend that is taken only because no display could be opened shows
// nobody anything. Chooses the backend.
bool WinsysWindowsCanBeSeen();
// The program will draw in another program's window: call before the
// backend is chosen (WinsysWindowsCanBeSeen).
void WinsysNeedOtherProgramsWindows();

// Calls WinMain with the command line's tail and returns its result; a
// program whose WinMain ends the process through ExitProcess never comes back.
int WinsysStartProgram();
