// "Button" and "Static": the controls of dialogs and message boxes, with the
// states and answers that the dialog manager and the saver's dialog
// procedure rely on. A button keeps its state bits in its window's first
// extra LONG_PTR, a static control the icon or bitmap that it shows.

#include "controls.h"

#include "control_painting.h"
#include "dialog.h"
#include "../gdi/gdi_objects.h"
#include "window_manager.h"

namespace winsys {
namespace {

constexpr char BUTTON_CLASS[] = "Button";
constexpr char STATIC_CLASS[] = "Static";
// Both offsets address the single LONG_PTR that each class registers: a button keeps its state
// bits there, a static its image handle.
constexpr int STATE_OFFSET = 0;
constexpr int IMAGE_OFFSET = 0;
constexpr LONG_PTR PUSHED = 0x0004;  // BST_PUSHED
// BM_GETSTATE masks the state word to these three bits.
constexpr LONG_PTR REPORTED_STATES = BST_CHECKED | PUSHED | BST_FOCUS;

DWORD ButtonType(HWND button) { return static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE)) & BS_TYPEMASK; }

bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

bool IsCheckable(DWORD type) { return IsRadio(type) || type == BS_CHECKBOX || type == BS_AUTOCHECKBOX; }

// WM_GETDLGCODE as Windows answers it for each kind of button.
LRESULT ButtonDialogCode(DWORD type)
{
    // Push buttons tell the dialog manager whether they are the default; a group box answers as a
    // static control.
    switch (type) {
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

LONG_PTR ButtonState(HWND button) { return GetWindowLongPtrA(button, STATE_OFFSET); }

void SetButtonState(HWND button, LONG_PTR bits, bool on)
{
    // The word is written and the button repainted only when the bits actually change, so a
    // repeated WM_SETFOCUS or BM_SETSTATE costs nothing. Turning PUSHED on over BST_CHECKED stores
    // BST_CHECKED | PUSHED.
    const LONG_PTR state = ButtonState(button);
    const LONG_PTR changed = on ? state | bits : state & ~bits;
    if (changed == state) return;
    SetWindowLongPtrA(button, STATE_OFFSET, changed);
    InvalidateRect(button, nullptr, TRUE);
}

void SetStyleBits(HWND window, DWORD bits, bool on)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    // The style changes without a repaint.
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(on ? style | bits : style & ~bits));
}

// A checked radio button becomes its group's tab stop, so that Tab lands
// on the choice rather than on the group's first button.
void SetCheck(HWND button, WPARAM check)
{
    const DWORD type = ButtonType(button);
    // Buttons that cannot be checked ignore the call. Any value other than BST_UNCHECKED,
    // BST_INDETERMINATE included, sets the checked bit.
    if (!IsCheckable(type)) return;
    SetButtonState(button, BST_CHECKED, check != BST_UNCHECKED);
    if (IsRadio(type)) SetStyleBits(button, WS_TABSTOP, check != BST_UNCHECKED);
}

void UncheckOtherAutoRadios(HWND button)
{
    // Siblings are unchecked through BM_SETCHECK, so each one clears its own bit and tab stop.
    // ControlGroup leaves out disabled members, so a disabled auto radio keeps its check.
    for (HWND sibling : ControlGroup(button))
        if (sibling != button && ButtonType(sibling) == BS_AUTORADIOBUTTON)
            SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
}

void Click(HWND button)
{
    // The check changes before WM_COMMAND is sent, so a parent that asks BM_GETCHECK in its
    // handler sees the new state. Other types only notify.
    switch (ButtonType(button)) {
    case BS_AUTORADIOBUTTON:
        SetCheck(button, BST_CHECKED);
        UncheckOtherAutoRadios(button);
        break;
    case BS_AUTOCHECKBOX:
        SetCheck(button, (ButtonState(button) & BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED);
        break;
    default:
        break;
    }
    SendMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

void Press(HWND button)
{
    // Focus comes first, so WM_SETFOCUS sets BST_FOCUS and the button's top-level window is
    // activated if it was not. The capture then records the button for the matching button-up.
    SetFocus(button);
    SetCapture(button);
    SetButtonState(button, PUSHED, true);
}

// A press that ends outside the button is no click.
void Release(HWND button, LPARAM point)
{
    // With no press in progress, a stray button-up or Space key-up does nothing.
    if (!(ButtonState(button) & PUSHED)) return;
    SetButtonState(button, PUSHED, false);
    if (GetCapture() == button) ReleaseCapture();
    RECT client;
    GetClientRect(button, &client);
    // The point is in client coordinates. A keyboard release or BM_CLICK passes 0, which reads as
    // (0, 0) and lies inside any non-empty client, so those releases always click.
    const int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
    if (x >= client.left && x < client.right && y >= client.top && y < client.bottom) Click(button);
}

void LoseFocus(HWND button)
{
    // Losing the focus during a press clears PUSHED, so the later button-up finds no press and
    // sends no click.
    SetButtonState(button, BST_FOCUS | PUSHED, false);
    if (GetCapture() == button) ReleaseCapture();
}

LRESULT SetStyle(HWND button, WPARAM style, LPARAM redraw)
{
    const DWORD old = static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE));
    // The high 16 bits keep window styles such as WS_VISIBLE and WS_TABSTOP, and only the low word
    // takes the new button style. So BM_SETSTYLE with BS_DEFPUSHBUTTON makes a push button the
    // default without touching its visibility.
    SetWindowLongA(button, GWL_STYLE, static_cast<LONG>((old & 0xFFFF0000u) | LOWORD(style)));
    if (redraw) InvalidateRect(button, nullptr, TRUE);
    return 0;
}

