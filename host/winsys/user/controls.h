// The predefined control classes "Button" and "Static", as dialogs and
// message boxes use them, and the control groups that the buttons and the
// dialog manager share.
#pragma once

#include "../winsys.h"

#include <vector>

namespace winsys {

// Registers "Button" and "Static" for every module, once. The window
// manager calls it before it looks a class name up.
void RegisterControlClasses();

// The siblings in `control`'s group, in order from the group's first: a
// group opens at a WS_GROUP control and runs to the next one, the list of
// siblings being a ring (the first control without WS_GROUP belongs to the
// group that the last one opens). Disabled controls are left out, hidden
// ones are not, as Windows' dialog manager does. Empty without a parent.
std::vector<HWND> ControlGroup(HWND control);

}  // namespace winsys
