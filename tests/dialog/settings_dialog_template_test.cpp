// Template 2003 read back from the built program's resources and checked
// for what the procedure and the user rely on: the standard form with its
// font and caption (an ideographic space that became a plain one shows up
// here), controls of the system's own classes only, one auto radio group
// per setting framed by its group box, the push buttons as the only tab
// stops, every control inside the dialog, and the icons and picture it names.

#include "settings_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// A name or number field of a template: 0 alone, 0xFFFF and a number, or a
// NUL-terminated UTF-16 string.
struct NameOrNumber {
    bool isNumber = false;
    uint16_t number = 0;
    std::u16string name;
};

class TemplateReader {
public:
    TemplateReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    uint16_t Word()
    {
        if (offset_ + 2 > size_) {
            overrun_ = true;
            return 0;
        }
        uint16_t value = static_cast<uint16_t>(bytes_[offset_] | bytes_[offset_ + 1] << 8);
        offset_ += 2;
        return value;
    }
    uint32_t DWord()
    {
        uint32_t low = Word();
        return low | static_cast<uint32_t>(Word()) << 16;
    }
    int16_t Short() { return static_cast<int16_t>(Word()); }
    std::u16string String()
    {
        std::u16string text;
        for (uint16_t unit = Word(); unit != 0 && !overrun_; unit = Word()) text += static_cast<char16_t>(unit);
        return text;
    }
    NameOrNumber Field()
    {
        NameOrNumber field;
        uint16_t first = Word();
        if (first == 0xFFFF) {
            field.isNumber = true;
            field.number = Word();
        } else if (first != 0) {
            offset_ -= 2;
            field.name = String();
        }
        return field;
    }
    void AlignToDWord() { offset_ = (offset_ + 3) & ~size_t{3}; }
    size_t Offset() const { return offset_; }
    bool Overrun() const { return overrun_; }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t offset_ = 0;
    bool overrun_ = false;
};

struct Header {
    uint32_t style, exStyle;
    uint16_t count;
    int16_t x, y, cx, cy;
    NameOrNumber menu, dialogClass;
    std::u16string caption;
    uint16_t pointSize;
    std::u16string font;
};

// The standard form; the extended one would begin with the words 1 and 0xFFFF.
Header ReadHeader(TemplateReader& read)
{
    Header header;
    header.style = read.DWord();
    header.exStyle = read.DWord();
    header.count = read.Word();
    header.x = read.Short();
    header.y = read.Short();
    header.cx = read.Short();
    header.cy = read.Short();
    header.menu = read.Field();
    header.dialogClass = read.Field();
    header.caption = read.String();
    if (header.style & DS_SETFONT) {
        header.pointSize = read.Word();
        header.font = read.String();
    }
    return header;
}

// A place in dialog units, right and bottom excluded.
struct Box {
    int left, top, right, bottom;

    bool Contains(const Box& other) const
    {
        return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
    }
    bool Overlaps(const Box& other) const
    {
        return other.left < right && left < other.right && other.top < bottom && top < other.bottom;
    }
};

struct Control {
    uint32_t style, exStyle;
    Box box;
    uint16_t id;
    NameOrNumber controlClass, text;
    uint16_t creationDataSize;

    DWORD ButtonType() const { return style & BS_TYPEMASK; }
    DWORD StaticType() const { return style & SS_TYPEMASK; }
    bool Visible() const { return (style & WS_VISIBLE) != 0; }
};

constexpr uint16_t BUTTON_CLASS = 0x80;
constexpr uint16_t STATIC_CLASS = 0x82;

Control ReadControl(TemplateReader& read)
{
    read.AlignToDWord();
    Control control;
    control.style = read.DWord();
    control.exStyle = read.DWord();
    const int x = read.Short(), y = read.Short(), cx = read.Short(), cy = read.Short();
    control.box = {x, y, x + cx, y + cy};
    control.id = read.Word();
    control.controlClass = read.Field();
    control.text = read.Field();
    control.creationDataSize = read.Word();
    return control;
}

