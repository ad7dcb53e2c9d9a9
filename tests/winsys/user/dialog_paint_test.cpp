// The faces that the Linux layer paints for dialogs and message boxes, on
// the headless backend: the dialog's grey, push buttons with their edges,
// the default button's frame and the focus rectangle, radio boxes, group
// box frames, sunken texts, icons and the picture, sampled where Wine
// draws them; and ink where their texts are. How glyphs are placed and
// drawn is the FreeType text's own suite's (winsys/freetype); here text is
// checked through the layout's measurement and its conversion to UTF-8.

#include "platform.h"
#include "support/dialog_font.h"
#include "winsys/freetype/freetype_text.h"
#include "winsys/kernel/ansi_text.h"
#include "winsys/gdi/gdi_objects.h"
#include "winsys/headless.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t FACE = 0xF5F5F5, HIGHLIGHT = 0xFFFFFF, LIGHT = 0xE3E3E3, SHADOW = 0xA6A6A6,
                   DARK_SHADOW = 0x6A6A6A, FRAME = 0x9E9E9E, FOCUS = 0x0A0A0A, DOT = 0x000000;

// Where a pixel is sampled: a control's corner, counted from its left or
// right and its top or bottom edge (a negative offset counts back from the
// right or bottom edge: -1 is the last column or row).
struct Sample {
    const char* what;
    int id;  // the control's identifier; 0 for the dialog's client area
    int dx, dy;
    uint32_t expected;
};

// Template 2003's controls as WM_INITDIALOG below leaves them: focus on
// "O　K", the default button; 1001 checked, 1000 unchecked.
const Sample kSettingsDialogSamples[] = {
    {"dialog face", 0, 2, 2, FACE},
    {"OK: default frame, top left", IDOK, 0, 0, FRAME},
    {"OK: default frame, bottom right", IDOK, -1, -1, FRAME},
    {"OK: highlight inside the frame", IDOK, 1, 1, HIGHLIGHT},
    {"OK: light inside the highlight", IDOK, 2, 2, LIGHT},
    {"OK: dark shadow inside the frame", IDOK, -2, -2, DARK_SHADOW},
    {"OK: shadow inside the dark shadow", IDOK, -3, -3, SHADOW},
    {"OK: focus dot on the top line", IDOK, 4, 3, FOCUS},
    {"OK: gap of the focus line", IDOK, 5, 3, FACE},
    {"OK: face inside the focus frame", IDOK, 6, 6, FACE},
    {"Cancel: highlight at the corner, no frame", IDCANCEL, 0, 0, HIGHLIGHT},
    {"Cancel: light inside", IDCANCEL, 1, 1, LIGHT},
    {"Cancel: dark shadow at the corner", IDCANCEL, -1, -1, DARK_SHADOW},
    {"Cancel: shadow inside", IDCANCEL, -2, -2, SHADOW},
    {"Cancel: no focus dot", IDCANCEL, 4, 3, FACE},
    {"group 1016: shadow line before the caption", 1016, 3, 8, SHADOW},
    {"group 1016: gap where the caption is", 1016, 7, 8, FACE},
    {"group 1016: shadow line at the left", 1016, 0, 20, SHADOW},
    {"group 1016: highlight inside the left line", 1016, 1, 20, HIGHLIGHT},
    {"group 1016: highlight line at the bottom", 1016, 20, -1, HIGHLIGHT},
    {"group 1016: shadow line above it", 1016, 20, -2, SHADOW},
    {"group 1016: highlight line at the right", 1016, -1, 40, HIGHLIGHT},
    {"group 1016: face above the frame", 1016, -3, 2, FACE},
    {"radio 1001 checked: the dot", 1001, 6, 5, DOT},
    {"radio 1000 unchecked: white inside", 1000, 6, 5, HIGHLIGHT},
    {"radio 1000: dark shadow of the box", 1000, 2, 4, DARK_SHADOW},
    {"radio 1000: shadow of the box", 1000, 1, 4, SHADOW},
    {"radio 1000: face left of the box", 1000, 0, 4, FACE},
};

// The radio samples' dx counts from the button's left, dy from its box's
// top (the box is centred in the button's height).
bool IsRadio(int id) { return id >= 1000 && id <= 1002; }

RECT ScreenRectOf(HWND dialog, int id)
{
    RECT rect = {};
    if (id == 0) {
        GetClientRect(dialog, &rect);
        POINT origin = {0, 0};
        ClientToScreen(dialog, &origin);
        return RECT{origin.x, origin.y, origin.x + rect.right, origin.y + rect.bottom};
    }
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    return rect;
}

