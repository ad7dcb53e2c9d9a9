// Modules: the executable and the shared objects that LoadLibraryA loads.
// A module's resources are the compiled resource file linked into it.

#include "modules.h"

#include "../winsys.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

// Where the executable's linked .res file begins and ends. Weak, so that a
// program that links no resources still links, with a module that has none.
extern "C" {
extern const uint8_t winsys_module_resources[] __attribute__((weak));
extern const uint8_t winsys_module_resources_end[] __attribute__((weak));
}

namespace winsys {
namespace {

constexpr char RESOURCES_SYMBOL[] = "winsys_module_resources";
constexpr char RESOURCES_END_SYMBOL[] = "winsys_module_resources_end";

// The symbol only if the library itself defines it: dlsym would otherwise
// find the executable's own resources through the library.
const uint8_t* OwnSymbol(void* library, const char* name, const char* path)
{
    void* address = dlsym(library, name);
    Dl_info info;
    if (!address || !dladdr(address, &info) || !info.dli_fname) return nullptr;
    char resolved[PATH_MAX], defining[PATH_MAX];
    if (!realpath(path, resolved) || !realpath(info.dli_fname, defining)) return nullptr;
    return std::strcmp(resolved, defining) == 0 ? static_cast<const uint8_t*>(address) : nullptr;
}

std::string ExecutablePath()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace

HINSTANCE__* ExecutableModule()
{
    static HINSTANCE__ executable = {winsys_module_resources, winsys_module_resources_end, nullptr,
                                     ExecutablePath()};
    return &executable;
}

}  // namespace winsys

// Only the executable is known by name: a system library of Windows, such
// as "IMM32.DLL", is never loaded here.
HMODULE GetModuleHandleA(LPCSTR moduleName) { return moduleName ? nullptr : winsys::ExecutableModule(); }

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0) return 0;
    const std::string& path = (module ? module : winsys::ExecutableModule())->path;
    const size_t length = std::min(path.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, path.data(), length);
    buffer[length] = '\0';
    return static_cast<DWORD>(length);
}

HMODULE LoadLibraryA(LPCSTR fileName)
{
    if (!fileName) return nullptr;
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const uint8_t* start = winsys::OwnSymbol(library, winsys::RESOURCES_SYMBOL, fileName);
    const uint8_t* end = winsys::OwnSymbol(library, winsys::RESOURCES_END_SYMBOL, fileName);
    if (!start || !end) start = end = nullptr;
    return new HINSTANCE__{start, end, library, fileName};
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module || !module->library) return FALSE;
    dlclose(module->library);
    delete module;
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    if (!module || !module->library || !name) return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module->library, name));
}
