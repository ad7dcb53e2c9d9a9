// A module: the executable, or a shared object loaded with LoadLibraryA;
// each may carry a compiled resource file, linked in as the data between
// the symbols winsys_module_resources and winsys_module_resources_end.
#pragma once

#include <cstdint>
#include <string>

struct HINSTANCE__ {
    const uint8_t* resources;
    const uint8_t* resourcesEnd;
    void* library;  // from dlopen; null for the executable
    std::string path;
};

namespace winsys {

// The module that a null handle means.
HINSTANCE__* ExecutableModule();

}  // namespace winsys
