// Choosing the backend, as SDL chooses its video driver: by name from
// AOKIRI_VIDEO, else the first one in the table that can run here.

#include "backend.h"

#include "kernel.h"

#include "alsa/wave_player.h"
#include "headless/headless_backend.h"
#include "program_entry.h"
#include "sound.h"
#include "wayland/wayland_backend.h"
#include "x11/x11_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <time.h>

namespace winsys {
namespace {

struct BackendChoice {
    const char* name;
    bool showsWindows;  // to a person, rather than to tests and pictures
    bool seesOtherPrograms;  // their windows, for the program to draw in
    bool (*canRun)();
    std::unique_ptr<Backend> (*make)();
    std::unique_ptr<Sound> (*makeSound)();  // the sound device that goes with it
};

std::unique_ptr<Sound> MakeAlsaSound() { return std::make_unique<WavePlayer>(); }

// In the order of preference: a display when there is one.
constexpr BackendChoice BACKENDS[] = {
    {"wayland", true, false, CanRunWayland, MakeWaylandBackend, MakeAlsaSound},
    {"x11", true, true, CanRunX11, MakeX11Backend, MakeAlsaSound},
    {"headless", false, true, [] { return true; }, MakeHeadlessBackend, MakeHeadlessSound},
};

std::unique_ptr<Backend> chosen;
const BackendChoice* chosenChoice = nullptr;
std::unique_ptr<Sound> chosenSound;
// Taken because nothing else could run: its windows show nobody anything.
bool fallback = false;
bool otherProgramsWindowsNeeded = false;

// A backend asked for by name must start; otherwise the next one that can
// run here is taken, as SDL falls back from one video driver to the next.
std::unique_ptr<Backend> ChooseBackend()
{
    const char* wanted = std::getenv("AOKIRI_VIDEO");
    const bool named = wanted && *wanted;
    for (const BackendChoice& choice : BACKENDS) {
        const bool fits = choice.canRun() && (choice.seesOtherPrograms || !otherProgramsWindowsNeeded);
        if (named ? std::strcmp(wanted, choice.name) != 0 : !fits) continue;
        if (std::unique_ptr<Backend> backend = choice.make()) {
            fallback = !named && !choice.showsWindows;
            chosenChoice = &choice;
            return backend;
        }
        if (named) break;
    }
    std::fprintf(stderr, "aokiri: no display backend \"%s\" (AOKIRI_VIDEO) could start; this build has:",
                 named ? wanted : "");
    for (const BackendChoice& choice : BACKENDS) std::fprintf(stderr, " %s", choice.name);
    std::fprintf(stderr, "\n");
    ExitProcess(WINSYS_CANNOT_GO_ON_EXIT_CODE);  // before anything is shown
}

}  // namespace

Backend& TheBackend()
{
    if (!chosen) chosen = ChooseBackend();
    return *chosen;
}

Backend* ChosenBackend() { return chosen.get(); }

Sound& TheSound()
{
    if (!chosenSound) {
        TheBackend();
        chosenSound = chosenChoice->makeSound();
    }
    return *chosenSound;
}

Sound* ChosenSound() { return chosenSound.get(); }

void NeedOtherProgramsWindows() { otherProgramsWindowsNeeded = true; }

bool BackendIsFallback() { return fallback; }

DWORD MonotonicMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000);
}

int PollTimeout(DWORD deadline, DWORD now)
{
    if (deadline == INFINITE) return -1;
    const LONG left = static_cast<LONG>(deadline - now);
    return left > 0 ? left : 0;
}

}  // namespace winsys