LRESULT SetText(HWND control, WPARAM wParam, LPARAM lParam)
{
    // The default procedure stores the text, and the repaint makes the face show it.
    const LRESULT result = DefWindowProcA(control, WM_SETTEXT, wParam, lParam);
    InvalidateRect(control, nullptr, TRUE);
    return result;
}

// The reference points into the window's own record; both look structures copy the text out of it.
const std::string& TextOf(HWND control) { return FindLiveWindow(control)->title; }

void PaintButtonFace(HWND button)
{
    // The look is gathered before BeginPaint. Focus is drawn from the BST_FOCUS bit, not from
    // GetFocus.
    const LONG_PTR state = ButtonState(button);
    const ButtonLook look = {ButtonType(button), (state & BST_CHECKED) != 0, (state & PUSHED) != 0,
                             (state & BST_FOCUS) != 0, IsWindowEnabled(button) != FALSE, TextOf(button)};
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(button, &paint);
    PaintButton(button, dc, look);
    EndPaint(button, &paint);
}

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return ButtonDialogCode(ButtonType(button));
    case BM_GETCHECK:
        // A button that cannot be checked always answers 0, whatever bits it holds.
        return IsCheckable(ButtonType(button)) ? ButtonState(button) & BST_CHECKED : 0;
    case BM_SETCHECK:
        SetCheck(button, wParam);
        return 0;
    case BM_GETSTATE:
        return ButtonState(button) & REPORTED_STATES;
    case BM_SETSTATE:
        // Only the pushed look changes; no click follows.
        SetButtonState(button, PUSHED, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        return SetStyle(button, wParam, lParam);
    case BM_CLICK:
        // A disabled button ignores BM_CLICK. An enabled one goes through the same press and
        // release as the mouse, so it takes the focus and notifies its parent.
        if (IsWindowEnabled(button)) {
            SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            SendMessageA(button, WM_LBUTTONUP, 0, 0);
        }
        return 0;
    case WM_LBUTTONDOWN:
    // A double click counts as a fresh press, so a quick second click still clicks.
    case WM_LBUTTONDBLCLK:
        Press(button);
        return 0;
    case WM_LBUTTONUP:
        Release(button, lParam);
        return 0;
    case WM_KEYDOWN:
        // Space pushes the button without taking capture; the key-up then goes through Release.
        if (wParam == VK_SPACE) SetButtonState(button, PUSHED, true);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE) Release(button, 0);
        return 0;
    case WM_SETFOCUS:
        SetButtonState(button, BST_FOCUS, true);
        return 0;
    case WM_KILLFOCUS:
        LoseFocus(button);
        return 0;
    case WM_SETTEXT:
        return SetText(button, wParam, lParam);
    case WM_ENABLE:
        // The face repaints to switch the text between its normal and shadow colours.
        InvalidateRect(button, nullptr, TRUE);
        return 0;
    case WM_NCHITTEST:
        // A group box lets the pointer through to the buttons inside it.
        if (ButtonType(button) == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProcA(button, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;  // the face covers the whole button
    case WM_PAINT:
        PaintButtonFace(button);
        return 0;
    default:
        return DefWindowProcA(button, message, wParam, lParam);
    }
}

DWORD StaticType(HWND control) { return static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)) & SS_TYPEMASK; }

HANDLE StaticImage(HWND control) { return reinterpret_cast<HANDLE>(GetWindowLongPtrA(control, IMAGE_OFFSET)); }