POINT SamplePoint(HWND dialog, const Sample& sample)
{
    const RECT rect = ScreenRectOf(dialog, sample.id);
    LONG top = rect.top;
    if (IsRadio(sample.id)) top += (rect.bottom - rect.top - 12) / 2;
    return POINT{sample.dx >= 0 ? rect.left + sample.dx : rect.right + sample.dx,
                 sample.dy >= 0 ? top + sample.dy : rect.bottom + sample.dy};
}

// The sunken instruction texts and the icons have no identifier of their
// own: they are found by their style among the dialog's children.
std::vector<HWND> ChildrenWithStyle(HWND dialog, DWORD mask, DWORD style)
{
    std::vector<HWND> found;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)) & mask) == style) found.push_back(child);
    return found;
}

uint32_t PixelAt(const RECT& rect, int dx, int dy)
{
    return HeadlessScreenPixel(dx >= 0 ? rect.left + dx : rect.right + dx, dy >= 0 ? rect.top + dy : rect.bottom + dy);
}

// What a test looks at once the dialog is painted; the dialog then ends.
std::function<void(HWND)> inspect;

// A timer comes only after every window has been painted.
INT_PTR CALLBACK PaintedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        CheckDlgButton(dialog, 1000, BST_UNCHECKED);
        CheckDlgButton(dialog, 1001, BST_CHECKED);
        SetTimer(dialog, 1, 10, nullptr);
        return TRUE;
    case WM_TIMER:
        KillTimer(dialog, wParam);
        inspect(dialog);
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

void WithPaintedSettingsDialog(std::function<void(HWND)> look)
{
    inspect = std::move(look);
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(2003), nullptr, PaintedDialogProc, 0);
    inspect = nullptr;
}

TEST(DialogPaint, ControlsShowTheirFacesWhereWineDrawsThem)
{
    bool inspected = false;
    WithPaintedSettingsDialog([&](HWND dialog) {
        inspected = true;
        for (const Sample& sample : kSettingsDialogSamples) {
            const POINT at = SamplePoint(dialog, sample);
            EXPECT_EQ(HeadlessScreenPixel(at.x, at.y), sample.expected)
                << sample.what << " at (" << at.x << ", " << at.y << ")";
        }
    });
    EXPECT_TRUE(inspected);
}

TEST(DialogPaint, SunkenTextsHaveAShadowAboveAndAHighlightBelow)
{
    struct Edge {
        const char* what;
        int dx, dy;
        uint32_t expected;
    };
    const Edge edges[] = {
        {"top left", 0, 0, SHADOW},      {"top", 30, 0, SHADOW},         {"left", 0, 10, SHADOW},
        {"bottom", 30, -1, HIGHLIGHT},   {"right", -1, 10, HIGHLIGHT},   {"bottom right", -1, -1, HIGHLIGHT},
        {"inside", 2, 2, FACE},
    };
    size_t texts = 0;
    WithPaintedSettingsDialog([&](HWND dialog) {
        const std::vector<HWND> sunken = ChildrenWithStyle(dialog, SS_SUNKEN | SS_TYPEMASK, SS_SUNKEN | SS_LEFT);
        texts = sunken.size();
        for (HWND text : sunken) {
            RECT rect;
            GetWindowRect(text, &rect);
            for (const Edge& edge : edges) EXPECT_EQ(PixelAt(rect, edge.dx, edge.dy), edge.expected) << edge.what;
        }
    });
    EXPECT_EQ(texts, 2u);
}

// Where a control's text is, and nothing else is drawn: a region of it,
// its right and bottom (0 or less) counted back from the control's edges.
TEST(DialogPaint, TextsLeaveInkWhereTheirControlsShowThem)
{
    if (!DialogFontInstalled()) GTEST_SKIP() << DIALOG_FONT_MISSING;
    ASSERT_TRUE(winsys::FreeTypeText().Usable()) << "FreeType and fontconfig found no font with Japanese glyphs";
    struct Place {
        const char* what;
        int id;
        RECT region;
    };
    const Place places[] = {
        {"OK, inside its focus frame", IDOK, {5, 5, -5, -5}},
        {"Cancel, inside its edges", IDCANCEL, {5, 5, -5, -5}},
        {"group 1016's caption, above its frame", 1016, {8, 0, 40, 7}},
        {"radio 1000's text, after its box", 1000, {17, 0, 0, 0}},
        {"radio 1001's text, after its box", 1001, {17, 0, 0, 0}},
    };
    std::vector<int> inked;
    WithPaintedSettingsDialog([&](HWND dialog) {
        for (const Place& place : places) {
            RECT rect;
            GetWindowRect(GetDlgItem(dialog, place.id), &rect);
            const LONG right = place.region.right > 0 ? rect.left + place.region.right : rect.right + place.region.right;
            const LONG bottom =
                place.region.bottom > 0 ? rect.top + place.region.bottom : rect.bottom + place.region.bottom;
            int ink = 0;
            for (LONG y = rect.top + place.region.top; y < bottom; ++y)
                for (LONG x = rect.left + place.region.left; x < right; ++x) ink += HeadlessScreenPixel(x, y) != FACE;
            inked.push_back(ink);
        }
    });
    ASSERT_EQ(inked.size(), std::size(places));
    for (size_t i = 0; i < inked.size(); ++i) EXPECT_GT(inked[i], 20) << places[i].what;
}

