#include "key_symbols.h"

#include "../user.h"

#include <X11/keysym.h>

namespace winsys {
namespace {

constexpr UINT UNNAMED_KEY = 0xFF;
constexpr UINT VK_F1_KEY = 0x70;

struct KeyName {
    uint32_t symbol;
    UINT virtualKey;
};

constexpr KeyName NAMED_KEYS[] = {
    {XK_BackSpace, VK_BACK},  {XK_Tab, VK_TAB},         {XK_ISO_Left_Tab, VK_TAB}, {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE},   {XK_space, VK_SPACE},      {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},           {XK_Right, VK_RIGHT},     {XK_Down, VK_DOWN},        {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},   {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},      {XK_Meta_L, VK_MENU},     {XK_Meta_R, VK_MENU},
};

}  // namespace

UINT VirtualKeyOf(uint32_t symbol)
{
    if (symbol >= XK_a && symbol <= XK_z) return static_cast<UINT>('A' + (symbol - XK_a));
    if (symbol >= XK_A && symbol <= XK_Z) return static_cast<UINT>(symbol);
    if (symbol >= XK_0 && symbol <= XK_9) return static_cast<UINT>(symbol);
    if (symbol >= XK_F1 && symbol <= XK_F12) return static_cast<UINT>(VK_F1_KEY + (symbol - XK_F1));
    for (const KeyName& key : NAMED_KEYS)
        if (key.symbol == symbol) return key.virtualKey;
    return UNNAMED_KEY;
}

}  // namespace winsys
