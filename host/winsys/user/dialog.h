// The dialog manager's inside view: a "#32770" window with its controls and
// its modal loop, built from a template by DialogBoxParamA and from a text
// by MessageBoxA.
#pragma once

#include "../kernel/ansi_text.h"
#include "../winsys.h"

#include <string>

namespace winsys {

// Dialog units to pixels: the average width of a character (4 units) and
// its height (8 units) in the dialog's font.
struct DialogBaseUnits {
    int x;
    int y;
};

// Fixed metrics until a backend measures real fonts. A template's font
// maps 4 x 8 units to its cell's pixels (DIALOG_TEXT_CELL); the system
// font that serves templates without DS_SETFONT is 8 x 18, Wine's
// GetDialogBaseUnits.
constexpr DialogBaseUnits TEMPLATE_FONT_UNITS = {DIALOG_TEXT_CELL.cx, DIALOG_TEXT_CELL.cy};
constexpr DialogBaseUnits SYSTEM_FONT_UNITS = {8, 18};

// Dialog units to pixels, rounded half away from zero as MulDiv rounds.
int DialogUnitsToPixels(int units, int baseUnit, int unitsPerBase);

struct DialogFrame {
    DWORD style;
    DWORD exStyle;
    RECT client;  // on the screen
    std::string title;
    HWND owner;
    HINSTANCE instance;
    DialogBaseUnits units;
};

// A hidden dialog window without controls; null when it cannot be made.
HWND CreateDialogWindow(const DialogFrame& frame, DLGPROC procedure);

// A control in client pixels; the last default push button made becomes
// the dialog's default. Null when the class does not exist.
HWND CreateDialogControl(HWND dialog, const std::string& className, const std::string& text, DWORD style,
                         DWORD exStyle, const RECT& rect, WORD id);

// Sends WM_INITDIALOG, shows the dialog and runs its modal loop with the
// owner disabled; destroys the dialog and returns the EndDialog value.
INT_PTR RunModalDialog(HWND dialog, LPARAM parameter);

}  // namespace winsys
