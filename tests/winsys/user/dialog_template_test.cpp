// The Linux layer's reader of dialog templates. A damaged template must be
// refused, never read beyond its end; every case copies its bytes into a
// heap block of exactly that size, so the sanitizer build sees any read
// beyond it. Fixtures: template 2003 from the program's own resources,
// template 3000 from the tests' resource module, and templates built here.

#include "platform.h"
#include "support/bytes.h"
#include "support/test_resources.h"
#include "winsys/user/dialog_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

bool Reads(const Bytes& bytes, winsys::DialogTemplate& result)
{
    Exact exact(bytes);
    return winsys::ReadDialogTemplate(exact.begin(), exact.size, result);
}

bool Reads(const Bytes& bytes)
{
    winsys::DialogTemplate result;
    return Reads(bytes, result);
}

// ---- Templates built here ----

// A name-or-number field as a template stores it.
struct Field {
    enum Kind { NOTHING, NUMBER, TEXT } kind = NOTHING;
    uint16_t number = 0;
    std::u16string text;
};
Field Nothing() { return {}; }
Field Number(uint16_t n) { return {Field::NUMBER, n, {}}; }
Field Text(std::u16string text) { return {Field::TEXT, 0, std::move(text)}; }

void PutField(Bytes& out, const Field& field)
{
    if (field.kind == Field::NUMBER) {
        PutWord(out, 0xFFFF);
        PutWord(out, field.number);
        return;
    }
    for (char16_t c : field.text) PutWord(out, c);
    PutWord(out, 0);
}

struct Item {
    DWORD style;
    DWORD exStyle;
    int16_t x, y, cx, cy;
    uint16_t id;
    Field windowClass;
    Field text;
    Bytes creationData;
};

struct TemplateFields {
    DWORD style;
    DWORD exStyle;
    int16_t x, y, cx, cy;
    Field menu, windowClass, title;
    uint16_t pointSize;  // with DS_SETFONT
    Field font;
    std::vector<Item> items;
};

void Align(Bytes& out)
{
    while (out.size() % 4) out.push_back(0);
}

// The header, menu, class, title and font: everything before the items.
Bytes Head(const TemplateFields& fields, uint16_t count)
{
    Bytes out;
    PutDword(out, fields.style);
    PutDword(out, fields.exStyle);
    PutWord(out, count);
    for (int16_t v : {fields.x, fields.y, fields.cx, fields.cy}) PutWord(out, uint16_t(v));
    PutField(out, fields.menu);
    PutField(out, fields.windowClass);
    PutField(out, fields.title);
    if (fields.style & DS_SETFONT) {
        PutWord(out, fields.pointSize);
        PutField(out, fields.font);
    }
    return out;
}

void PutItem(Bytes& out, const Item& item)
{
    Align(out);
    PutDword(out, item.style);
    PutDword(out, item.exStyle);
    for (int16_t v : {item.x, item.y, item.cx, item.cy}) PutWord(out, uint16_t(v));
    PutWord(out, item.id);
    PutField(out, item.windowClass);
    PutField(out, item.text);
    PutWord(out, uint16_t(item.creationData.size()));
    out.insert(out.end(), item.creationData.begin(), item.creationData.end());
}

Bytes Build(const TemplateFields& fields)
{
    Bytes out = Head(fields, uint16_t(fields.items.size()));
    for (const Item& item : fields.items) PutItem(out, item);
    return out;
}

const Item kButton = {0x50010001, 0, 5, 100, 50, 14, 1, Number(0x80), Text(u"OK"), {}};
const Item kIcon = {0x50000003, 0x4, -3, 7, 20, 20, 0xFFFF, Number(0x82), Number(101), {}};
const Item kWithData = {0x50000000, 0, 1, 2, 3, 4, 77, Text(u"Custom"), Text(u"\u8a2d\u5b9a"), {1, 2, 3, 4, 5}};

// A dialog with a font, a title and three items, one with creation data;
// its head is 50 bytes long, so padding precedes the first item.
const TemplateFields kDialog = {WS_POPUP | WS_CAPTION | DS_SETFONT, 0x100, 10, 20, 200, 120, Nothing(), Nothing(),
                      Text(u"Title"), 9, Text(u"System"), {kWithData, kButton, kIcon}};

