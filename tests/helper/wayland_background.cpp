// A background of one colour on every output of a compositor that draws
// none of its own (kwin_wayland alone shows black, a colour the saver
// draws): a layer surface on the background layer of each output, as a
// desktop's wallpaper is, outputs that come later included.
//   aokiri_wayland_background RRGGBB
// Prints "ready" once each output there at the start shows it, then holds
// them until killed or the compositor goes.
#include <wayland-client.h>
// The layer shell names an argument "namespace" (the headers it includes
// come first, untouched).
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1.h"
#undef namespace
#include "wayland_client.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
zwlr_layer_shell_v1* layers = nullptr;
std::vector<wl_output*> outputs;
uint32_t colour = 0;
bool started = false;  // the outputs of the first round trip covered

struct Background {
    wl_surface* surface;
    wl_buffer* buffer;
};

// The compositor gives the output's size; a buffer that size fills it.
void Configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height)
{
    auto* background = static_cast<Background*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    if (background->buffer) wl_buffer_destroy(background->buffer);
    background->buffer = helper::SolidBuffer(shm, width, height, colour);
    if (!background->buffer) {
        std::fprintf(stderr, "no shared memory for a background of %ux%u\n", width, height);
        std::exit(1);
    }
    wl_surface_attach(background->surface, background->buffer, 0, 0);
    wl_surface_damage(background->surface, 0, 0, width, height);
    wl_surface_commit(background->surface);
}

void Closed(void*, zwlr_layer_surface_v1* layer) { zwlr_layer_surface_v1_destroy(layer); }

const zwlr_layer_surface_v1_listener LAYER = {Configure, Closed};

void Cover(wl_output* output)
{
    auto* background = new Background{wl_compositor_create_surface(compositor), nullptr};
    zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
        layers, background->surface, output, ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "aokiri-tests-background");
    zwlr_layer_surface_v1_add_listener(layer, &LAYER, background);
    zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
    wl_surface_commit(background->surface);
}

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = helper::Bind<wl_compositor>(registry, name, wl_compositor_interface, 1);
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        shm = helper::Bind<wl_shm>(registry, name, wl_shm_interface, 1);
    else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
        layers = helper::Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, 1);
    else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        outputs.push_back(helper::Bind<wl_output>(registry, name, wl_output_interface, 1));
        if (started) Cover(outputs.back());
    }
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener REGISTRY = {Global, GlobalRemove};

}  // namespace

int main(int argumentCount, char** arguments)
{
    char* end = nullptr;
    if (argumentCount != 2 || (colour = std::strtoul(arguments[1], &end, 16), *end != '\0')) {
        std::fprintf(stderr, "usage: %s RRGGBB\n", arguments[0]);
        return 2;
    }
    wl_display* display = helper::ConnectAndListGlobals(REGISTRY);
    if (!display) return 1;
    if (!compositor || !shm || !layers || outputs.empty()) {
        std::fprintf(stderr, "the compositor offers no layer shell, compositor, shared memory or output\n");
        return 1;
    }
    for (wl_output* output : outputs) Cover(output);
    started = true;
    // The configures, then the buffers' commits.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) return 1;
    helper::Say("ready");
    while (wl_display_dispatch(display) >= 0) {}
    return 0;
}
