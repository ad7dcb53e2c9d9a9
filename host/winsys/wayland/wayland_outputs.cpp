/*
 * Keeps every wl_output the registry announces, each with an xdg-output beside it once a manager
 * is bound, and turns the described ones into the program's monitor rectangles. Each Output lives
 * in a unique_ptr, so the address given to its listeners as data stays put while the vector grows
 * or loses others. The manager may come before or after the outputs: SetXdgOutputManager gives
 * xdg-outputs to those already held, and Add to each that comes later. TakeChange rebuilds the
 * monitor list, which Monitors and Screen then read as it was left.
 */
#include "wayland_outputs.h"

#include "../gdi/pixels.h"

#include <algorithm>

namespace winsys {
namespace {

// The version bound is the lower of the compositor's and this one.
constexpr uint32_t OUTPUT_VERSION = 3;  // scale, done and release

// The xdg-output goes before the wl_output it was made for.
void Release(Output& output)
{
    if (output.xdgOutput) zxdg_output_v1_destroy(output.xdgOutput);
    if (wl_output_get_version(output.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output.output);
    else
        wl_output_destroy(output.output);
}

}  // namespace

const wl_output_listener WaylandOutputs::OUTPUT_LISTENER = {
    // geometry: the place, where no xdg-output says it better
    [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {
        Output* output = static_cast<Output*>(data);
        // Once an xdg-output listens, its logical position wins; a geometry event that came before
        // it is overwritten when xdg-output reports.
        if (!output->xdgOutput) output->place = POINT{x, y};
    },
    [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        // Only the current mode counts; other modes the output offers are ignored.
        if (flags & WL_OUTPUT_MODE_CURRENT) static_cast<Output*>(data)->size = SIZE{width, height};
    },
    // done: the output's description is whole
    [](void* data, wl_output*) { static_cast<Output*>(data)->described = true; },
    [](void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = std::max(1, factor); },
    [](void*, wl_output*, const char*) {},
    [](void*, wl_output*, const char*) {},
};

const zxdg_output_v1_listener WaylandOutputs::XDG_OUTPUT_LISTENER = {
    [](void* data, zxdg_output_v1*, int32_t x, int32_t y) { static_cast<Output*>(data)->place = POINT{x, y}; },
    [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
        // Read by Rect to turn logical places into the mode's pixels.
        static_cast<Output*>(data)->logicalSize = SIZE{width, height};
    },
    [](void*, zxdg_output_v1*) {},
    [](void*, zxdg_output_v1*, const char*) {},
    [](void*, zxdg_output_v1*, const char*) {},
};

// A scale of 1.5 shows 1200 pixels of a mode as 800 logical ones; the
// places of outputs of one scale then stay side by side in its pixels.
RECT Output::Rect() const
{
    // Example: place.x 800, mode width 1200, logical width 800 gives x = 800 * 1200 / 800 = 1200;
    // with no logical size, scale 2 and place.x 960 give 1920.
    const bool logicalKnown = logicalSize.cx > 0 && logicalSize.cy > 0;
    // The products are made in 64 bits so that a large place times a size cannot overflow before
    // the division.
    const int64_t x = logicalKnown ? int64_t{place.x} * size.cx / logicalSize.cx : int64_t{place.x} * scale;
    const int64_t y = logicalKnown ? int64_t{place.y} * size.cy / logicalSize.cy : int64_t{place.y} * scale;
    return RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + size.cx), static_cast<LONG>(y + size.cy)};
}

WaylandOutputs::~WaylandOutputs()
{
    for (auto& output : outputs_) Release(*output);
    if (xdgOutputManager_) zxdg_output_manager_v1_destroy(xdgOutputManager_);
}

void WaylandOutputs::SetXdgOutputManager(zxdg_output_manager_v1* manager)
{
    xdgOutputManager_ = manager;
    // Outputs that already have an xdg-output are skipped by ListenForPlace.
    for (auto& output : outputs_) ListenForPlace(*output);
}

void WaylandOutputs::Add(wl_registry* registry, uint32_t name, uint32_t version)
{
    // Held by pointer so that the listener data below stays valid.
    auto output = std::make_unique<Output>();
    output->name = name;
    output->output = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min(version, OUTPUT_VERSION)));
    wl_output_add_listener(output->output, &OUTPUT_LISTENER, output.get());
    ListenForPlace(*output);
    outputs_.push_back(std::move(output));
}

void WaylandOutputs::ListenForPlace(Output& output)
{
    // Without a manager, or with one already asked, nothing is done.
    if (!xdgOutputManager_ || output.xdgOutput) return;
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputManager_, output.output);
    zxdg_output_v1_add_listener(output.xdgOutput, &XDG_OUTPUT_LISTENER, &output);
}

void WaylandOutputs::Remove(uint32_t name)
{
    // The name is the registry's global name, the one a global_remove gives.
    auto found = std::find_if(outputs_.begin(), outputs_.end(), [&](const auto& output) { return output->name == name; });
    if (found == outputs_.end()) return;
    // The proxies go before the Output that their listeners point at is freed.
    Release(**found);
    outputs_.erase(found);
}

std::vector<const Output*> WaylandOutputs::Described() const
{
    std::vector<const Output*> described;
    // Only outputs that have had a "done" and a current mode of some size count; one without a
    // mode is left out.
    for (const auto& output : outputs_)
        if (output->described && output->size.cx > 0 && output->size.cy > 0) described.push_back(output.get());
    return described;
}

// The bounding rectangle of the monitors as the last TakeChange left them.
RECT WaylandOutputs::Screen() const { return BoundingRect(monitors_); }

// A description comes in pieces; the monitors are read again from what is
// described whenever asked, and the list changes only when they differ.
bool WaylandOutputs::TakeChange()
{
    std::vector<RECT> monitors;
    for (const Output* output : Described()) monitors.push_back(output->Rect());
    // Rectangles are compared in order, so the same monitors announced in another order count as a
    // change.
    const bool differ = monitors.size() != monitors_.size() ||
                        !std::equal(monitors.begin(), monitors.end(), monitors_.begin(),
                                    [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; });
    // Stored even when equal, so the next call compares against this one.
    monitors_ = std::move(monitors);
    return differ;
}

}  // namespace winsys