// The field read must be the field stored, its text inside the template.
void ExpectField(const winsys::TemplateField& read, const Field& stored, const Exact& bytes, const std::string& what)
{
    EXPECT_EQ(read.isNumber, stored.kind == Field::NUMBER) << what;
    if (stored.kind == Field::NUMBER) {
        EXPECT_EQ(read.number, stored.number) << what;
        return;
    }
    ASSERT_EQ(read.length, stored.text.size()) << what;
    if (read.length == 0) return;
    ASSERT_GE(read.text, bytes.begin()) << what;
    ASSERT_LE(read.text + 2 * read.length, bytes.end()) << what;
    std::u16string text;
    for (size_t i = 0; i < read.length; ++i) text += char16_t(U16(read.text + 2 * i));
    EXPECT_EQ(text, stored.text) << what;
}

void ExpectTemplate(const TemplateFields& fields, const std::string& what)
{
    Exact bytes(Build(fields));
    winsys::DialogTemplate read;
    ASSERT_TRUE(winsys::ReadDialogTemplate(bytes.begin(), bytes.size, read)) << what;
    EXPECT_EQ(read.style, fields.style) << what;
    EXPECT_EQ(read.exStyle, fields.exStyle) << what;
    EXPECT_EQ((std::vector<int>{read.x, read.y, read.cx, read.cy}),
              (std::vector<int>{fields.x, fields.y, fields.cx, fields.cy}))
        << what;
    ExpectField(read.menu, fields.menu, bytes, what + ": menu");
    ExpectField(read.windowClass, fields.windowClass, bytes, what + ": class");
    ExpectField(read.title, fields.title, bytes, what + ": title");
    const bool font = fields.style & DS_SETFONT;
    EXPECT_EQ(read.pointSize, font ? fields.pointSize : 0) << what;
    ExpectField(read.font, font ? fields.font : Nothing(), bytes, what + ": font");
    ASSERT_EQ(read.items.size(), fields.items.size()) << what;
    for (size_t i = 0; i < fields.items.size(); ++i) {
        const Item& item = fields.items[i];
        const winsys::DialogItemTemplate& got = read.items[i];
        const std::string where = what + ": item " + std::to_string(i);
        EXPECT_EQ(got.style, item.style) << where;
        EXPECT_EQ(got.exStyle, item.exStyle) << where;
        EXPECT_EQ((std::vector<int>{got.x, got.y, got.cx, got.cy, got.id}),
                  (std::vector<int>{item.x, item.y, item.cx, item.cy, item.id}))
            << where;
        ExpectField(got.windowClass, item.windowClass, bytes, where + " class");
        ExpectField(got.text, item.text, bytes, where + " text");
    }
}

TEST(DialogTemplateReader, ReadsWellFormedTemplates)
{
    TemplateFields noFont = kDialog;
    noFont.style &= ~DWORD{DS_SETFONT};
    TemplateFields namedFields = kDialog;
    namedFields.menu = Number(5);
    namedFields.windowClass = Text(u"MyDialog");
    namedFields.title = Nothing();
    TemplateFields noItems = kDialog;
    noItems.items.clear();
    TemplateFields alignedHead = kDialog;  // a head of whole DWORDs: no padding before the first item
    alignedHead.title = Text(u"Titles");
    TemplateFields highStyle = kDialog;  // the top word one short of the extended form's mark
    highStyle.style = 0xFFFE0000 | DS_SETFONT;
    const std::vector<std::pair<std::string, TemplateFields>> cases = {
        {"font, title, items with creation data, a number and a string class", kDialog},
        {"without DS_SETFONT no point size or font is read", noFont},
        {"menu by number, class by name, no title", namedFields},
        {"no items", noItems},
        {"no padding before the first item", alignedHead},
        {"style 0xFFFE....", highStyle},
    };
    for (const auto& [what, fields] : cases) ExpectTemplate(fields, what);

    Bytes trailing = Build(kDialog);
    trailing.insert(trailing.end(), {0xFF, 0xFF, 0xFF});
    winsys::DialogTemplate read;
    EXPECT_TRUE(Reads(trailing, read)) << "bytes after the last item are not read";
    EXPECT_EQ(read.items.size(), kDialog.items.size());
    EXPECT_FALSE(winsys::ReadDialogTemplate(nullptr, 0, read));
}