// Icons and the picture take their image's size from their top-left
// corner, as Windows sizes them, and show the image there.
TEST(DialogPaint, IconsAndThePictureShowTheirImages)
{
    size_t icons = 0;
    WithPaintedSettingsDialog([&](HWND dialog) {
        const std::vector<HWND> found = ChildrenWithStyle(dialog, SS_TYPEMASK, SS_ICON);
        icons = found.size();
        for (HWND icon : found) {
            RECT rect;
            GetWindowRect(icon, &rect);
            EXPECT_EQ(rect.right - rect.left, 32);
            EXPECT_EQ(rect.bottom - rect.top, 32);
            int drawn = 0;
            for (int y = rect.top; y < rect.bottom; ++y)
                for (int x = rect.left; x < rect.right; ++x) drawn += HeadlessScreenPixel(x, y) != FACE;
            EXPECT_GT(drawn, 0) << "an icon with nothing drawn";
        }
        const std::vector<HWND> pictures = ChildrenWithStyle(dialog, SS_TYPEMASK, SS_BITMAP);
        ASSERT_EQ(pictures.size(), 1u);
        HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(170));
        ASSERT_NE(bitmap, nullptr);
        BITMAP size;
        GetObjectA(bitmap, sizeof size, &size);
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        RECT rect;
        GetWindowRect(pictures[0], &rect);
        EXPECT_EQ(rect.right - rect.left, size.bmWidth);
        EXPECT_EQ(rect.bottom - rect.top, size.bmHeight);
        const POINT corners[] = {{0, 0}, {size.bmWidth - 1, 0}, {size.bmWidth / 2, size.bmHeight / 2},
                                 {size.bmWidth - 1, size.bmHeight - 1}};
        for (const POINT& at : corners) {
            const COLORREF colour = GetPixel(memory, at.x, at.y);
            const uint32_t pixel = GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
            EXPECT_EQ(HeadlessScreenPixel(rect.left + at.x, rect.top + at.y), pixel) << at.x << ", " << at.y;
        }
        SelectObject(memory, previous);
        DeleteDC(memory);
        DeleteObject(bitmap);
    });
    EXPECT_EQ(icons, 4u);
}

// A click inside a group box reaches the radio button under the pointer:
// the group box lets the pointer through, as Windows' does.
int clickedId = 0;
std::vector<int> checkedAfterClick;

INT_PTR CALLBACK ClickedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(dialog, 1, 10, nullptr);
        return TRUE;
    case WM_TIMER:
        KillTimer(dialog, wParam);
        if (wParam == 1) {
            RECT rect;
            GetWindowRect(GetDlgItem(dialog, clickedId), &rect);
            HeadlessMovePointer(rect.left + 20, (rect.top + rect.bottom) / 2);
            HeadlessClick(WM_LBUTTONDOWN);
            SetTimer(dialog, 2, 10, nullptr);
            return TRUE;
        }
        for (int id : {1000, 1001, 1002, 1009, 1010, 1021, 1022, 1024, 1025})
            if (IsDlgButtonChecked(dialog, id)) checkedAfterClick.push_back(id);
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

TEST(DialogPaint, ClicksInsideGroupBoxesReachTheirButtons)
{
    struct Case {
        int clicked;
        std::vector<int> checked;  // of the buttons listed above, WM_INITDIALOG having checked none
    };
    const Case cases[] = {
        {1000, {1000}},
        {1002, {1002}},
        {1010, {1010}},
        {1021, {1021}},
        {1025, {1025}},
    };
    for (const Case& c : cases) {
        clickedId = c.clicked;
        checkedAfterClick.clear();
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(2003), nullptr, ClickedDialogProc, 0);
        EXPECT_EQ(checkedAfterClick, c.checked) << "clicked " << c.clicked;
    }
}

// ---- Message boxes ----

