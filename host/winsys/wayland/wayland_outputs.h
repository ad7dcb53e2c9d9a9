// The compositor's outputs as the program's monitors, in the outputs' own
// pixels, so that frames are drawn as sharp as the output shows them: each
// output's size is its mode's, and its place the compositor's (xdg-output's
// logical position, else the output's own) grown by the output's scale. The order is the one the
// compositor announced them in; Wayland names no primary output.
#pragma once

#include "../winsys.h"

#include <wayland-client.h>
#include "xdg-output-unstable-v1.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace winsys {

struct Output {
    uint32_t name = 0;  // the registry's
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    POINT place = {0, 0};        // logical
    SIZE logicalSize = {0, 0};  // xdg-output's, where it says
    SIZE size = {0, 0};          // the mode's
    int32_t scale = 1;
    bool described = false;  // the first "done" came

    RECT Rect() const;
};

class WaylandOutputs {
public:
    ~WaylandOutputs();

    void SetXdgOutputManager(zxdg_output_manager_v1* manager);
    void Add(wl_registry* registry, uint32_t name, uint32_t version);
    // Nothing when the global was not an output.
    void Remove(uint32_t name);

    // The described outputs.
    std::vector<const Output*> Described() const;
    const std::vector<RECT>& Monitors() const { return monitors_; }
    RECT Screen() const;

    // Reads the monitors again from the outputs described: whether they
    // changed since the last call.
    bool TakeChange();

private:
    static const wl_output_listener OUTPUT_LISTENER;
    static const zxdg_output_v1_listener XDG_OUTPUT_LISTENER;

    void ListenForPlace(Output& output);

    zxdg_output_manager_v1* xdgOutputManager_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::vector<RECT> monitors_;
};

}  // namespace winsys
