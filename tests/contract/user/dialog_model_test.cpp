// The dialog manager as the saver's dialogs rely on it, on dialog 3000 of
// the test resources: tab order, arrow keys within a group, Enter, Esc and
// the close box, default buttons, auto radio groups, the modal loop, and
// message boxes. The expectations are what Wine does.

#include "platform.h"

#include "support/test_resources.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Resource identifier of the test dialog template, loaded from TestResourceModule() by RunDialog.
constexpr int kTestDialog = 3000;
constexpr int kApply = 400;
// The radio buttons Checked scans. The key cases treat 101 to 103 as one group and 201 to 204 as
// another; 100 is the group box that opens the first group.
constexpr int kRadios[] = {101, 102, 103, 201, 202, 203, 204};
constexpr int kPushButtons[] = {IDOK, IDCANCEL, kApply};
// Result Drive gives EndDialog when a run outlasts its patience. None of the results the tests
// expect uses it, so RunDialog can tell a stuck dialog from one that ended.
constexpr INT_PTR kGaveUp = 0x5A5A;
// Ticks counted after `drive` has run. With the 10 ms timer, 500 ticks is at least about five
// seconds before Drive ends the dialog itself.
constexpr int kTicksBeforeGivingUp = 500;

// One run of the test dialog: `drive` runs once from a thread timer inside
// the modal loop; a command from a push button (or one that names none)
// ends the dialog with its identifier.
struct DialogRun {
    std::function<void(HWND)> drive;
    HWND dialog = nullptr;
    // Set before `drive` is called, so a tick that arrives while `drive` pumps messages does not
    // call it a second time.
    bool driven = false;
    int ticks = 0;
    // Identifier of the control that WM_INITDIALOG names in wParam as the one to get the focus.
    int initFocusId = 0;
    LPARAM initParameter = 0;
    // Stays false when the dialog has no owner, because the first operand of the && fails.
    bool ownerEnabledAtInit = true;
    // Filled in arrival order, so the last entry is the command that ended the dialog.
    std::vector<std::pair<int, bool>> commands;  // identifier, and whether lParam is that control
};

// Shared with the timer callback and the dialog procedure, which receive no context. It must point
// at a live run while a dialog from this file is open.
DialogRun* currentRun = nullptr;

INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // Drive does nothing until this handle is set and the window is visible.
        currentRun->dialog = dialog;
        currentRun->initFocusId = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
        currentRun->initParameter = lParam;
        currentRun->ownerEnabledAtInit = GetWindow(dialog, GW_OWNER) && IsWindowEnabled(GetWindow(dialog, GW_OWNER));
        // TRUE lets the dialog manager put the focus on the control named in wParam.
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // The second element is true only when lParam is that control's own handle. A DM_SETDEFID
        // to 999 names no control, so Enter then sends lParam 0 and records false.
        currentRun->commands.push_back({id, lParam != 0 && reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, id)});
        // Identifiers below 100 (IDOK, IDCANCEL) or at kApply and above (kApply, 999) end the
        // dialog. Radio and static identifiers between 100 and 399 are only recorded.
        if (id < 100 || id >= kApply) EndDialog(dialog, id);
        return TRUE;
    }
    default:
        // FALSE leaves every other message to the dialog manager's default handling.
        return FALSE;
    }
}

// Thread timer callback with no window. It receives ticks only while the modal loop of
// DialogBoxParamA dispatches messages.
void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD)
{
    // Ticks before WM_INITDIALOG, or after EndDialog has hidden the window, are ignored.
    if (!currentRun->dialog || !IsWindowVisible(currentRun->dialog)) return;
    if (!currentRun->driven) {
        currentRun->driven = true;
        currentRun->drive(currentRun->dialog);
    } else if (++currentRun->ticks == kTicksBeforeGivingUp) {
        EndDialog(currentRun->dialog, kGaveUp);
    }
}