bool IsButtonOfType(const Control& control, DWORD type)
{
    return control.controlClass.isNumber && control.controlClass.number == BUTTON_CLASS && control.ButtonType() == type;
}

class DialogTemplate : public testing::Test {
protected:
    void SetUp() override
    {
        HMODULE module = GetModuleHandleA(nullptr);
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(SETTINGS_DIALOG_ID), RT_DIALOG);
        ASSERT_NE(found, nullptr) << "no dialog template 2003 in the program";
        const size_t size = SizeofResource(module, found);
        const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
        ASSERT_NE(bytes, nullptr);
        ASSERT_GE(size, 4u);
        extended_ = bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF;
        TemplateReader read(bytes, size);
        header_ = ReadHeader(read);
        for (uint16_t i = 0; i < header_.count && !read.Overrun(); ++i) controls_.push_back(ReadControl(read));
        ASSERT_FALSE(read.Overrun()) << "the template ends before its last control";
        EXPECT_GE(read.Offset() + 4, size) << "bytes after the last control";
    }

    // The controls of the group that the control of this id belongs to: a
    // control with WS_GROUP opens one, which runs to the next such control.
    std::vector<const Control*> GroupOf(uint16_t id) const
    {
        auto at = std::find_if(controls_.begin(), controls_.end(), [&](const Control& c) { return c.id == id; });
        if (at == controls_.end()) return {};
        auto first = at;
        while (first != controls_.begin() && !(first->style & WS_GROUP)) --first;
        auto end = at + 1;
        while (end != controls_.end() && !(end->style & WS_GROUP)) ++end;
        std::vector<const Control*> group;
        for (auto control = first; control != end; ++control) group.push_back(&*control);
        return group;
    }

    const Control* Find(uint16_t id) const
    {
        for (const Control& control : controls_)
            if (control.id == id) return &control;
        return nullptr;
    }

    bool extended_ = false;
    Header header_;
    std::vector<Control> controls_;
};

TEST_F(DialogTemplate, IsAModalDialogOfTheStandardFormWithItsFontAndCaption)
{
    EXPECT_FALSE(extended_) << "an extended template";
    EXPECT_EQ(header_.style,
              static_cast<uint32_t>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK));
    EXPECT_EQ(header_.exStyle, 0u);
    EXPECT_TRUE(!header_.menu.isNumber && header_.menu.name.empty()) << "a menu";
    EXPECT_TRUE(!header_.dialogClass.isNumber && header_.dialogClass.name.empty()) << "a class of its own";
    EXPECT_EQ(header_.caption, u"飛沫が舞う青霧滝\u3000設定画面");
    EXPECT_EQ(header_.pointSize, 10);
    EXPECT_EQ(header_.font, u"System");
}

// What lets RegisterSettingsClasses register nothing: every control is a
// button or a static control of the system, named by its class's number.
TEST_F(DialogTemplate, HoldsOnlyTheSystemsButtonsAndStaticControls)
{
    ASSERT_FALSE(controls_.empty());
    for (const Control& control : controls_) {
        SCOPED_TRACE("control " + std::to_string(control.id));
        EXPECT_TRUE(control.controlClass.isNumber) << "a class by name";
        EXPECT_TRUE(control.controlClass.number == BUTTON_CLASS || control.controlClass.number == STATIC_CLASS)
            << "class number " << control.controlClass.number;
        EXPECT_EQ(control.exStyle, 0u);
        EXPECT_EQ(control.creationDataSize, 0u);
    }
}

// The buttons that stand for one setting, as the procedure checks and asks
// them: one auto radio group of exactly these, so that a click clears the
// others, inside the group box that opens the group. The hidden bounce to
// the left is a group of its own: a visible motion button cannot clear it.
struct SettingGroup {
    const char* name;
    std::set<uint16_t> buttons;
    bool shown;  // visible, and framed by a group box
};