// The first `length` bytes.
Bytes Cut(const Bytes& bytes, size_t length) { return Bytes(bytes.begin(), bytes.begin() + length); }

// A template of no items that ends inside one of its head's strings:
// the fields up to `last` (0 menu, 1 class, 2 title, 3 font name), the
// last one without its NUL.
Bytes HeadWithoutNul(int last)
{
    Bytes out;
    PutDword(out, last == 3 ? DS_SETFONT : 0);
    PutDword(out, 0);
    PutWord(out, 0);
    for (int v : {10, 10, 100, 50}) PutWord(out, uint16_t(v));
    for (int field = 0; field <= last; ++field) {
        if (field == 3) PutWord(out, 9);
        PutField(out, field == last ? Text(u"ABC") : Nothing());
    }
    out.resize(out.size() - 2);
    return out;
}

// The last item's text without its NUL, and nothing after it.
Bytes ItemTextWithoutNul()
{
    TemplateFields fields = kDialog;
    fields.items.back().text = Text(u"Tail");
    Bytes out = Build(fields);
    return Cut(out, out.size() - 4);  // the NUL and the creation-data size
}

// A DLGTEMPLATEEX with no items: version 1 and the 0xFFFF mark, help id,
// extended style, style, count, position and size, menu, class, title,
// and the font (size, weight, italic, character set, name).
Bytes Extended(uint16_t mark)
{
    Bytes out;
    PutWord(out, 1);
    PutWord(out, mark);
    PutDword(out, 0);
    PutDword(out, 0);
    PutDword(out, WS_POPUP | DS_SETFONT);
    PutWord(out, 0);
    for (int v : {10, 10, 100, 50}) PutWord(out, uint16_t(v));
    for (int v : {0, 0, int('T'), 0, 9, 400}) PutWord(out, uint16_t(v));
    out.insert(out.end(), {0, 1});
    for (int v : {int('S'), 0}) PutWord(out, uint16_t(v));
    return out;
}

TEST(DialogTemplateReader, RefusesDamagedTemplates)
{
    const Bytes whole = Build(kDialog);
    const Bytes head = Head(kDialog, 3);
    TemplateFields twoItems = kDialog;
    twoItems.items.pop_back();
    TemplateFields bigData = kDialog;
    bigData.items = {kWithData};
    Bytes bigDataBytes = Build(bigData);
    bigDataBytes[bigDataBytes.size() - 6] = 6;  // the creation-data size: one past the end
    Bytes countPastItems = Build(twoItems);
    countPastItems[8] = 3;
    TemplateFields numberLast = kDialog;
    numberLast.items = {kIcon};
    const Bytes numberLastBytes = Build(numberLast);
    Bytes menuNumberCut = Head({0, 0, 0, 0, 0, 0, Number(1), Nothing(), Nothing(), 0, Nothing(), {}}, 0);
    menuNumberCut.resize(menuNumberCut.size() - 2 * 2 - 2);  // the menu's number, the class and the title

    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"style cut short", Cut(whole, 3)},
        {"head cut before the item count", Cut(whole, 8)},
        {"extended template (DLGTEMPLATEEX)", Extended(0xFFFF)},
        {"item count one past the items", countPastItems},
        {"item count 0xFFFF, no items", Head(kDialog, 0xFFFF)},
        {"item count 3 and only the head", head},
        {"menu number cut off", menuNumberCut},
        {"menu name without NUL", HeadWithoutNul(0)},
        {"class name without NUL", HeadWithoutNul(1)},
        {"title without NUL", HeadWithoutNul(2)},
        {"font name without NUL", HeadWithoutNul(3)},
        {"DS_SETFONT and no point size", Cut(head, head.size() - 2 * 7 - 2)},
        {"item text without NUL", ItemTextWithoutNul()},
        {"item text number cut off", Cut(numberLastBytes, numberLastBytes.size() - 4)},
        {"creation-data size cut off", Cut(numberLastBytes, numberLastBytes.size() - 2)},
        {"creation data one byte past the end", bigDataBytes},
        {"cut inside the padding before the first item", Cut(whole, head.size() + 1)},
    };
    for (const auto& [what, bytes] : cases) {
        winsys::DialogTemplate read;
        EXPECT_FALSE(Reads(bytes, read)) << what;
    }
    // The extended form is refused for its mark, not for its bytes: read as
    // a standard template, the same bytes are whole.
    EXPECT_TRUE(Reads(Extended(0xFFFE)));
}