INT_PTR RunDialog(DialogRun& dialogRun, HWND owner = nullptr, LPARAM parameter = 0)
{
    currentRun = &dialogRun;
    // The timer has to exist before DialogBoxParamA, because that call does not return until the
    // dialog ends.
    UINT_PTR timer = SetTimer(nullptr, 0, 10, Drive);
    INT_PTR result = DialogBoxParamA(TestResourceModule(), MAKEINTRESOURCEA(kTestDialog), owner, TestDialogProc, parameter);
    // Killed before currentRun is cleared, so no later tick dereferences a null run.
    KillTimer(nullptr, timer);
    currentRun = nullptr;
    EXPECT_TRUE(dialogRun.driven) << "the modal loop never ran";
    EXPECT_NE(result, kGaveUp) << "the dialog did not end";
    return result;
}

// Returns 0 when nothing has the focus, which is also what GetDlgCtrlID gives for a window without
// an identifier.
int FocusId() { return GetFocus() ? GetDlgCtrlID(GetFocus()) : 0; }

std::set<int> Checked(HWND dialog)
{
    std::set<int> checked;
    for (int id : kRadios)
        if (IsDlgButtonChecked(dialog, id)) checked.insert(id);
    return checked;
}

// Reads the push button's style, which is how the default looks on screen. This can differ from
// DM_GETDEFID: focusing IDCANCEL shows IDCANCEL while the identifier stays IDOK.
std::set<int> DefaultLooking(HWND dialog)
{
    std::set<int> shown;
    for (int id : kPushButtons)
        if ((GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) shown.insert(id);
    return shown;
}

// A key through the dialog manager, at once, as the modal loop hands it
// over: down, then up, to the focus.
void Key(HWND dialog, WPARAM key)
{
    // Keys go to the focus, or to the dialog itself when nothing has the focus.
    HWND target = GetFocus() ? GetFocus() : dialog;
    MSG down = {target, WM_KEYDOWN, key, 1, 0, {0, 0}};
    // The key-up lParam has a repeat count of 1 with the previous-state and transition bits set.
    MSG up = {target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001), 0, {0, 0}};
    // IsDialogMessageA handles navigation, Enter and Esc. A message it declines is dispatched, as
    // a modal loop would do.
    if (!IsDialogMessageA(dialog, &down)) DispatchMessageA(&down);
    if (!IsDialogMessageA(dialog, &up)) DispatchMessageA(&up);
}

// A key as the user types it: through the queue and the modal loop.
void PostKey(HWND dialog, WPARAM key)
{
    HWND target = GetFocus() ? GetFocus() : dialog;
    PostMessageA(target, WM_KEYDOWN, key, 1);
    PostMessageA(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
}

// With lParam TRUE, WM_NEXTDLGCTL takes wParam as a control handle. Unlike SetFocus, it also moves
// the default-button look, as the DefaultButton cases show.
void Focus(HWND dialog, int id) { SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE); }

TEST(DialogModel, OpensOnTheFirstTabStopWithItsOwnerDisabled)
{
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(owner, nullptr);
    DialogRun dialogRun;
    int focus = 0;
    LRESULT defaultId = 0;
    bool ownerEnabled = true;
    // Runs inside the modal loop, so it sees the owner while the dialog holds it disabled. 33 is
    // chosen only so the result can be compared.
    dialogRun.drive = [&](HWND dialog) {
        focus = FocusId();
        defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        ownerEnabled = IsWindowEnabled(owner) != FALSE;
        EndDialog(dialog, 33);
    };
    // 55 travels through DialogBoxParamA to WM_INITDIALOG's lParam.
    EXPECT_EQ(RunDialog(dialogRun, owner, 55), 33);
    EXPECT_EQ(dialogRun.initFocusId, 101);
    EXPECT_EQ(dialogRun.initParameter, 55);
    EXPECT_FALSE(dialogRun.ownerEnabledAtInit);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner)) << "EndDialog gives the owner back";
    EXPECT_EQ(focus, 101);
    // Low word is the default identifier, high word DC_HASDEFID.
    EXPECT_EQ(defaultId, MAKELONG(IDOK, DC_HASDEFID));
    // The dialog window is destroyed by the time DialogBoxParamA returns.
    EXPECT_FALSE(IsWindow(dialogRun.dialog));
    DestroyWindow(owner);
}

// Keys through IsDialogMessageA from a starting focus, and where the focus
// is after each; the radio buttons checked at the end.
struct KeyCase {
    const char* name;
    std::function<void(HWND)> prepare;
    int start;
    std::vector<WPARAM> keys;
    // One focus identifier per key, read after that key.
    std::vector<int> focusTrail;
    std::set<int> checked;
};

