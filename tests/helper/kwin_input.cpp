// Keys, buttons and pointer moves for kwin_wayland's virtual backend, which
// has no input devices: a device of org_kde_kwin_fake_input, held for the
// whole session so that the seat keeps a keyboard and a pointer (a device
// that came and went with each key would take them from the clients).
//   aokiri_kwin_input COMMANDS
// Prints "ready" once kwin has the device, then reads commands from the
// file COMMANDS (a FIFO the script writes to), one a line:
//   key CODE       presses and releases the key (a Linux key code)
//   button CODE    presses and releases the button (BTN_LEFT is 272)
//   move DX DY     moves the pointer by (DX, DY) pixels
// and prints "done" once kwin has handled each, "bad command" for a line
// it cannot read. Ends at the end of the file or when kwin goes.
#include "fake-input.h"
#include "wayland_client.h"

#include <cstdio>
#include <cstring>

namespace {

org_kde_kwin_fake_input* input = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    // keyboard_key came with version 4.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        input = helper::Bind<org_kde_kwin_fake_input>(registry, name, org_kde_kwin_fake_input_interface, 4);
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener REGISTRY = {Global, GlobalRemove};

constexpr uint32_t RELEASED = 0, PRESSED = 1;

// Sends one command; false when the line is none.
bool Send(const char* line)
{
    unsigned code = 0;
    int dx = 0, dy = 0;
    if (std::sscanf(line, "key %u", &code) == 1) {
        org_kde_kwin_fake_input_keyboard_key(input, code, PRESSED);
        org_kde_kwin_fake_input_keyboard_key(input, code, RELEASED);
    } else if (std::sscanf(line, "button %u", &code) == 1) {
        org_kde_kwin_fake_input_button(input, code, PRESSED);
        org_kde_kwin_fake_input_button(input, code, RELEASED);
    } else if (std::sscanf(line, "move %d %d", &dx, &dy) == 2) {
        org_kde_kwin_fake_input_pointer_motion(input, wl_fixed_from_int(dx), wl_fixed_from_int(dy));
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argumentCount, char** arguments)
{
    // A command in the background reads /dev/null: the commands come by name.
    FILE* commands = argumentCount == 2 ? std::fopen(arguments[1], "r") : nullptr;
    if (!commands) {
        std::fprintf(stderr, "usage: %s COMMANDS (a file it can read)\n", arguments[0]);
        return 2;
    }
    wl_display* display = helper::ConnectAndListGlobals(REGISTRY);
    if (!display) return 1;
    if (!input) {
        std::fprintf(stderr, "kwin offers no %s of version 4 (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 lets it)\n",
                     org_kde_kwin_fake_input_interface.name);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "aokiri tests", "keys and pointer for the end-to-end tests");
    if (wl_display_roundtrip(display) < 0) return 1;
    helper::Say("ready");
    char line[128];
    while (std::fgets(line, sizeof line, commands)) {
        if (!Send(line)) {
            helper::Say("bad command");
            continue;
        }
        // After the round trip kwin has handled the events.
        if (wl_display_roundtrip(display) < 0) return 1;
        helper::Say("done");
    }
    return 0;
}