// An icon or picture static takes the image that its text names, and the
// image's size, as Windows sizes it from its top-left corner.
void LoadStaticImage(HWND control)
{
    // The control's text names the resource. Without an icon or bitmap type, or with an empty
    // name, nothing is loaded.
    const DWORD type = StaticType(control);
    const std::string& name = TextOf(control);
    if ((type != SS_ICON && type != SS_BITMAP) || name.empty()) return;
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(control, GWLP_HINSTANCE));
    HANDLE image = nullptr;
    SIZE size = {};
    if (type == SS_ICON) {
        // Icons take the fixed ICON_SIZE square, and bitmaps take their own width and height from
        // GetObjectA.
        image = LoadIconA(instance, name.c_str());
        size = SIZE{ICON_SIZE, ICON_SIZE};
    } else {
        HBITMAP bitmap = LoadBitmapA(instance, name.c_str());
        BITMAP header;
        if (bitmap && GetObjectA(bitmap, sizeof header, &header)) size = SIZE{header.bmWidth, header.bmHeight};
        image = bitmap;
    }
    // A failed load leaves the slot empty and the control at its created size, so it paints only
    // its face.
    if (!image) return;
    SetWindowLongPtrA(control, IMAGE_OFFSET, reinterpret_cast<LONG_PTR>(image));
    // The flags keep the position, Z order and activation; only the size changes.
    SetWindowPos(control, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shared icons stay; a bitmap is the control's own.
void ReleaseStaticImage(HWND control)
{
    if (StaticType(control) == SS_BITMAP && StaticImage(control)) DeleteObject(static_cast<HGDIOBJ>(StaticImage(control)));
    // The slot is zeroed in every case, so later reads find no image.
    SetWindowLongPtrA(control, IMAGE_OFFSET, 0);
}

void PaintStaticFace(HWND control)
{
    // The style is read fresh at each paint, so a style change shows on the next repaint.
    const StaticLook look = {static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)), IsWindowEnabled(control) != FALSE,
                             TextOf(control), StaticImage(control)};
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(control, &paint);
    PaintStatic(control, dc, look);
    EndPaint(control, &paint);
}

LRESULT CALLBACK StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        // A sunken static draws the static edge, and says so in its style.
        if (GetWindowLongA(control, GWL_STYLE) & SS_SUNKEN)
            SetWindowLongA(control, GWL_EXSTYLE, GetWindowLongA(control, GWL_EXSTYLE) | WS_EX_STATICEDGE);
        return DefWindowProcA(control, message, wParam, lParam);
    case WM_CREATE:
        LoadStaticImage(control);
        return 0;
    case WM_DESTROY:
        ReleaseStaticImage(control);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT:
        return SetText(control, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;  // the face covers the whole control
    case WM_PAINT:
        PaintStaticFace(control);
        return 0;
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

void RegisterControlClass(const char* name, WNDPROC procedure, int extraBytes)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = extraBytes;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);  // fails only when already there, which is as good
}

bool OpensGroup(HWND control) { return (GetWindowLongA(control, GWL_STYLE) & WS_GROUP) != 0; }

}  // namespace

void RegisterControlClasses()
{
    static bool registered = false;
    if (registered) return;
    registered = true;  // before registering: registration may look class names up again
    RegisterControlClass(BUTTON_CLASS, ButtonProc, sizeof(LONG_PTR));
    RegisterControlClass(STATIC_CLASS, StaticProc, sizeof(LONG_PTR));
}

std::vector<HWND> ControlGroup(HWND control)
{
    // A parent that is not a live window, or a control missing from its parent's children, gives
    // an empty group.
    const Window* parent = FindLiveWindow(GetParent(control));
    std::vector<HWND> group;
    if (!parent) return group;
    const std::vector<HWND> siblings = parent->children;
    size_t at = 0;
    while (at < siblings.size() && siblings[at] != control) ++at;
    if (at == siblings.size()) return group;
    // Back to the control that opens the group, round the ring.
    size_t first = at;
    // The walk back is bounded by the sibling count. With no WS_GROUP anywhere, it goes once round
    // the ring and ends at the control, so the group is every sibling, starting there.
    for (size_t step = 0; step < siblings.size() && !OpensGroup(siblings[first]); ++step)
        first = (first + siblings.size() - 1) % siblings.size();
    // The walk forward runs from the opener to the next opener, wrapping past the end. With
    // siblings A, B (WS_GROUP), C and control A, the walk back stops at B and the group is B, C,
    // A.
    for (size_t count = 0; count < siblings.size(); ++count) {
        HWND member = siblings[(first + count) % siblings.size()];
        if (count > 0 && OpensGroup(member)) break;
        // Disabled members are left out, except the control itself, which is always in its own
        // group.
        if (member == control || IsWindowEnabled(member)) group.push_back(member);
    }
    return group;
}

}  // namespace winsys
