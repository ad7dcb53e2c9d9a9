// Feeds arbitrary bytes to the dialog template reader: it must never read
// outside them, and what it accepts must lie inside them, whatever they
// hold.

#include "winsys/user/dialog_template.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A string field lies inside the bytes with its NUL, and holds no NUL
// before it; converting it must not fail in a way the sanitizers see.
void Check(const winsys::TemplateField& field, const uint8_t* data, size_t size)
{
    if (field.isNumber || field.length == 0) {
        if (field.length != 0) std::abort();
    } else {
        if (field.text < data || field.text >= data + size) std::abort();
        if ((size - static_cast<size_t>(field.text - data)) / 2 < field.length + 1) std::abort();
        for (size_t i = 0; i <= field.length; ++i) {
            const bool nul = field.text[2 * i] == 0 && field.text[2 * i + 1] == 0;
            if (nul != (i == field.length)) std::abort();
        }
    }
    if (winsys::TemplateFieldText(field).empty() != (!field.isNumber && field.length == 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    winsys::DialogTemplate result;
    if (!winsys::ReadDialogTemplate(data, size, result)) return 0;
    if (size < 18 || result.items.size() != static_cast<size_t>(data[8] | data[9] << 8)) std::abort();
    for (const winsys::TemplateField* field : {&result.menu, &result.windowClass, &result.title, &result.font})
        Check(*field, data, size);
    for (const winsys::DialogItemTemplate& item : result.items) {
        Check(item.windowClass, data, size);
        Check(item.text, data, size);
        winsys::TemplateItemClass(item.windowClass);
    }
    return 0;
}