// ---- The real templates ----

Bytes ResourceBytes(HMODULE module, LPCSTR name)
{
    HRSRC found = FindResourceA(module, name, RT_DIALOG);
    if (!found) return {};
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    return data ? Bytes(data, data + SizeofResource(module, found)) : Bytes{};
}

Bytes Template2003() { return ResourceBytes(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(2003)); }
Bytes Template3000() { return ResourceBytes(TestResourceModule(), MAKEINTRESOURCEA(3000)); }

TEST(DialogTemplateReader, ReadsTheSettingsDialog)
{
    const Exact bytes(Template2003());
    ASSERT_GT(bytes.size, 0u);
    winsys::DialogTemplate read;
    ASSERT_TRUE(winsys::ReadDialogTemplate(bytes.begin(), bytes.size, read));
    EXPECT_EQ(read.style, DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK));
    EXPECT_EQ((std::vector<int>{read.x, read.y, read.cx, read.cy}), (std::vector<int>{182, 149, 246, 202}));
    EXPECT_EQ(winsys::TemplateFieldText(read.title), "\x94\xf2\x96\x97\x82\xaa\x95\x91\x82\xa4\x90\xc2\x96\xb6\x91\xea"
                                                     "\x81\x40\x90\xdd\x92\xe8\x89\xe6\x96\xca");
    EXPECT_EQ(read.pointSize, 10);
    EXPECT_EQ(winsys::TemplateFieldText(read.font), "System");
    ASSERT_EQ(read.items.size(), 29u) << "the CONTROL lines of aokiri.rc";
    EXPECT_EQ(read.items.front().id, IDOK);
    EXPECT_EQ(winsys::TemplateItemClass(read.items.front().windowClass), "Button");
    EXPECT_EQ(winsys::TemplateFieldText(read.items[1].text), "\x83L\x83\x83\x83\x93\x83Z\x83\x8b");
    EXPECT_EQ(winsys::TemplateItemClass(read.items.back().windowClass), "Static");
    EXPECT_EQ(winsys::TemplateFieldText(read.items.back().text), "#209");
}

TEST(DialogTemplateReader, EveryTruncationIsRefused)
{
    // Both templates end with their last item's creation-data size: a
    // shorter template is always missing part of a field.
    for (const auto& [what, bytes] : {std::pair{"2003", Template2003()}, std::pair{"3000", Template3000()},
                                      std::pair{"built", Build(kDialog)}}) {
        ASSERT_FALSE(bytes.empty()) << what;
        ASSERT_TRUE(Reads(bytes)) << what;
        for (size_t length = 0; length < bytes.size(); ++length)
            EXPECT_FALSE(Reads(Cut(bytes, length))) << what << " cut at " << length;
    }
}

