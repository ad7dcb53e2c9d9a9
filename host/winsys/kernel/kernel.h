// What the layer's start-up hands the kernel services.
#pragma once

namespace winsys {

// The program's arguments, from which GetCommandLineA builds the command
// line; without them it is read from /proc/self/cmdline.
void SetProgramArguments(int count, char** arguments);

}  // namespace winsys