const char kBoxCaption[] = "paint test box";
std::vector<std::pair<const char*, bool>> boxChecks;

// Runs inside MessageBoxA's loop, after its windows are painted.
void CALLBACK InspectBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    HWND box = FindWindowA("#32770", kBoxCaption);
    if (!box) return;
    RECT client, ok;
    GetClientRect(box, &client);
    POINT origin = {0, 0};
    ClientToScreen(box, &origin);
    GetWindowRect(GetDlgItem(box, IDOK), &ok);
    boxChecks = {
        {"box face", HeadlessScreenPixel(origin.x + 2, origin.y + 2) == FACE},
        {"OK: default frame", PixelAt(ok, 0, 0) == FRAME},
        {"OK: highlight", PixelAt(ok, 1, 1) == HIGHLIGHT},
        {"OK: dark shadow", PixelAt(ok, -2, -2) == DARK_SHADOW},
        {"OK: focus dot", PixelAt(ok, 4, 3) == FOCUS},
    };
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST(DialogPaint, MessageBoxesPaintTheirFaceAndOkButton)
{
    boxChecks.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, InspectBox);
    ASSERT_NE(timer, 0u);
    EXPECT_EQ(MessageBoxA(nullptr, "\x91\xEA\x82\xCC\x89\xB9", kBoxCaption, MB_OK), IDOK);
    ASSERT_EQ(boxChecks.size(), 5u);
    for (const auto& check : boxChecks) EXPECT_TRUE(check.second) << check.first;
}

// ---- Text ----

TEST(DialogText, CodePage932BecomesUtf8)
{
    struct Case {
        std::string ansi, utf8;
    };
    const Case cases[] = {
        {"", ""},
        {"OK", "OK"},
        {"\x91\xEA", "滝"},
        {"O\x81\x40K", "O\u3000K"},
        {"\xB1\xB2", "ｱｲ"},  // half-width katakana: one byte each
        {"\x81\x9A" "1.", "★1."},
        {"a\x91", "a?"},  // a lead byte without its trail byte
    };
    for (const Case& c : cases) EXPECT_EQ(winsys::Utf8OfAnsi(c.ansi), c.utf8) << c.ansi;
}

TEST(DialogText, Utf8BecomesCodePage932)
{
    struct Case {
        std::string utf8, ansi;
    };
    const Case cases[] = {
        {"Screen Saver", "Screen Saver"},
        {"青霧滝", "\x90\xC2\x96\xB6\x91\xEA"},
        {"\u00E9t\u00E9", "?t?"},  // no such letter in the code page: one '?' a character
        {"a\xFF" "b", "a?b"},     // a byte that is no UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(winsys::AnsiOfUtf8(c.utf8), c.ansi) << c.utf8;
}

TEST(DialogText, FixedMetricsGiveSevenPixelsAByteAndSeventeenALine)
{
    struct Case {
        std::string ansi;
        LONG cx, cy;
    };
    const Case cases[] = {
        {"", 0, 17},
        {"O", 7, 17},
        {"OK", 14, 17},
        {"\x91\xEA", 14, 17},
        {"O\x81\x40K", 28, 17},
        {"\xB1", 7, 17},
        {"ab\ncdef", 28, 34},
        {"a\r\n\r\nbc", 14, 51},
    };
    for (const Case& c : cases) {
        const SIZE size = winsys::MeasureAnsiText(c.ansi);
        EXPECT_EQ(size.cx, c.cx) << c.ansi;
        EXPECT_EQ(size.cy, c.cy) << c.ansi;
    }
}

TEST(DialogText, LinesBreakAtNewlinesAndBeforeWordsThatDoNotFit)
{
    const auto sevenACell = [](const std::string& text) { return winsys::FixedTextExtent(text, SIZE{7, 17}).cx; };
    struct Case {
        std::string text;
        LONG width;
        bool wrap;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", 100, true, {""}},
        {"a\nb", 0, false, {"a", "b"}},
        {"a\r\nb", 0, false, {"a", "b"}},
        {"abc def", 100, true, {"abc def"}},
        {"abc def", 35, true, {"abc", "def"}},
        {"abc  def gh", 49, true, {"abc", "def gh"}},
        {"abcdefgh", 21, true, {"abc", "def", "gh"}},
        {"あいうえ", 28, true, {"あい", "うえ"}},
        {"★1. 画面", 42, true, {"★1.", "画面"}},
        {"★1. 画面", 49, true, {"★1. 画", "面"}},
        {"abc def", 35, false, {"abc def"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(winsys::BreakLines(c.text, c.width, c.wrap, sevenACell), c.lines) << c.text << " in " << c.width;
}

}  // namespace
