// The settings dialog: template 2003 and its procedure.
//
// The procedure works at two moments only. When the dialog opens it reads
// the settings file and checks the button of each value; on OK it takes the
// four values from the buttons and writes them. Drawing, focus, the radio
// groups' own switching, Esc and the close button are the platform's.
#include "settings_dialog.h"

#include "saver_settings.h"

namespace {

constexpr int BUTTON_HIDDEN_BOUNCE_LEFT = 1011;

struct Choice {
    int button;
    int16_t value;
};

// One set of radio buttons standing for one setting. The buttons are set,
// and asked on OK, in the order listed. The table is indexed by SettingKey.
struct ChoiceSet {
    SettingKey key;
    Choice choices[7];
    int count;
    int16_t otherValue;    // its button is checked at opening for a value that no button has
    int askedOnOk;         // OK asks only the first buttons...
    int16_t noneChecked;   // ...and takes this when none of them is checked
};

constexpr ChoiceSet CHOICE_SETS[] = {
    // 4 fast, 2 normal, 1 very slow
    {SETTING_SPEED, {{1000, 4}, {1001, 2}, {1002, 1}}, 3, 1, 2, 1},
    // still in the centre, bounce, bounce launched left (hidden), left and
    // right, up and down, clockwise and counter-clockwise along the edges
    {SETTING_MOVING,
     {{1009, 0}, {1010, 1}, {BUTTON_HIDDEN_BOUNCE_LEFT, 2}, {1012, 3}, {1013, 4}, {1014, 5}, {1015, 6}},
     7, 0, 7, 0},
    // with the sound of the falls, without it
    {SETTING_SOUND, {{1021, 0}, {1022, 1}}, 2, 0, 1, 1},
    // far view, near view
    {SETTING_DISTANCE, {{1024, 1}, {1025, 0}}, 2, 0, 1, 0},
};

// Sets every button of the set explicitly, so that exactly one is checked
// whatever the file holds; the hidden motion button counts as one of its set.
void CheckStoredChoice(HWND window, const ChoiceSet& set)
{
    const int16_t stored = ReadSetting(set.key);
    int16_t shown = set.otherValue;
    for (int i = 0; i < set.count; ++i)
        if (set.choices[i].value == stored) shown = stored;
    for (int i = 0; i < set.count; ++i)
        CheckDlgButton(window, set.choices[i].button, set.choices[i].value == shown ? BST_CHECKED : BST_UNCHECKED);
}

int16_t CheckedValue(HWND window, const ChoiceSet& set)
{
    for (int i = 0; i < set.askedOnOk; ++i)
        if (IsDlgButtonChecked(window, set.choices[i].button)) return set.choices[i].value;
    return set.noneChecked;
}

BOOL OpenSettings(HWND window)
{
    for (const ChoiceSet& set : CHOICE_SETS) CheckStoredChoice(window, set);
    // Both push buttons carry the default style, and a dialog manager may keep
    // the last one, Cancel, as the default (Wine does, even with the focus on
    // OK): Enter at opening must press OK.
    SendMessageA(window, DM_SETDEFID, IDOK, 0);
    return TRUE;  // the focus goes to the first tab stop, OK
}

// The folder's own separator: a folder of the Linux layer is a path with
// slashes, and the file's path must read as one.
LPCWSTR SeparatorOf(LPCWSTR folder)
{
    for (LPCWSTR c = folder; *c; ++c)
        if (*c == L'/') return L"/";
    return L"\\";
}

// A failed write must not pass for a saved choice: the user is told which
// file could not be written and the dialog ends as if cancelled. The box is
// Unicode, as the dialog is, so that its Japanese reads on any system.
void ReportFailedWrite(HWND window)
{
    WCHAR text[MAX_PATH + 64];
    lstrcpyW(text, L"設定を保存できませんでした。\r\n\r\n");
    const int length = lstrlenW(text);
    const UINT folder = GetWindowsDirectoryW(text + length, MAX_PATH);
    if (folder > 0 && folder < MAX_PATH) lstrcatW(text, SeparatorOf(text + length));
    else text[length] = L'\0';
    lstrcatW(text, SETTINGS_FILE_WIDE);
    MessageBoxW(window, text, L"設定画面", MB_OK | MB_ICONERROR);
}

BOOL SaveSettings(HWND window)
{
    // Every value is taken from the buttons before anything is written.
    SaverSettings settings;
    settings.speed = CheckedValue(window, CHOICE_SETS[SETTING_SPEED]);
    settings.moveMode = CheckedValue(window, CHOICE_SETS[SETTING_MOVING]);
    settings.soundOff = CheckedValue(window, CHOICE_SETS[SETTING_SOUND]);
    settings.distance = CheckedValue(window, CHOICE_SETS[SETTING_DISTANCE]);
    const bool saved = WriteSaverSettings(settings);
    if (!saved) ReportFailedWrite(window);
    EndDialog(window, saved ? 1 : 0);
    return TRUE;
}

// The hidden button sits in a group of its own, so the platform does not
// clear it when a visible motion button is clicked; OK asks it before four
// of them and would store the hidden choice instead of the one on screen.
void ForgetHiddenMotion(HWND window, int button)
{
    const ChoiceSet& motion = CHOICE_SETS[SETTING_MOVING];
    for (int i = 0; i < motion.count; ++i)
        if (motion.choices[i].button == button && button != BUTTON_HIDDEN_BOUNCE_LEFT)
            CheckDlgButton(window, BUTTON_HIDDEN_BOUNCE_LEFT, BST_UNCHECKED);
}

}  // namespace

INT_PTR CALLBACK SettingsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OpenSettings(window);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            return SaveSettings(window);
        case IDCANCEL:
            EndDialog(window, 0);
            return TRUE;
        default:
            ForgetHiddenMotion(window, LOWORD(wParam));
            return FALSE;
        }
    default:
        return FALSE;
    }
}