// Lets GoogleTest print a parameter by its name.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class Keyboard : public testing::TestWithParam<KeyCase> {};

TEST_P(Keyboard, MovesTheFocus)
{
    const KeyCase& c = GetParam();
    DialogRun dialogRun;
    std::vector<int> trail;
    std::set<int> checked;
    dialogRun.drive = [&](HWND dialog) {
        // Runs before the starting focus is set, so CheckBlue's check is already in place when Tab
        // looks for the group's stop.
        if (c.prepare) c.prepare(dialog);
        Focus(dialog, c.start);
        for (WPARAM key : c.keys) {
            Key(dialog, key);
            trail.push_back(FocusId());
        }
        checked = Checked(dialog);
        EndDialog(dialog, 0);
    };
    // The result itself is ignored. RunDialog's own expectations still require that the dialog
    // ended.
    RunDialog(dialogRun);
    EXPECT_EQ(trail, c.focusTrail);
    EXPECT_EQ(checked, c.checked);
}

// Checks 103 and clears 101 and 102.
void CheckBlue(HWND dialog) { CheckRadioButton(dialog, 101, 103, 103); }

// Worked traces. Tab from 101 visits 201, IDOK, IDCANCEL and kApply, then wraps to 101, so 100 and
// 301 are not tab stops. Down from 101 moves to and checks 102, then 103, then the group box 100
// (which checks nothing), then 101 again, leaving only {101}. In the 201 group, 203 is skipped.
INSTANTIATE_TEST_SUITE_P(
    Keys, Keyboard,
    testing::Values(
        KeyCase{"tabVisitsTheTabStopsAndWraps", nullptr, 101, {VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB},
                {201, IDOK, IDCANCEL, kApply, 101}, {}},
        // The group box opens the group and is one of its stops.
        KeyCase{"downClicksEachRadioAndWrapsThroughTheGroupBox", nullptr, 101, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN},
                {102, 103, 100, 101}, {101}},
        KeyCase{"rightMovesAsDown", nullptr, 102, {VK_RIGHT}, {103}, {103}},
        KeyCase{"upAndLeftGoBack", nullptr, 102, {VK_UP, VK_LEFT, VK_UP}, {101, 100, 103}, {103}},
        // The disabled button is passed over, the hidden one is not.
        KeyCase{"groupSkipsOnlyTheDisabled", nullptr, 201, {VK_DOWN, VK_DOWN, VK_DOWN}, {202, 204, 201}, {201}},
        KeyCase{"aStaticAloneKeepsTheFocus", nullptr, 301, {VK_DOWN}, {301}, {}},
        KeyCase{"pushButtonsFormTheirGroup", nullptr, IDOK, {VK_DOWN, VK_DOWN, VK_DOWN}, {IDCANCEL, kApply, IDOK}, {}},
        // A checked radio button is its group's tab stop.
        KeyCase{"tabLandsOnTheCheckedRadio", CheckBlue, kApply, {VK_TAB}, {103}, {103}},
        KeyCase{"spaceClicksTheFocusedRadio", nullptr, 102, {VK_SPACE}, {102}, {102}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(DialogModel, TabStopsAndGroupsFromAnyControl)
{
    DialogRun dialogRun;
    std::vector<int> found;
    dialogRun.drive = [&](HWND dialog) {
        // Maps a null result to 0, so "no control" compares as 0.
        auto id = [](HWND control) { return control ? GetDlgCtrlID(control) : 0; };
        found = {id(GetNextDlgTabItem(dialog, nullptr, FALSE)),  id(GetNextDlgTabItem(dialog, nullptr, TRUE)),
                 id(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 301), FALSE)),
                 id(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 301), TRUE)),
                 id(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 101), TRUE)),
                 id(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, 100), TRUE)),
                 id(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, 201), TRUE)),
                 id(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, 203), FALSE))};
        EndDialog(dialog, 0);
    };
    RunDialog(dialogRun);
    // Expected in order: from null, the next tab stop is 101 and the previous is none. From 301,
    // the next is IDOK and the previous is 201. Before 101 wraps to kApply. The previous group
    // item from 100 wraps to 103, and from 201 to 204. After 203 comes 204.
    EXPECT_EQ(found, (std::vector<int>{101, 0, IDOK, 201, kApply, 103, 204, 204}));
}

