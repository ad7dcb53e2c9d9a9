#include "test_resources.h"

#include <string>

HMODULE TestResourceModule()
{
    static HMODULE module = [] {
        char path[MAX_PATH];
        std::string folder(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
        folder.erase(folder.find_last_of("\\/") + 1);
        return LoadLibraryA((folder + "aokiri_test_frames.dll").c_str());
    }();
    return module;
}