TEST_F(DialogTemplate, EachSettingIsOneAutoRadioGroupInItsOwnBox)
{
    const SettingGroup settings[] = {
        {"speed", {1000, 1001, 1002}, true},
        {"motion", {1009, 1010, 1012, 1013, 1014, 1015}, true},
        {"sound", {1021, 1022}, true},
        {"distance", {1024, 1025}, true},
        {"hidden bounce to the left", {1011}, false},
    };
    for (const SettingGroup& setting : settings) {
        SCOPED_TRACE(setting.name);
        const std::vector<const Control*> group = GroupOf(*setting.buttons.begin());
        ASSERT_FALSE(group.empty()) << "no button " << *setting.buttons.begin();
        std::set<uint16_t> radios;
        for (const Control* control : group)
            if (IsButtonOfType(*control, BS_AUTORADIOBUTTON)) radios.insert(control->id);
        EXPECT_EQ(radios, setting.buttons) << "the auto radio buttons of the group";
        for (uint16_t id : setting.buttons) {
            const Control* button = Find(id);
            ASSERT_NE(button, nullptr) << "no button " << id;
            EXPECT_EQ(button->Visible(), setting.shown) << "button " << id;
            EXPECT_FALSE(button->text.isNumber || button->text.name.empty()) << "button " << id << " has no label";
            if (setting.shown) {
                EXPECT_TRUE(IsButtonOfType(*group.front(), BS_GROUPBOX)) << "the group opens with its box";
                EXPECT_TRUE(group.front()->box.Contains(button->box)) << "button " << id << " outside its box";
            }
        }
    }
}

// The focus goes to the first tab stop when the dialog opens: OK.
TEST_F(DialogTemplate, OnlyThePushButtonsAreTabStopsOkFirst)
{
    std::vector<uint16_t> tabStops;
    for (const Control& control : controls_)
        if (control.style & WS_TABSTOP) tabStops.push_back(control.id);
    EXPECT_EQ(tabStops, (std::vector<uint16_t>{IDOK, IDCANCEL}));
    for (uint16_t id : {IDOK, IDCANCEL}) {
        const Control* button = Find(id);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(IsButtonOfType(*button, BS_PUSHBUTTON) || IsButtonOfType(*button, BS_DEFPUSHBUTTON)) << id;
        EXPECT_TRUE(button->Visible()) << id;
    }
}

// Every control is whole inside the dialog, and nothing but the box that
// frames it lies under a button the user can click.
TEST_F(DialogTemplate, ControlsLieInsideTheDialogAndButtonsClearOfOneAnother)
{
    const Box dialog = {0, 0, header_.cx, header_.cy};
    for (const Control& control : controls_) {
        EXPECT_TRUE(dialog.Contains(control.box)) << "control " << control.id << " outside the dialog";
        const bool clickable = control.Visible() && control.controlClass.number == BUTTON_CLASS &&
                               control.ButtonType() != BS_GROUPBOX;
        if (!clickable) continue;
        for (const Control& other : controls_) {
            if (&other == &control || !other.Visible() || IsButtonOfType(other, BS_GROUPBOX)) continue;
            EXPECT_FALSE(control.box.Overlaps(other.box)) << "button " << control.id << " over control " << other.id;
        }
    }
}

TEST_F(DialogTemplate, IconsAndPictureThatItNamesAreInTheProgram)
{
    HMODULE module = GetModuleHandleA(nullptr);
    int icons = 0, pictures = 0;
    for (const Control& control : controls_) {
        if (control.controlClass.number != STATIC_CLASS) continue;
        const bool icon = control.StaticType() == SS_ICON, picture = control.StaticType() == SS_BITMAP;
        if (!icon && !picture) continue;
        icon ? ++icons : ++pictures;
        ASSERT_TRUE(control.text.isNumber) << "a resource by name";
        EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(control.text.number), icon ? RT_GROUP_ICON : RT_BITMAP),
                  nullptr)
            << (icon ? "icon group " : "bitmap ") << control.text.number;
    }
    EXPECT_GT(icons, 0);
    EXPECT_GT(pictures, 0);
}

}  // namespace