// How the dialog ends: the command that reached the procedure, and whether
// it carried its control's handle.
struct EndCase {
    const char* name;
    std::function<void(HWND)> end;
    INT_PTR result;
    // Whether the final WM_COMMAND carried its control's handle in lParam.
    bool fromControl;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class DialogEnding : public testing::TestWithParam<EndCase> {};

TEST_P(DialogEnding, SendsTheCommand)
{
    const EndCase& c = GetParam();
    DialogRun dialogRun;
    dialogRun.drive = c.end;
    EXPECT_EQ(RunDialog(dialogRun), c.result);
    // ASSERT, because back() on an empty vector must not run.
    ASSERT_FALSE(dialogRun.commands.empty());
    // The last command recorded is the one that ended the dialog, since TestDialogProc ends on it.
    EXPECT_EQ(dialogRun.commands.back().first, c.result);
    EXPECT_EQ(dialogRun.commands.back().second, c.fromControl);
}

// Every key is posted, so the modal loop's own dialog manager handles it. The mouse case posts a
// press and release at client point (3,3) of the kApply button.
INSTANTIATE_TEST_SUITE_P(
    Ways, DialogEnding,
    testing::Values(
        EndCase{"enterPressesTheDefault", [](HWND d) { PostKey(d, VK_RETURN); }, IDOK, true},
        EndCase{"enterAfterARadioClick",
                [](HWND d) {
                    // The click sends command 102, which TestDialogProc only records. Enter
                    // afterwards still presses IDOK.
                    SendDlgItemMessageA(d, 102, BM_CLICK, 0, 0);
                    PostKey(d, VK_RETURN);
                },
                IDOK, true},
        EndCase{"enterAfterSetDefId",
                [](HWND d) {
                    // Makes kApply the default, so Enter sends kApply, which is at least kApply
                    // and therefore ends the dialog.
                    SendMessageA(d, DM_SETDEFID, kApply, 0);
                    PostKey(d, VK_RETURN);
                },
                kApply, true},
        EndCase{"enterOnATabbedPushButton",
                [](HWND d) {
                    // WM_NEXTDLGCTL moves the default look to IDCANCEL, so Enter presses IDCANCEL
                    // rather than IDOK.
                    Focus(d, IDCANCEL);
                    PostKey(d, VK_RETURN);
                },
                IDCANCEL, true},
        // SetFocus alone does not make a button the default.
        EndCase{"enterOnAButtonFocusedDirectly",
                [](HWND d) {
                    SetFocus(GetDlgItem(d, kApply));
                    PostKey(d, VK_RETURN);
                },
                IDOK, true},
        EndCase{"enterWithADefaultThatIsNoControl",
                [](HWND d) {
                    // 999 names no control. Enter still sends WM_COMMAND 999, with lParam 0, and
                    // 999 ends the dialog.
                    SendMessageA(d, DM_SETDEFID, 999, 0);
                    PostKey(d, VK_RETURN);
                },
                999, false},
        EndCase{"spaceOnAPushButton",
                [](HWND d) {
                    // Space on a push button that has the focus clicks it.
                    Focus(d, kApply);
                    PostKey(d, VK_SPACE);
                },
                kApply, true},
        EndCase{"escape", [](HWND d) { PostKey(d, VK_ESCAPE); }, IDCANCEL, true},
        EndCase{"closeMessage", [](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); }, IDCANCEL, true},
        EndCase{"closeBox", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL, true},
        EndCase{"mouseClick",
                [](HWND d) {
                    // A press and release inside the button click it through the modal loop.
                    PostMessageA(GetDlgItem(d, kApply), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
                    PostMessageA(GetDlgItem(d, kApply), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
                },
                kApply, true}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Which push button shows as the default after each step, and the
// dialog's default identifier.
struct DefaultCase {
    const char* name;
    std::function<void(HWND)> step;
    std::set<int> shown;
    // Expected low word of DM_GETDEFID. The test adds DC_HASDEFID itself.
    LRESULT defaultId;
};

void PrintTo(const DefaultCase& c, std::ostream* out) { *out << c.name; }

class DefaultButton : public testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultButton, FollowsTheFocusAndDmSetDefId)
{
    const DefaultCase& c = GetParam();
    DialogRun dialogRun;
    std::set<int> shown;
    LRESULT defaultId = 0;
    dialogRun.drive = [&](HWND dialog) {
        c.step(dialog);
        shown = DefaultLooking(dialog);
        defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        EndDialog(dialog, 0);
    };
    RunDialog(dialogRun);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(defaultId, MAKELONG(c.defaultId, DC_HASDEFID));
}

// The look follows the focus among push buttons, but DM_GETDEFID changes only through DM_SETDEFID.
// Setting an identifier that names no control leaves no button looking default, even with IDCANCEL
// focused.
INSTANTIATE_TEST_SUITE_P(
    Steps, DefaultButton,
    testing::Values(DefaultCase{"atOpening", [](HWND) {}, {IDOK}, IDOK},
                    DefaultCase{"focusOnAnotherPushButton", [](HWND d) { Focus(d, IDCANCEL); }, {IDCANCEL}, IDOK},
                    DefaultCase{"focusBackOnARadio",
                                [](HWND d) {
                                    // Focus leaves kApply for a radio, so the look returns to the
                                    // dialog's default, IDOK.
                                    Focus(d, kApply);
                                    Focus(d, 101);
                                },
                                {IDOK}, IDOK},
                    DefaultCase{"setFocusAlone", [](HWND d) { SetFocus(GetDlgItem(d, kApply)); }, {IDOK}, IDOK},
                    DefaultCase{"setDefId", [](HWND d) { SendMessageA(d, DM_SETDEFID, kApply, 0); }, {kApply}, kApply},
                    DefaultCase{"setDefIdOfNoControl",
                                [](HWND d) {
                                    Focus(d, IDCANCEL);
                                    // IDCANCEL has just taken the default look, and this call
                                    // takes it away again.
                                    SendMessageA(d, DM_SETDEFID, 999, 0);
                                },
                                {}, 999}),
    [](const testing::TestParamInfo<DefaultCase>& info) { return std::string(info.param.name); });

// Radio buttons: what a step leaves checked, and the notices it sent.
struct RadioCase {
    const char* name;
    std::function<void(HWND)> step;
    std::set<int> checked;
    // Command identifiers in arrival order. A step that sends none expects an empty list.
    std::vector<int> notices;
};

void PrintTo(const RadioCase& c, std::ostream* out) { *out << c.name; }

class Radios : public testing::TestWithParam<RadioCase> {};

TEST_P(Radios, CheckAndNotify)
{
    const RadioCase& c = GetParam();
    DialogRun dialogRun;
    std::set<int> checked;
    dialogRun.drive = [&](HWND dialog) {
        c.step(dialog);
        checked = Checked(dialog);
        EndDialog(dialog, 0);
    };
    RunDialog(dialogRun);
    std::vector<int> notices;
    // Every command recorded during these steps must carry its control's handle.
    for (auto [id, fromControl] : dialogRun.commands) {
        EXPECT_TRUE(fromControl) << id;
        notices.push_back(id);
    }
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(notices, c.notices);
}

// BM_CLICK clicks the button as the user would, so an auto radio button checks itself and sends
// its command.
void Click(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }

INSTANTIATE_TEST_SUITE_P(
    Steps, Radios,
    testing::Values(
        RadioCase{"clickClearsTheGroup",
                  [](HWND d) {
                      // Clicking 103 clears 101, and each click sends one command.
                      Click(d, 101);
                      Click(d, 103);
                  },
                  {103}, {101, 103}},
        RadioCase{"groupsAreIndependent",
                  [](HWND d) {
                      // A click clears only its own group, so one radio stays checked in each
                      // group.
                      Click(d, 102);
                      Click(d, 202);
                  },
                  {102, 202}, {102, 202}},
        // A click clears the hidden member of its group but not the disabled one.
        RadioCase{"clickClearsHiddenNotDisabled",
                  [](HWND d) {
                      // CheckDlgButton sends no command, so the only notice expected is the
                      // click's 201. Per the trace, 203 is the disabled member and 204 the hidden
                      // one.
                      CheckDlgButton(d, 203, BST_CHECKED);
                      CheckDlgButton(d, 204, BST_CHECKED);
                      Click(d, 201);
                  },
                  {201, 203}, {201}},
        RadioCase{"checkRadioButtonSetsTheRange", [](HWND d) { CheckRadioButton(d, 101, 103, 102); }, {102}, {}},
        RadioCase{"checkRadioButtonOutsideTheRangeClearsIt",
                  [](HWND d) {
                      // 999 lies outside 201 to 204, so the whole range is cleared and nothing is
                      // checked.
                      CheckRadioButton(d, 201, 204, 202);
                      CheckRadioButton(d, 201, 204, 999);
                  },
                  {}, {}},
        RadioCase{"checkDlgButtonLeavesTheOthers",
                  [](HWND d) {
                      // CheckDlgButton touches only the named button, so both 101 and 102 end up
                      // checked.
                      CheckDlgButton(d, 101, BST_CHECKED);
                      CheckDlgButton(d, 102, BST_CHECKED);
                  },
                  {101, 102}, {}},
        RadioCase{"mouseDownAndUpInside",
                  [](HWND d) {
                      // Drive runs inside a timer callback, so the loop below dispatches the
                      // posted mouse messages itself. The range also covers WM_LBUTTONDBLCLK.
                      PostMessageA(GetDlgItem(d, 102), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
                      PostMessageA(GetDlgItem(d, 102), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
                      MSG message;
                      while (PeekMessageA(&message, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_REMOVE))
                          DispatchMessageA(&message);
                  },
                  {102}, {102}},
        RadioCase{"mouseReleasedOutside",
                  [](HWND d) {
                      PostMessageA(GetDlgItem(d, 102), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
                      // The release is at x 3000, so the button does not click: nothing is checked
                      // and no command is sent.
                      PostMessageA(GetDlgItem(d, 102), WM_LBUTTONUP, 0, MAKELPARAM(3000, 3));
                      MSG message;
                      while (PeekMessageA(&message, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_REMOVE))
                          DispatchMessageA(&message);
                  },
                  {}, {}}),
    [](const testing::TestParamInfo<RadioCase>& info) { return std::string(info.param.name); });

// Answers of the controls, each a row: control, message, wParam, result.
TEST(DialogModel, ControlsAnswerAsWindowsDoes)
{
    struct Answer {
        int id;
        UINT message;
        WPARAM wParam;
        LRESULT result;
    };
    // The BM_GETSTATE rows run after the BM_SETCHECK rows, so 102 is already checked when its
    // state is read.
    const Answer answers[] = {
        {100, WM_GETDLGCODE, 0, DLGC_STATIC},
        {101, WM_GETDLGCODE, 0, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {301, WM_GETDLGCODE, 0, DLGC_STATIC},
        {IDOK, WM_GETDLGCODE, 0, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {IDCANCEL, WM_GETDLGCODE, 0, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {102, BM_SETCHECK, 2, 0},  // any non-zero check...
        {102, BM_GETCHECK, 0, BST_CHECKED},  // ...is a check
        {kApply, BM_SETCHECK, BST_CHECKED, 0},
        {kApply, BM_GETCHECK, 0, 0},  // a push button is never checked
        {301, BM_GETCHECK, 0, 0},
        {101, BM_GETSTATE, 0, BST_FOCUS},  // the focus is on the first tab stop
        {102, BM_GETSTATE, 0, BST_CHECKED},
    };
    DialogRun dialogRun;
    std::vector<LRESULT> results;
    dialogRun.drive = [&](HWND dialog) {
        // Each row goes to the control by identifier with lParam 0, in table order.
        for (const Answer& answer : answers)
            results.push_back(SendDlgItemMessageA(dialog, answer.id, answer.message, answer.wParam, 0));
        EndDialog(dialog, 0);
    };
    RunDialog(dialogRun);
    // ASSERT before indexing, so a short result list cannot be read past its end.
    ASSERT_EQ(results.size(), std::size(answers));
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], answers[i].result) << "row " << i << ": control " << answers[i].id;
}

// The modal loop dispatches the thread's timers, its window's own, and
// ends on WM_QUIT, which it posts again; Wine then returns the default
// identifier and leaves the owner disabled.
int threadTicks;
// On its third tick it kills its own timer and posts a quit with exit code 7.
void CALLBACK CountTick(HWND, UINT, UINT_PTR id, DWORD)
{
    if (++threadTicks == 3) {
        KillTimer(nullptr, id);
        PostQuitMessage(7);
    }
}

// The call is made directly rather than through RunDialog, so that the queue can be read
// afterwards for the WM_QUIT.
TEST(DialogModel, ModalLoopDispatchesTimersAndEndsOnQuit)
{
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(owner, nullptr);
    threadTicks = 0;
    DialogRun dialogRun;
    dialogRun.drive = [](HWND dialog) {
        // The expected result is kApply, the identifier set here, which shows that the loop
        // returns the default identifier on quit.
        SendMessageA(dialog, DM_SETDEFID, kApply, 0);
        // A second thread timer. The modal loop must dispatch it alongside Drive's.
        SetTimer(nullptr, 0, 10, CountTick);
    };
    currentRun = &dialogRun;
    UINT_PTR timer = SetTimer(nullptr, 0, 10, Drive);
    INT_PTR result = DialogBoxParamA(TestResourceModule(), MAKEINTRESOURCEA(kTestDialog), owner, TestDialogProc, 0);
    KillTimer(nullptr, timer);
    currentRun = nullptr;
    MSG quit = {};
    // Takes the reposted WM_QUIT off the queue, so it cannot end a later message loop on this
    // thread.
    const BOOL gotQuit = PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_EQ(threadTicks, 3);
    EXPECT_EQ(result, kApply);
    EXPECT_TRUE(gotQuit);
    // 7 is the code CountTick gave PostQuitMessage.
    EXPECT_EQ(quit.wParam, 7u);
    EXPECT_FALSE(IsWindow(dialogRun.dialog));
    EXPECT_FALSE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST(DialogModel, MissingTemplateFails)
{
    // There is no template 3999 in the test resources, so DialogBoxParamA returns -1.
    EXPECT_EQ(DialogBoxParamA(TestResourceModule(), MAKEINTRESOURCEA(3999), nullptr, TestDialogProc, 0), -1);
}

// Message boxes, answered from a thread timer once their loop runs.
struct BoxSeen {
    HWND box = nullptr;
    HWND owner = nullptr;
    std::string title;
    std::vector<std::string> staticTexts;
    int buttonId = 0;
    int focusId = 0;
    // Key posted to the box's focus to answer it.
    WPARAM answerKey = 0;
};

// Shared with AnswerBox, which receives no context. Set before MessageBoxA starts its loop.
BoxSeen* boxSeen;

// Thread timer callback. It runs inside MessageBoxA's loop and waits until the box is visible.
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR id, DWORD)
{
    // "#32770" is the dialog window class. The title is the one the test passes to MessageBoxA.
    HWND box = FindWindowA("#32770", "Box title");
    if (!box || !IsWindowVisible(box)) return;
    // Killed at once, so the box is inspected and answered only once.
    KillTimer(nullptr, id);
    BoxSeen& seen = *boxSeen;
    seen.box = box;
    seen.owner = GetWindow(box, GW_OWNER);
    char text[256];
    // GetWindowTextA returns the number of characters copied, which bounds the assigned string.
    seen.title.assign(text, GetWindowTextA(box, text, sizeof text));
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        GetClassNameA(child, text, sizeof text);
        // Keeps the last button's identifier. The test expects exactly IDOK.
        if (lstrcmpiA(text, "Button") == 0) seen.buttonId = GetDlgCtrlID(child);
        // Statics with no text are left out.
        if (lstrcmpiA(text, "Static") == 0 && GetWindowTextA(child, text, sizeof text) > 0)
            seen.staticTexts.push_back(text);
    }
    seen.focusId = GetFocus() ? GetDlgCtrlID(GetFocus()) : 0;
    // Only WM_KEYDOWN is posted. The result the test expects shows the box acts on that key-down.
    PostMessageA(GetFocus(), WM_KEYDOWN, seen.answerKey, 1);
}

// Pairs a key with the result MessageBoxA should return for it.
class MessageBoxes : public testing::TestWithParam<std::pair<WPARAM, int>> {};

TEST_P(MessageBoxes, ShowsItsTextWithOneOkButton)
{
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(owner, nullptr);
    BoxSeen seen;
    seen.answerKey = GetParam().first;
    boxSeen = &seen;
    UINT_PTR timer = SetTimer(nullptr, 0, 10, AnswerBox);
    const int result = MessageBoxA(owner, "First line\nsecond & last", "Box title", MB_OK | MB_ICONERROR);
    KillTimer(nullptr, timer);
    EXPECT_EQ(result, GetParam().second);
    EXPECT_EQ(seen.owner, owner);
    EXPECT_EQ(seen.title, "Box title");
    // The whole text sits in one static, with the newline and the '&' kept as given.
    EXPECT_EQ(seen.staticTexts, std::vector<std::string>{"First line\nsecond & last"});
    EXPECT_EQ(seen.buttonId, IDOK);
    EXPECT_EQ(seen.focusId, IDOK);
    EXPECT_FALSE(IsWindow(seen.box));
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// Enter presses OK; Esc answers IDCANCEL, as Wine's box does.
INSTANTIATE_TEST_SUITE_P(Keys, MessageBoxes,
                         testing::Values(std::make_pair(WPARAM{VK_RETURN}, IDOK),
                                         std::make_pair(WPARAM{VK_ESCAPE}, IDCANCEL)));

// The settings dialog's geometry and texts in the Japanese ANSI code page,
// the only one whose font the layer's fixed metrics stand for. Wine's code
// page follows the locale, so under Wine this case runs on its own in a
// Japanese one.
bool JapaneseCodePage()
{
    // CharNextA steps over both bytes only when the first is a lead byte in the active ANSI code
    // page.
    static const char kLeadByte[] = "\x82\xa0";
    return CharNextA(kLeadByte) == kLeadByte + 2;
}

TEST(DialogModel, SettingsTemplateInTheJapaneseCodePage)
{
    // The geometry below holds only for code page 932, so the test stops here in any other locale.
    ASSERT_TRUE(JapaneseCodePage()) << "run in a Japanese locale: the fixed metrics are those of code page 932";
    DialogRun dialogRun;
    // 4 by 8 dialog units is one base character cell, so MapDialogRect turns it into the cell's
    // pixel size.
    RECT units = {0, 0, 4, 8}, window = {}, client = {}, ok = {};
    POINT origin = {0, 0};
    std::string title;
    dialogRun.drive = [&](HWND dialog) {
        MapDialogRect(dialog, &units);
        GetWindowRect(dialog, &window);
        GetClientRect(dialog, &client);
        ClientToScreen(dialog, &origin);
        GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
        // Two points, so the OK button's whole rectangle moves from screen to dialog client
        // coordinates.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&ok), 2);
        char text[64];
        title.assign(text, GetWindowTextA(dialog, text, sizeof text));
        EndDialog(dialog, 0);
    };
    currentRun = &dialogRun;
    UINT_PTR timer = SetTimer(nullptr, 0, 10, Drive);
    // Template 2003 comes from the executable's module, not from TestResourceModule().
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(2003), nullptr, TestDialogProc, 0);
    KillTimer(nullptr, timer);
    currentRun = nullptr;
    EXPECT_EQ(std::vector<LONG>({units.right, units.bottom}), std::vector<LONG>({7, 17}));
    EXPECT_EQ(std::vector<LONG>({origin.x, origin.y, client.right, client.bottom}),
              std::vector<LONG>({319, 317, 431, 429}));
    // Frame thickness around the client area: left, top, right, bottom. For example, origin.x
    // minus window.left is 3, and the top's 22 takes in the caption.
    EXPECT_EQ(std::vector<LONG>({origin.x - window.left, origin.y - window.top, window.right - origin.x - client.right,
                                 window.bottom - origin.y - client.bottom}),
              std::vector<LONG>({3, 22, 3, 3}));
    EXPECT_EQ(std::vector<LONG>({ok.left, ok.top, ok.right, ok.bottom}), std::vector<LONG>({107, 349, 191, 379}));
    // "飛沫が舞う青霧滝　設定画面"
    EXPECT_EQ(title, "\x94\xf2\x96\x97\x82\xaa\x95\x91\x82\xa4\x90\xc2\x96\xb6\x91\xea\x81\x40\x90\xdd\x92\xe8\x89\xe6"
                     "\x96\xca");
}

}  // namespace
