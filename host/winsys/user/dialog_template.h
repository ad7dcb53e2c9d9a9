// The standard dialog template (DLGTEMPLATE and its DLGITEMTEMPLATEs), read
// in place from a resource. Every field is checked against the resource's
// size before it is read: a damaged template is refused, never overrun.
//
// Layout, all little-endian WORDs and DWORDs:
//   style, exStyle, item count, x, y, cx, cy,
//   menu, class, title (each a field as below), then, with DS_SETFONT,
//   the point size and the font's name;
//   then each item, aligned to 4 bytes from the template's start:
//   style, exStyle, x, y, cx, cy, id, class, text, and a WORD giving the
//   size of the creation data that follows.
// A field is 0x0000 (nothing), 0xFFFF and a number, or a UTF-16 string
// ending in a NUL. The extended form (DLGTEMPLATEEX) is not read.
#pragma once

#include "../winsys.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace winsys {

// A name-or-number field. `text` points into the template (not aligned);
// `length` counts UTF-16 code units, without the NUL.
struct TemplateField {
    bool isNumber = false;
    uint16_t number = 0;
    const uint8_t* text = nullptr;
    size_t length = 0;
};

struct DialogItemTemplate {
    DWORD style;
    DWORD exStyle;
    int16_t x, y, cx, cy;
    uint16_t id;
    TemplateField windowClass;
    TemplateField text;
};

struct DialogTemplate {
    DWORD style;
    DWORD exStyle;
    int16_t x, y, cx, cy;
    TemplateField menu;
    TemplateField windowClass;
    TemplateField title;
    uint16_t pointSize;  // with DS_SETFONT
    TemplateField font;
    std::vector<DialogItemTemplate> items;
};

// False when the bytes are not a whole standard template.
bool ReadDialogTemplate(const uint8_t* data, size_t size, DialogTemplate& result);

// A field's text in the layer's ANSI code page (932), with '?' for what
// that code page cannot hold; "#n" for a number, as resource names are
// written.
std::string TemplateFieldText(const TemplateField& field);

// The window class an item names: a string, or one of the predefined
// numbers (0x80 "Button", 0x82 "Static", ...); empty for an unknown number.
std::string TemplateItemClass(const TemplateField& field);

}  // namespace winsys
