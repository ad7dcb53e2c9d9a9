// What the saver window does with every message that is not the picture's
// own business: the host's class procedure and the close rules.
#pragma once

#include "platform.h"

constexpr DWORD MOUSE_MOVE_THRESHOLD = 4;

typedef HIMC(WINAPI* ImmAssociateContextProc)(HWND, HIMC);

// The close rules' process-wide state, zero when the process starts.
struct CloseRulesState {
    POINT lastCursor;  // where the mouse's travel is measured from
    HMODULE imeModule;
    ImmAssociateContextProc imeAssociate;
    HIMC savedImeContext;  // the window's own, given back at destruction
};

extern CloseRulesState closeRules;

// The class procedure: sees every message first, passes the rest on to
// WaterfallProc.
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The hook that the saver defines (display/waterfall_proc.cpp): the
// picture's own procedure, which passes what it does not handle on to
// SaverDefaultProc.
LRESULT WaterfallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The last link before DefWindowProcA: the close rules.
LRESULT SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
