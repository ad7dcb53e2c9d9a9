// Modules: the executable and the shared objects that LoadLibraryA loads.
// A module's resources are the compiled resource file linked into it.

#include "modules.h"

#include "../winsys.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <strings.h>
#include <sys/mman.h>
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

// On a fault the kernel maps the whole large folio of the page cache that
// holds the page, as far as the mapping's area reaches: one look at a
// resource's header would map up to two megabytes of frames. An area ends
// where its flags change, so every other 64 KB of the resources is marked
// as left out of core dumps, which changes nothing else: a look then maps
// at most 64 KB, as the kernel's fault-around alone would.
void CutIntoSmallAreas(const uint8_t* begin, const uint8_t* end)
{
    constexpr uintptr_t AREA_BYTES = 64 * 1024;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + AREA_BYTES - 1) & ~(AREA_BYTES - 1);
    const auto last = reinterpret_cast<uintptr_t>(end);
    for (uintptr_t area = first; area + AREA_BYTES <= last; area += 2 * AREA_BYTES)
        madvise(reinterpret_cast<void*>(area), AREA_BYTES, MADV_DONTDUMP);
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
    static const bool cut = (CutIntoSmallAreas(executable.resources, executable.resourcesEnd), true);
    (void)cut;
    return &executable;
}

void ReleaseResourcePages(HINSTANCE__* module)
{
    // Only a linked-in resource file is surely its file's read-only pages.
    if (module != ExecutableModule() && !module->library) return;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<uintptr_t>(module->resources);
    const auto last = reinterpret_cast<uintptr_t>(module->resourcesEnd);
    const uintptr_t start = (first + page - 1) & ~(page - 1), end = last & ~(page - 1);
    if (first && end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

}  // namespace winsys

// Besides the executable, only user32 is known by name, with the calls a
// program looks up in it; another system library of Windows, such as
// "IMM32.DLL", is never loaded here.
HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (!moduleName) return winsys::ExecutableModule();
    static HINSTANCE__ user32 = {nullptr, nullptr, nullptr, "USER32.DLL", winsys::User32Export};
    if (strcasecmp(moduleName, "USER32.DLL") == 0 || strcasecmp(moduleName, "USER32") == 0) return &user32;
    return nullptr;
}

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
    winsys::CutIntoSmallAreas(start, end);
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
    if (!module || IS_INTRESOURCE(name)) return nullptr;  // no calls by ordinal here
    if (module->systemCall) return module->systemCall(name);
    if (!module->library) return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module->library, name));
}
