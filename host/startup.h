// The front door: finds the command tail, picks the mode from the switch
// letter and ends the process with the mode's result.
#pragma once

#include "platform.h"

// The host's process-wide state, zero when the process starts: SaverMain
// writes the instance and the platform once, RunSaverWindow the window.
struct HostState {
    HINSTANCE saverInstance;
    BOOL isWin9x;      // 1 on the Windows 9x platform
    BOOL isPreview;    // 1 when the saver window is a preview child
    UINT autoPlayMsg;  // "QueryCancelAutoPlay" on Windows 9x, else 0
    HWND saverWindow;
};

extern HostState host;

[[noreturn]] void SaverStartup();
int SaverMain(HINSTANCE instance, LPCSTR commandTail);
int RunPreview(LPCSTR text);
int RunSettingsDialog(HWND owner);
BOOL RegisterSettingsClasses(HINSTANCE instance);
