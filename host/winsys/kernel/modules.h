// A module: the executable, a shared object loaded with LoadLibraryA, or
// a system library of Windows that the layer itself stands for. The first
// two may carry a compiled resource file, linked in as the data between
// the symbols winsys_module_resources and winsys_module_resources_end.
#pragma once

#include "../winsys.h"

#include <cstdint>
#include <string>

struct HINSTANCE__ {
    const uint8_t* resources;
    const uint8_t* resourcesEnd;
    void* library;  // from dlopen; null for the executable and the system's
    std::string path;
    FARPROC (*systemCall)(LPCSTR name) = nullptr;  // a system library's calls, by name
};

namespace winsys {

// The module that a null handle means.
HINSTANCE__* ExecutableModule();

// The calls of user32 that a program may look up by name (monitors.cpp).
FARPROC User32Export(LPCSTR name);

// Lets the pages of a module's resources go once a bitmap has been decoded
// from them: a frame is hundreds of kilobytes that the display server or
// the program now keeps in its own form, and touching one resource maps its
// neighbours too. The pages are the module's file's, read again should a
// resource be loaded again. Resources of a module made in memory stay.
void ReleaseResourcePages(HINSTANCE__* module);

}  // namespace winsys