// Every single-byte change of template 2003: whatever the reader makes of
// it, what it reads back lies inside the template and says what the bytes
// say; a change in a plain number of the head reads back as that number.
TEST(DialogTemplateReader, NoByteChangeLeadsOutsideTheTemplate)
{
    const Bytes original = Template2003();
    ASSERT_FALSE(original.empty());
    size_t accepted = 0, refused = 0;
    for (size_t at = 0; at < original.size(); ++at) {
        for (uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF}) {
            Bytes bytes = original;
            bytes[at] = value;
            Exact exact(bytes);
            winsys::DialogTemplate read;
            const std::string where = std::to_string(at) + " := " + std::to_string(value);
            const bool plainNumber = (at >= 4 && at < 8) || (at >= 10 && at < 18);
            if (!winsys::ReadDialogTemplate(exact.begin(), exact.size, read)) {
                EXPECT_FALSE(plainNumber) << where;
                ++refused;
                continue;
            }
            ++accepted;
            EXPECT_EQ(read.style, U32(exact.begin())) << where;
            EXPECT_EQ(read.exStyle, U32(exact.begin() + 4)) << where;
            EXPECT_EQ(read.items.size(), U16(exact.begin() + 8)) << where;
            EXPECT_EQ(uint16_t(read.cy), U16(exact.begin() + 16)) << where;
            std::vector<const winsys::TemplateField*> fields = {&read.menu, &read.windowClass, &read.title, &read.font};
            for (const winsys::DialogItemTemplate& item : read.items) {
                fields.push_back(&item.windowClass);
                fields.push_back(&item.text);
            }
            for (const winsys::TemplateField* field : fields) {
                if (field->isNumber || field->length == 0) {
                    EXPECT_EQ(field->length, 0u) << where;
                    continue;
                }
                // The text and its NUL lie inside; no NUL comes earlier.
                ASSERT_GE(field->text, exact.begin()) << where;
                ASSERT_LE(field->text + 2 * (field->length + 1), exact.end()) << where;
                EXPECT_EQ(U16(field->text + 2 * field->length), 0) << where;
                for (size_t i = 0; i < field->length; ++i) ASSERT_NE(U16(field->text + 2 * i), 0) << where;
            }
            // One string converted, so the sanitizers also watch the
            // conversion of whatever the change made of it.
            EXPECT_EQ(winsys::TemplateFieldText(read.title).empty(), !read.title.isNumber && read.title.length == 0)
                << where;
        }
    }
    EXPECT_GT(accepted, 0u);
    EXPECT_GT(refused, 0u);
}

// ---- Text of fields ----

struct TextCase {
    const char* what;
    Field field;
    std::string text;
};

TEST(DialogTemplateReader, FieldTextInTheAnsiCodePage)
{
    const TextCase cases[] = {
        {"nothing", Nothing(), ""},
        {"number", Number(2003), "#2003"},
        {"number 0", Number(0), "#0"},
        {"ASCII", Text(u"OK"), "OK"},
        {"Japanese", Text(u"\u8a2d\u5b9a"), "\x90\xdd\x92\xe8"},
        {"ideographic space", Text(u"O\u3000K"), "O\x81\x40K"},
        {"high surrogate at the end", Text(u"A\xD800"), "A?"},
        {"high surrogate before a letter", Text(u"\xD800" u"A"), "?A"},
        {"lone low surrogate", Text(u"\xDC00" u"B"), "?B"},
    };
    for (const TextCase& c : cases) {
        Bytes stored;
        PutField(stored, c.field);
        Exact exact(stored);
        winsys::TemplateField field;
        if (c.field.kind == Field::NUMBER) {
            field.isNumber = true;
            field.number = c.field.number;
        } else if (!c.field.text.empty()) {
            field.text = exact.begin();  // the NUL stays in the block, but is not read
            field.length = c.field.text.size();
        }
        EXPECT_EQ(winsys::TemplateFieldText(field), c.text) << c.what;
    }
}

struct ClassCase {
    Field field;
    std::string windowClass;
};

TEST(DialogTemplateReader, ItemClassByNumberOrName)
{
    const ClassCase cases[] = {
        {Number(0x80), "Button"},   {Number(0x81), "Edit"},     {Number(0x82), "Static"},
        {Number(0x83), "ListBox"},  {Number(0x84), "ScrollBar"}, {Number(0x85), "ComboBox"},
        {Number(0x86), ""},         {Number(0x7F), ""},          {Number(0), ""},
        {Number(0xFFFF), ""},       {Text(u"Button"), "Button"},  {Text(u"my class"), "my class"},
    };
    for (const ClassCase& c : cases) {
        Bytes stored;
        PutField(stored, c.field);
        Exact exact(stored);
        winsys::TemplateField field;
        field.isNumber = c.field.kind == Field::NUMBER;
        field.number = c.field.number;
        if (!field.isNumber) {
            field.text = exact.begin();
            field.length = c.field.text.size();
        }
        EXPECT_EQ(winsys::TemplateItemClass(field), c.windowClass) << c.field.number << " " << c.windowClass;
    }
}

}  // namespace
