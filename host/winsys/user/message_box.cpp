// MessageBoxA: a dialog of the class "#32770" laid out from its text, with
// the text in a Static control and one OK button, as Wine builds it.

#include "message_box.h"

#include "../kernel/ansi_text.h"
#include "dialog.h"
#include "../gdi/gdi_objects.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace winsys {
namespace {

constexpr UINT ICON_KINDS = 0x000000F0;  // MB_ICONMASK
constexpr DWORD NO_PREFIX = 0x00000080;  // SS_NOPREFIX: an '&' in the text is shown
constexpr WORD ICON_ID = 1088;
constexpr WORD TEXT_ID = 0xFFFF;
constexpr int MARGIN = 11, BUTTON_WIDTH = 88, BUTTON_HEIGHT = 30;

struct OpenBox {
    HWND box;
    std::string caption;
    std::string text;
};

// The boxes of this thread that wait for an answer, the newest last.
std::vector<OpenBox> openBoxes;

struct BoxLayout {
    RECT client;  // on the screen
    RECT icon, text, button;
};

// The text's extent in the dialogs' font, as the backend measures it.
BoxLayout LayOut(const std::string& text, bool withIcon)
{
    const SIZE extent = MeasureAnsiText(text);
    const LONG textLeft = MARGIN + (withIcon ? ICON_SIZE + MARGIN : 0);
    const LONG bodyHeight = std::max<LONG>(extent.cy, withIcon ? ICON_SIZE : 0);
    const LONG width = std::max<LONG>(textLeft + extent.cx + MARGIN, BUTTON_WIDTH + 2 * MARGIN);
    const LONG height = MARGIN + bodyHeight + MARGIN + BUTTON_HEIGHT + MARGIN;
    const LONG left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    const LONG buttonLeft = (width - BUTTON_WIDTH) / 2, buttonTop = height - MARGIN - BUTTON_HEIGHT;
    BoxLayout layout;
    layout.client = RECT{left, top, left + width, top + height};
    layout.icon = RECT{MARGIN, MARGIN, MARGIN + ICON_SIZE, MARGIN + ICON_SIZE};
    layout.text = RECT{textLeft, MARGIN, textLeft + extent.cx, MARGIN + extent.cy};
    layout.button = RECT{buttonLeft, buttonTop, buttonLeft + BUTTON_WIDTH, buttonTop + BUTTON_HEIGHT};
    return layout;
}

// OK and Esc (IDCANCEL) both close the box, each with its own identifier.
INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
        EndDialog(box, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace
}  // namespace winsys

using namespace winsys;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const std::string body = text ? text : "";
    const bool withIcon = (type & ICON_KINDS) != 0;
    const BoxLayout layout = LayOut(body, withIcon);
    DialogFrame frame;
    frame.style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK;
    frame.exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
    frame.client = layout.client;
    frame.title = caption ? caption : "Error";
    frame.owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    frame.instance = nullptr;
    frame.units = TEMPLATE_FONT_UNITS;
    HWND box = CreateDialogWindow(frame, MessageBoxProc);
    if (!box) return 0;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const bool built =
        (!withIcon || CreateDialogControl(box, "Static", "", child | SS_ICON, 0, layout.icon, ICON_ID)) &&
        CreateDialogControl(box, "Button", "OK", child | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, layout.button, IDOK) &&
        CreateDialogControl(box, "Static", body, child | WS_GROUP | SS_LEFT | NO_PREFIX, 0, layout.text, TEXT_ID);
    if (!built) {
        DestroyWindow(box);
        return 0;
    }
    openBoxes.push_back({box, frame.title, body});
    const int answer = static_cast<int>(RunModalDialog(box, 0));
    openBoxes.pop_back();
    return answer;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const std::string ansiCaption = AnsiOfWide(caption);
    return MessageBoxA(owner, AnsiOfWide(text).c_str(), caption ? ansiCaption.c_str() : nullptr, type);
}

bool winsys::AnswerOpenMessageBox()
{
    if (openBoxes.empty()) return false;
    const OpenBox& open = openBoxes.back();
    std::fprintf(stderr, "aokiri: message box \"%s\": %s (answered OK)\n", open.caption.c_str(), open.text.c_str());
    PostMessageA(open.box, WM_COMMAND, IDOK, 0);
    return true;
}
