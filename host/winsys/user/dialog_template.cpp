// Reading a standard dialog template in place; see dialog_template.h.

#include "dialog_template.h"

#include <iconv.h>


namespace winsys {
namespace {

// A cursor over the template that never reads past its end: each read
// fails once the bytes run out, and the failure sticks.
class TemplateReader {
public:
    TemplateReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool ok() const { return ok_; }

    // Two bytes, low first, are put together one by one so the template need not be aligned; past
    // the end it yields 0 and ok() stays false from then on.
    uint16_t Word()
    {
        if (!Has(2)) return 0;
        uint16_t value = static_cast<uint16_t>(data_[offset_] | data_[offset_ + 1] << 8);
        offset_ += 2;
        return value;
    }

    DWORD Dword()
    {
        // The low WORD is read in its own statement because C++ does not fix the order in which
        // one expression's operands run; bytes 01 00 02 00 give 0x00020001.
        DWORD low = Word();
        return low | static_cast<DWORD>(Word()) << 16;
    }

    // Coordinates are signed: the WORD 0xFFF6 becomes -10.
    int16_t Short() { return static_cast<int16_t>(Word()); }

    TemplateField Field()
    {
        TemplateField field;
        // 0x0000 leaves the field empty and 0xFFFF is followed by a number; any other WORD is
        // already the first code unit of a string, so text starts two bytes back and length starts
        // at 1.
        const uint16_t first = Word();
        if (first == 0xFFFF) {
            field.isNumber = true;
            field.number = Word();
        } else if (first != 0) {
            field.text = data_ + offset_ - 2;
            field.length = 1;
            while (ok_ && Word() != 0) ++field.length;
        }
        return field;
    }

    void AlignToDword()
    {
        // Offsets count from the template's start, not from its address: offset 22 rounds up to
        // 24, and 24 stays 24.
        const size_t aligned = (offset_ + 3) & ~static_cast<size_t>(3);
        if (Has(aligned - offset_)) offset_ = aligned;
    }

    void Skip(size_t count)
    {
        if (Has(count)) offset_ += count;
    }

private:
    bool Has(size_t count)
    {
        // offset_ never passes size_, so size_ - offset_ cannot wrap; once ok_ is false, no later
        // read moves the cursor.
        if (ok_ && count > size_ - offset_) ok_ = false;
        return ok_;
    }

    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
    bool ok_ = true;
};

constexpr uint16_t EXTENDED_SIGNATURE = 0xFFFF;  // the second WORD of a DLGTEMPLATEEX

DialogItemTemplate ReadItem(TemplateReader& reader)
{
    DialogItemTemplate item;
    reader.AlignToDword();
    item.style = reader.Dword();
    item.exStyle = reader.Dword();
    item.x = reader.Short();
    item.y = reader.Short();
    item.cx = reader.Short();
    item.cy = reader.Short();
    item.id = reader.Word();
    item.windowClass = reader.Field();
    item.text = reader.Field();
    // The WORD counts the bytes of creation data, which are skipped unread; a count that runs past
    // the end fails the whole template.
    reader.Skip(reader.Word());
    return item;
}

uint16_t CodeUnit(const TemplateField& field, size_t index)
{
    // The text may be unaligned, so each unit is built from two bytes rather than read as a
    // uint16_t.
    return static_cast<uint16_t>(field.text[2 * index] | field.text[2 * index + 1] << 8);
}

// One code point, or a surrogate pair, as UTF-16LE bytes into iconv; what
// the code page cannot hold becomes '?', as Windows converts.
void AppendConverted(iconv_t converter, const char* units, size_t bytes, std::string& out)
{
    char buffer[8];
    char* input = const_cast<char*>(units);
    char* output = buffer;
    size_t inputLeft = bytes, outputLeft = sizeof buffer;
    // On failure the converter's shift state is reset so the next unit starts fresh; on success,
    // out gets the bytes up to where iconv stopped writing.
    if (iconv(converter, &input, &inputLeft, &output, &outputLeft) == static_cast<size_t>(-1)) {
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        out += '?';
        return;
    }
    out.append(buffer, output);
}

}  // namespace

bool ReadDialogTemplate(const uint8_t* data, size_t size, DialogTemplate& result)
{
    if (!data) return false;
    TemplateReader reader(data, size);
    result.style = reader.Dword();
    // The check needs ok(), because a template under four bytes leaves style at zero; a
    // DLGTEMPLATEEX begins with a version WORD and then 0xFFFF, so the signature is the high half
    // of this DWORD.
    if (reader.ok() && (result.style >> 16) == EXTENDED_SIGNATURE) return false;
    result.exStyle = reader.Dword();
    const uint16_t count = reader.Word();
    result.x = reader.Short();
    result.y = reader.Short();
    result.cx = reader.Short();
    result.cy = reader.Short();
    result.menu = reader.Field();
    result.windowClass = reader.Field();
    result.title = reader.Field();
    // Reset so that a DialogTemplate reused from an earlier call keeps no font when DS_SETFONT is
    // clear; items is cleared for the same reason.
    result.pointSize = 0;
    result.font = TemplateField{};
    if (result.style & DS_SETFONT) {
        result.pointSize = reader.Word();
        result.font = reader.Field();
    }
    result.items.clear();
    // Reading stops at the first item that fails; on false, result holds whatever was read up to
    // that point.
    for (uint16_t i = 0; i < count && reader.ok(); ++i) result.items.push_back(ReadItem(reader));
    return reader.ok();
}

std::string TemplateFieldText(const TemplateField& field)
{
    // The number 5 gives "#5".
    if (field.isNumber) return "#" + std::to_string(field.number);
    std::string text;
    if (field.length == 0) return text;
    // A converter is opened on each call and closed at the end; if CP932 cannot be opened, the
    // text is empty.
    iconv_t converter = iconv_open("CP932", "UTF-16LE");
    if (converter == reinterpret_cast<iconv_t>(-1)) return text;
    for (size_t i = 0; i < field.length; ++i) {
        // A high surrogate pairs only with a low one that follows; alone,
        // it becomes '?' and the next unit is converted on its own.
        const uint16_t unit = CodeUnit(field, i);
        // Example: units D83D DE00 form a pair, so they go to iconv together as four bytes and i
        // then steps past DE00.
        const bool pair = unit >= 0xD800 && unit < 0xDC00 && i + 1 < field.length &&
                          (CodeUnit(field, i + 1) & 0xFC00) == 0xDC00;
        AppendConverted(converter, reinterpret_cast<const char*>(field.text + 2 * i), pair ? 4 : 2, text);
        if (pair) ++i;
    }
    iconv_close(converter);
    return text;
}

std::string TemplateItemClass(const TemplateField& field)
{
    if (!field.isNumber) return TemplateFieldText(field);
    static const char* const PREDEFINED_CLASSES[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    // The unsigned subtraction sends numbers below 0x80 far past the table: 0x82 gives index 2,
    // "Static", while 0x7F wraps and gives "", as 0x86 does.
    const unsigned index = field.number - 0x80u;
    return index < sizeof PREDEFINED_CLASSES / sizeof PREDEFINED_CLASSES[0] ? PREDEFINED_CLASSES[index] : "";
}

}  // namespace winsys
