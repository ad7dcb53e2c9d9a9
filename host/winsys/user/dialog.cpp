// The dialog manager: dialogs of the class "#32770" from templates, their
// default handling of messages, the keyboard interface of IsDialogMessageA
// and the modal loop. Where Windows and Wine could differ, this does what
// Wine does.

#include "dialog.h"

#include "control_painting.h"
#include "../kernel/ansi_text.h"
#include "controls.h"
#include "dialog_template.h"
#include "window_manager.h"

#include <map>
#include <vector>

namespace winsys {
namespace {

// The class name that RegisterDialogClass registers and CreateDialogWindow creates windows of.
constexpr char DIALOG_CLASS[] = "#32770";
// DWLP_MSGRESULT, DWLP_DLGPROC and DWLP_USER, as Windows reserves them.
constexpr int DIALOG_EXTRA_BYTES = 3 * sizeof(LONG_PTR);

// Per-dialog data, created by CreateDialogWindow right after the window exists and erased when the
// dialog gets WM_NCDESTROY.
struct DialogState {
    // The application's procedure; when it is null, DefaultDialogProc alone handles messages.
    DLGPROC procedure;
    // Pixels per base unit, kept for MapDialogRect.
    DialogBaseUnits units;
    // Zero means no default button; it is set by each BS_DEFPUSHBUTTON control created and by
    // DM_SETDEFID.
    WORD defaultId = 0;
    // The control given focus again on WM_SETFOCUS.
    HWND savedFocus = nullptr;
    HWND disabledOwner = nullptr;  // enabled again by EndDialog
    // Set by EndDialog and returned by ModalLoop.
    INT_PTR result = 0;
    bool ended = false;
};

// Every dialog of the process; a map keeps each state where it is while
// other dialogs come and go.
std::map<HWND, DialogState> dialogs;

// Null for a window not made by CreateDialogWindow or already past WM_NCDESTROY.
DialogState* StateOf(HWND dialog)
{
    auto found = dialogs.find(dialog);
    return found == dialogs.end() ? nullptr : &found->second;
}

// Returns the children by value, so a caller's loop is not disturbed when sent messages create or
// destroy children.
std::vector<HWND> ChildrenOf(HWND dialog)
{
    const Window* window = FindLiveWindow(dialog);
    return window ? window->children : std::vector<HWND>();
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }

LRESULT DialogCode(HWND control) { return SendMessageA(control, WM_GETDLGCODE, 0, 0); }

// Asks the control itself through WM_GETDLGCODE; a null control is never a push button.
bool IsPushButton(HWND control)
{
    return control && (DialogCode(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The dialog's own style bits, not its parent's visibility: tab stops are
// found while the dialog is still hidden.
bool IsTabStop(HWND control)
{
    // A visible, enabled control with WS_TABSTOP passes; adding WS_DISABLED or removing WS_VISIBLE
    // makes it fail.
    const DWORD style = StyleOf(control);
    return (style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

// Exactly one push button looks like the default: `shown`, or none.
void ShowAsDefault(HWND dialog, HWND shown)
{
    // BM_SETSTYLE, with redrawing, goes only to buttons whose look differs from what is wanted;
    // with `shown` null every push button is set plain.
    for (HWND child : ChildrenOf(dialog)) {
        if (!IsPushButton(child)) continue;
        const bool isDefault = (DialogCode(child) & DLGC_DEFPUSHBUTTON) != 0;
        if (isDefault != (child == shown))
            SendMessageA(child, BM_SETSTYLE, child == shown ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

HWND DefaultButton(HWND dialog)
{
    // Null when there is no default identifier or no child carries it.
    const DialogState* state = StateOf(dialog);
    return state && state->defaultId ? GetDlgItem(dialog, state->defaultId) : nullptr;
}

// The dialog manager's focus moves: a push button that gets the focus
// becomes the one Enter presses, and the default button takes that role
// back when the focus moves elsewhere.
void FocusControl(HWND dialog, HWND control)
{
    // The default look is updated before the focus moves.
    ShowAsDefault(dialog, IsPushButton(control) ? control : DefaultButton(dialog));
    SetFocus(control);
    if (DialogState* state = StateOf(dialog)) state->savedFocus = control;
}

HWND FocusIn(HWND dialog)
{
    // Null when the focus is outside the dialog.
    HWND focus = GetFocus();
    return focus && IsChild(dialog, focus) ? focus : nullptr;
}

LRESULT SendCommand(HWND dialog, int id)
{
    // The command's lParam is the control's handle, null when no child has the identifier;
    // IDCANCEL is still sent without a Cancel button.
    return SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Enter presses the focused push button when it shows as the default,
// else the dialog's default identifier, else IDOK.
void PressDefaultButton(HWND dialog)
{
    HWND focus = FocusIn(dialog);
    if (focus && (DialogCode(focus) & DLGC_DEFPUSHBUTTON)) {
        SendCommand(dialog, GetDlgCtrlID(focus));
        return;
    }
    const DialogState* state = StateOf(dialog);
    // With no default identifier this sends IDOK's command.
    SendCommand(dialog, state && state->defaultId ? state->defaultId : IDOK);
}

// The arrow keys move within the group; a radio button reached that way
// is clicked, as the user would.
void MoveInGroup(HWND dialog, HWND from, bool previous)
{
    HWND next = GetNextDlgGroupItem(dialog, from, previous);
    // A group of one, or a control not found, gives nothing to move to.
    if (!next || next == from) return;
    FocusControl(dialog, next);
    // The click comes after the focus move, so the radio button is focused when it handles
    // BM_CLICK.
    if (DialogCode(next) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
}

bool HandleDialogKey(HWND dialog, const MSG& message)
{
    // The control gets the key and the message, so it can claim keys one by one.
    const LRESULT code = SendMessageA(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
    // Returning false lets IsDialogMessageA translate and dispatch the key to the control.
    if (code & DLGC_WANTALLKEYS) return false;
    switch (message.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        // GetKeyState is negative while Shift is down, so wParam becomes 1 and WM_NEXTDLGCTL moves
        // backward.
        SendMessageA(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0, 0);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (code & DLGC_WANTARROWS) return false;
        // A key sent to the dialog itself starts from no control, for which GetNextDlgGroupItem
        // gives the first child.
        MoveInGroup(dialog, message.hwnd == dialog ? nullptr : message.hwnd,
                    message.wParam == VK_LEFT || message.wParam == VK_UP);
        return true;
    case VK_RETURN:
        PressDefaultButton(dialog);
        return true;
    case VK_ESCAPE:
        SendCommand(dialog, IDCANCEL);
        return true;
    default:
        return false;
    }
}

void NextControl(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    // A nonzero LOWORD(lParam) means wParam is the control's handle; otherwise a nonzero wParam
    // means moving backward from the focused control.
    HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, FocusIn(dialog), wParam != 0);
    if (target) FocusControl(dialog, target);
}

void SetDefaultId(HWND dialog, WPARAM id)
{
    DialogState* state = StateOf(dialog);
    if (!state) return;
    state->defaultId = static_cast<WORD>(id);
    // When no child has the identifier, every push button is shown plain.
    ShowAsDefault(dialog, GetDlgItem(dialog, static_cast<int>(id)));
}

void RestoreFocus(HWND dialog)
{
    const DialogState* state = StateOf(dialog);
    // The saved control is focused only while it is still a child of the dialog.
    if (state && state->savedFocus && IsChild(dialog, state->savedFocus)) SetFocus(state->savedFocus);
}

LRESULT DefaultDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Posted, not sent, so the IDCANCEL command arrives through the message loop after
        // WM_CLOSE returns. Returning here keeps DefWindowProcA from destroying the dialog.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_SYSCOMMAND:
        // Other system commands go on to DefWindowProcA.
        if ((wParam & 0xFFF0) != SC_CLOSE) break;
        SendMessageA(dialog, WM_CLOSE, 0, 0);
        return 0;
    case DM_GETDEFID: {
        const DialogState* state = StateOf(dialog);
        // A default identifier of 1 gives MAKELONG(1, DC_HASDEFID); no default gives 0.
        return state && state->defaultId ? MAKELONG(state->defaultId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        SetDefaultId(dialog, wParam);
        return TRUE;
    case WM_NEXTDLGCTL:
        NextControl(dialog, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // The focus is remembered on deactivation so that WM_SETFOCUS can put it back later.
            if (DialogState* state = StateOf(dialog); state && FocusIn(dialog)) state->savedFocus = FocusIn(dialog);
        }
        break;
    case WM_SETFOCUS:
        RestoreFocus(dialog);
        return 0;
    case WM_ERASEBKGND:
        // The dialog's face is painted, and returning 1 keeps BeginPaint's fErase false.
        PaintFace(dialog, reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_NCDESTROY:
        // After this, StateOf is null for the dialog, and DialogWindowProc sends its further
        // messages straight to DefaultDialogProc.
        dialogs.erase(dialog);
        break;
    default:
        break;
    }
    return DefWindowProcA(dialog, message, wParam, lParam);
}

// The procedure's return says whether it handled the message; the result
// of a handled one is in DWLP_MSGRESULT, except for WM_INITDIALOG.
LRESULT CALLBACK DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const DialogState* state = StateOf(dialog);
    if (state && state->procedure) {
        DLGPROC procedure = state->procedure;
        // Cleared before each call, so a handler that sets no result returns 0.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR handled = procedure(dialog, message, wParam, lParam);
        if (handled) {
            // For WM_INITDIALOG the procedure's own value is the result; RunModalDialog reads it
            // to decide whether to focus the first tab stop.
            if (message == WM_INITDIALOG) return handled;
            // The procedure may destroy the dialog, which leaves 0. A handled WM_NCDESTROY still
            // reaches DefaultDialogProc, so the state is always erased.
            if (message != WM_NCDESTROY) return IsWindow(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
        }
    }
    return DefaultDialogProc(dialog, message, wParam, lParam);
}

void RegisterDialogClass()
{
    // A function-level static, so the class is registered once per process.
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DialogWindowProc;
    // Room for the DWLP_ slots read and written with Get/SetWindowLongPtrA.
    windowClass.cbWndExtra = DIALOG_EXTRA_BYTES;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    windowClass.lpszClassName = DIALOG_CLASS;
    RegisterClassA(&windowClass);
}

// Wraps negative indices too: (-1, 5) gives 4 and (5, 5) gives 0. The count must not be zero.
int RingIndex(int index, int count) { return ((index % count) + count) % count; }

// Keeps the thread's messages flowing until EndDialog. WM_QUIT ends the
// loop too and is posted again for the thread's own loop; Wine then
// returns the default button's identifier and leaves the owner disabled.
INT_PTR ModalLoop(HWND dialog)
{
    for (;;) {
        // The state is looked up again on each pass, because a dispatched message may destroy the
        // dialog and erase it; the loop then returns 0.
        const DialogState* state = StateOf(dialog);
        if (!state) return 0;
        // Checked before waiting, so a dialog ended during WM_INITDIALOG returns at once.
        if (state->ended) return state->result;
        MSG message;
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got <= 0) {
            // GetMessageA returns 0 for WM_QUIT, whose exit code is posted again, and -1 on
            // failure, which returns -1.
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            state = StateOf(dialog);
            return got == 0 && state ? state->defaultId : -1;
        }
        // IsDialogMessageA dispatches everything meant for the dialog or its children itself; only
        // other windows' messages are dispatched here.
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

bool ReadTemplate(HINSTANCE instance, LPCSTR name, DialogTemplate& dialogTemplate)
{
    // False when the resource is missing or its data does not parse as a template.
    HRSRC resource = FindResourceA(instance, name, RT_DIALOG);
    if (!resource) return false;
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(instance, resource)));
    return ReadDialogTemplate(data, SizeofResource(instance, resource), dialogTemplate);
}

RECT ScaledRect(int x, int y, int cx, int cy, DialogBaseUnits units)
{
    // Horizontal template units are quarters of the base unit and vertical ones eighths: with a
    // base x of 8, x = 10 gives 20 pixels.
    const LONG left = DialogUnitsToPixels(x, units.x, 4), top = DialogUnitsToPixels(y, units.y, 8);
    // Width and height are scaled on their own and added to the scaled origin.
    return RECT{left, top, left + DialogUnitsToPixels(cx, units.x, 4), top + DialogUnitsToPixels(cy, units.y, 8)};
}

void OffsetRect(RECT& rect, LONG dx, LONG dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

// Without DS_CENTER the template's position is in the owner's client
// coordinates (the screen's without an owner).
RECT PlaceOnScreen(const DialogTemplate& dialogTemplate, HWND owner, DialogBaseUnits units)
{
    RECT client = ScaledRect(dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx, dialogTemplate.cy, units);
    // DS_CENTER centres the dialog on the screen and ignores the template's position and the
    // owner.
    if (dialogTemplate.style & DS_CENTER) {
        const LONG width = client.right - client.left, height = client.bottom - client.top;
        client = RECT{0, 0, width, height};
        // A width of 300 on a 1024-pixel screen gives a left edge of 362.
        OffsetRect(client, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    } else if (owner) {
        POINT origin = {0, 0};
        ClientToScreen(owner, &origin);
        OffsetRect(client, origin.x, origin.y);
    }
    return client;
}

HWND CreateFromTemplate(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC procedure)
{
    // DS_SETFONT picks the template font's base units; otherwise the system font's are used.
    const DialogBaseUnits units = dialogTemplate.style & DS_SETFONT ? TEMPLATE_FONT_UNITS : SYSTEM_FONT_UNITS;
    DialogFrame frame;
    // WS_VISIBLE is removed, so the dialog stays hidden until RunModalDialog shows it after
    // WM_INITDIALOG.
    frame.style = (dialogTemplate.style | WS_CLIPSIBLINGS) & ~WS_VISIBLE;
    frame.exStyle = dialogTemplate.exStyle | WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE |
                    (dialogTemplate.style & DS_MODALFRAME ? WS_EX_DLGMODALFRAME : 0);
    frame.client = PlaceOnScreen(dialogTemplate, owner, units);
    frame.title = TemplateFieldText(dialogTemplate.title);
    frame.owner = owner;
    frame.instance = instance;
    frame.units = units;
    HWND dialog = CreateDialogWindow(frame, procedure);
    if (!dialog) return nullptr;
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        const RECT rect = ScaledRect(item.x, item.y, item.cx, item.cy, units);
        // If any control fails, the dialog and the controls made so far are destroyed and null is
        // returned.
        if (!CreateDialogControl(dialog, TemplateItemClass(item.windowClass), TemplateFieldText(item.text),
                                 item.style, item.exStyle, rect, item.id)) {
            DestroyWindow(dialog);
            return nullptr;
        }
    }
    // Runs after every control exists, so the last BS_DEFPUSHBUTTON created is the only one that
    // looks like the default.
    ShowAsDefault(dialog, DefaultButton(dialog));
    return dialog;
}

}  // namespace

// Rounds halves away from zero: 3 units with a base of 6 per 4 gives 18/4 = 4.5, so 5, and -3
// gives -5. The product is taken in long long so it cannot overflow an int.
int DialogUnitsToPixels(int units, int baseUnit, int unitsPerBase)
{
    const long long product = static_cast<long long>(units) * baseUnit;
    const long long half = unitsPerBase / 2;
    return static_cast<int>(product >= 0 ? (product + half) / unitsPerBase : -((-product + half) / unitsPerBase));
}

HWND CreateDialogWindow(const DialogFrame& frame, DLGPROC procedure)
{
    RegisterDialogClass();
    RegisterControlClasses();
    // The client rectangle is widened by the frame insets: a client left edge of 100 with a left
    // inset of 3 puts the window at 97.
    const RECT insets = FrameInsets(frame.style, frame.exStyle);
    const RECT& client = frame.client;
    HWND dialog = CreateWindowExA(frame.exStyle, DIALOG_CLASS, frame.title.c_str(), frame.style,
                                  client.left - insets.left, client.top - insets.top,
                                  client.right - client.left + insets.left + insets.right,
                                  client.bottom - client.top + insets.top + insets.bottom, frame.owner, nullptr,
                                  frame.instance, nullptr);
    if (!dialog) return nullptr;
    // The state exists only after CreateWindowExA returns, so messages sent during creation go to
    // DefaultDialogProc and not to the application's procedure.
    DialogState& state = dialogs[dialog];
    state.procedure = procedure;
    state.units = frame.units;
    return dialog;
}

HWND CreateDialogControl(HWND dialog, const std::string& className, const std::string& text, DWORD style,
                         DWORD exStyle, const RECT& rect, WORD id)
{
    // WS_CHILD is forced, the identifier travels as the menu handle, and the control takes the
    // dialog's instance.
    HWND control = CreateWindowExA(exStyle, className.c_str(), text.c_str(), style | WS_CHILD, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                   reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE)), nullptr);
    DialogState* state = StateOf(dialog);
    // Each default push button created replaces the identifier, so the last one wins.
    if (control && state && (DialogCode(control) & DLGC_DEFPUSHBUTTON)) state->defaultId = id;
    return control;
}

INT_PTR RunModalDialog(HWND dialog, LPARAM parameter)
{
    // Only an enabled owner is disabled and recorded, so EndDialog re-enables only an owner this
    // call disabled.
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        StateOf(dialog)->disabledOwner = owner;
    }
    // The first tab stop is passed as WM_INITDIALOG's wParam.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero return asks for the focus on that control, provided the procedure did not destroy
    // it.
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), parameter) && first && IsWindow(first))
        FocusControl(dialog, first);
    const DialogState* state = StateOf(dialog);
    // A dialog ended during WM_INITDIALOG is never shown.
    if (state && !state->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    const INT_PTR result = ModalLoop(dialog);
    // Destroying the dialog sends WM_NCDESTROY, which erases its state.
    DestroyWindow(dialog);
    return result;
}

}  // namespace winsys

using namespace winsys;

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM parameter)
{
    DialogTemplate dialogTemplate;
    // Returns -1 when the template is missing or unreadable, and also when the dialog cannot be
    // created.
    if (!ReadTemplate(instance, templateName, dialogTemplate)) return -1;
    // A child cannot own a dialog: its top-level window does.
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND dialog = CreateFromTemplate(dialogTemplate, instance, root, procedure);
    return dialog ? RunModalDialog(dialog, parameter) : -1;
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM parameter)
{
    // Integer resource identifiers pass unchanged; names are converted to ANSI first.
    if (IS_INTRESOURCE(templateName))
        return DialogBoxParamA(instance, reinterpret_cast<LPCSTR>(templateName), owner, procedure, parameter);
    return DialogBoxParamA(instance, AnsiOfWide(templateName).c_str(), owner, procedure, parameter);
}

// Only marks the dialog as ended. ModalLoop notices this after the current message's dispatch
// returns, and the owner is re-enabled before the dialog is hidden.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* state = StateOf(dialog);
    if (!state) return FALSE;
    state->result = result;
    state->ended = true;
    if (HWND owner = state->disabledOwner) {
        state->disabledOwner = nullptr;
        EnableWindow(owner, TRUE);
    }
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    // Searches only direct children and returns the first match.
    for (HWND child : ChildrenOf(dialog))
        if (GetDlgCtrlID(child) == id) return child;
    return nullptr;
}

int GetDlgCtrlID(HWND window)
{
    const Window* found = FindLiveWindow(window);
    // A window without a parent has identifier 0.
    return found && found->parent ? static_cast<int>(found->id) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND button = GetDlgItem(dialog, id);
    if (!button) return FALSE;
    SendMessageA(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    // A missing control gives 0, that is BST_UNCHECKED.
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    // Every identifier from first to last is set, only `check` is checked, and missing ones are
    // skipped; if first is greater than last nothing changes.
    for (int id = first; id <= last; ++id) CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG message)
{
    // Messages for other windows return FALSE so the caller dispatches them itself.
    if (!message || !IsWindow(dialog) || (message->hwnd != dialog && !IsChild(dialog, message->hwnd))) return FALSE;
    // Only WM_KEYDOWN is examined; every other message for the dialog is translated and dispatched
    // here and reported as handled.
    if (message->message == WM_KEYDOWN && HandleDialogKey(dialog, *message)) return TRUE;
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}

// Round the ring of children from `control`, the control itself last;
// without a control, Wine finds the first tab stop going forward and none
// going back.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    const std::vector<HWND> children = ChildrenOf(dialog);
    const int count = static_cast<int>(children.size());
    // Going backward without a control, or a dialog with no children, gives null.
    if (count == 0 || (!control && previous)) return nullptr;
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (children[i] == control) at = i;
    // A control that is not a child of the dialog gives null.
    if (control && at < 0) return nullptr;
    const int step = previous ? -1 : 1;
    // With 4 children and the control at index 2, going forward checks 2+1=3, then 0, 1 and 2.
    // Without a control, at is -1, so it checks 0 through 3.
    for (int moved = 1; moved <= count; ++moved) {
        HWND candidate = children[RingIndex(at + step * moved, count)];
        if (IsTabStop(candidate)) return candidate;
    }
    // When no tab stop is found, the result is the control itself, or null when none was given.
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    // Without a control, the first child is returned whatever its style.
    if (!control) {
        const std::vector<HWND> children = ChildrenOf(dialog);
        return children.empty() ? nullptr : children.front();
    }
    if (!IsChild(dialog, control)) return nullptr;
    // ControlGroup leaves disabled controls out, so a disabled `control` is not found and is
    // returned itself.
    const std::vector<HWND> group = ControlGroup(control);
    const int count = static_cast<int>(group.size());
    for (int i = 0; i < count; ++i)
        if (group[i] == control) return group[RingIndex(i + (previous ? -1 : 1), count)];
    return control;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    const DialogState* state = StateOf(dialog);
    if (!state || !rect) return FALSE;
    // Left and right are mapped as coordinates in quarters of the x base unit, top and bottom in
    // eighths of the y base unit, each with DialogUnitsToPixels' rounding.
    rect->left = DialogUnitsToPixels(rect->left, state->units.x, 4);
    rect->right = DialogUnitsToPixels(rect->right, state->units.x, 4);
    rect->top = DialogUnitsToPixels(rect->top, state->units.y, 8);
    rect->bottom = DialogUnitsToPixels(rect->bottom, state->units.y, 8);
    return TRUE;
}
