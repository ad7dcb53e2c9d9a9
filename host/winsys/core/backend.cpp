// Choosing the backend, as SDL chooses its video driver: by name from
// AOKIRI_VIDEO, else the first one in the table that can run here.

#include "backend.h"

#include "../headless/headless_backend.h"
#include "../layer_objects.h"
#include "gdi_objects.h"
#include "timers.h"
#include "window_manager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace winsys {
namespace {

// A backend that cannot be had ends the process before anything is shown.
constexpr UINT NO_BACKEND_EXIT_CODE = 2;

struct BackendChoice {
    const char* name;
    bool (*canRun)();
    std::unique_ptr<Backend> (*make)();
};

constexpr BackendChoice BACKENDS[] = {
    {"headless", [] { return true; }, MakeHeadlessBackend},
};

std::unique_ptr<Backend> ChooseBackend()
{
    const char* wanted = std::getenv("AOKIRI_VIDEO");
    for (const BackendChoice& choice : BACKENDS) {
        if (wanted && *wanted ? std::strcmp(wanted, choice.name) == 0 : choice.canRun()) return choice.make();
    }
    std::fprintf(stderr, "aokiri: no display backend \"%s\" (AOKIRI_VIDEO); this build has:", wanted ? wanted : "");
    for (const BackendChoice& choice : BACKENDS) std::fprintf(stderr, " %s", choice.name);
    std::fprintf(stderr, "\n");
    ExitProcess(NO_BACKEND_EXIT_CODE);
}

}  // namespace

Backend& TheBackend()
{
    static std::unique_ptr<Backend> backend = ChooseBackend();
    return *backend;
}

}  // namespace winsys

LayerObjectCount CountLayerObjects()
{
    LayerObjectCount count = {};
    count.windows = winsys::LiveWindowCount();
    count.timers = winsys::LiveTimerCount();
    winsys::CountGdiObjects(count.gdiObjects, count.deviceContexts);
    return count;
}
