/*
 * Runs the tests' compositor: the constructor opens the socket, sets up shared memory, offers the
 * compositor, seat and output globals, and starts wl_display_run on a thread of its own. Each bind
 * callback creates a resource whose user data is the compositor, so later requests reach it
 * through CompositorOf. Release requests and client destruction run on that thread and write
 * released_ and gone_ under mutex_, which the test thread reads through Released and
 * WaitForClientGone. The destructor stops the loop before it destroys the clients and the display.
 */
#include "shell_less_compositor.h"

#include <wayland-server-protocol.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace winsys {
namespace {

// The highest version of each global; BindSeat and BindOutput create their resources at the
// version the client asked for, which may be lower.
constexpr int COMPOSITOR_VERSION = 4;
constexpr int SEAT_VERSION = 5;
constexpr int OUTPUT_VERSION = 3;
// What follows the keymap in its memory: a parser that reads on to a NUL
// fails on it.
constexpr char NOT_A_KEYMAP[] = "\nthis is no keymap {\n";
// How long WaitForClientGone waits before it answers false.
constexpr std::chrono::seconds GENEROUS{20};

// Only for resources whose user data was set to the compositor; the wl_compositor resource gets
// none.
ShellLessCompositor* CompositorOf(wl_resource* resource)
{
    return static_cast<ShellLessCompositor*>(wl_resource_get_user_data(resource));
}

void Release(wl_resource* resource)
{
    // The class name is taken before the resource is destroyed.
    CompositorOf(resource)->Release(wl_resource_get_class(resource));
    wl_resource_destroy(resource);
}

const struct wl_pointer_interface POINTER = {
    [](wl_client*, wl_resource*, uint32_t, wl_resource*, int32_t, int32_t) {},
    [](wl_client*, wl_resource* resource) { Release(resource); },
};

const struct wl_keyboard_interface KEYBOARD = {
    [](wl_client*, wl_resource* resource) { Release(resource); },
};

const struct wl_output_interface OUTPUT = {
    [](wl_client*, wl_resource* resource) { Release(resource); },
};

// The keymap in memory of its own, with the trailing piece that is none.
int KeymapFile(const std::string& text)
{
    const int file = memfd_create("keymap", MFD_CLOEXEC);
    const std::string all = text + NOT_A_KEYMAP;
    // The write includes the string's terminating NUL. A failed memfd_create or a short write
    // gives -1, and GiveKeyboard then sends neither keymap nor keys.
    if (file < 0 || write(file, all.c_str(), all.size() + 1) != static_cast<ssize_t>(all.size() + 1)) return -1;
    return file;
}

void GiveKeyboard(wl_client* client, wl_resource* seat, uint32_t id)
{
    // The keyboard takes the seat's version.
    wl_resource* keyboard = wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
    ShellLessCompositor* compositor = CompositorOf(seat);
    wl_resource_set_implementation(keyboard, &KEYBOARD, compositor, nullptr);
    // Capabilities of 0 come after the keyboard exists, so the client sees devices withdrawn that
    // it already holds.
    if (compositor->TakesDevicesBack()) wl_seat_send_capabilities(seat, 0);
    const std::string& keymap = compositor->Keymap();
    if (keymap.empty()) return;
    const int file = KeymapFile(keymap);
    if (file < 0) return;
    // The size sent covers `keymap` alone, not NOT_A_KEYMAP or the NUL that follow it in the file.
    wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, file, static_cast<uint32_t>(keymap.size()));
    close(file);
    // Serials 1 and 2, time 0, sent with the keymap in the same dispatch.
    wl_keyboard_send_key(keyboard, 1, 0, ShellLessCompositor::KEY, WL_KEYBOARD_KEY_STATE_PRESSED);
    wl_keyboard_send_key(keyboard, 2, 0, ShellLessCompositor::KEY, WL_KEYBOARD_KEY_STATE_RELEASED);
}

const struct wl_seat_interface SEAT = {
    [](wl_client* client, wl_resource* seat, uint32_t id) {
        // set_cursor requests are ignored; only release is recorded.
        wl_resource* pointer = wl_resource_create(client, &wl_pointer_interface, wl_resource_get_version(seat), id);
        wl_resource_set_implementation(pointer, &POINTER, CompositorOf(seat), nullptr);
    },
    GiveKeyboard,
    nullptr,  // no touch is offered
    [](wl_client*, wl_resource* resource) { Release(resource); },
};

void BindSeat(wl_client* client, void* data, uint32_t version, uint32_t id)
{
    // The implementation is set before the error, so the resource has its compositor even when the
    // seat is refused; no capabilities follow an error.
    wl_resource* seat = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(seat, &SEAT, data, nullptr);
    if (static_cast<ShellLessCompositor*>(data)->RefusesSeat()) {
        wl_resource_post_error(seat, ShellLessCompositor::SEAT_ERROR, "the tests' compositor refuses its seat");
        return;
    }
    wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD);
}

void BindOutput(wl_client* client, void* data, uint32_t version, uint32_t id)
{
    wl_resource* output = wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(output, &OUTPUT, data, nullptr);
    // Physical size 300 by 200 millimetres; the mode's refresh is in millihertz, so 60000 means 60
    // Hz.
    wl_output_send_geometry(output, 0, 0, 300, 200, WL_OUTPUT_SUBPIXEL_UNKNOWN, "aokiri", "test",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT, 640, 480, 60000);
    // Scale and done are sent only to clients that bound version 2 or higher; a version 1 client
    // gets neither.
    if (version >= WL_OUTPUT_SCALE_SINCE_VERSION) wl_output_send_scale(output, 1);
    if (version >= WL_OUTPUT_DONE_SINCE_VERSION) wl_output_send_done(output);
}

// A compositor the client binds and never asks anything of: a failed
// start makes no surface.
void BindCompositor(wl_client* client, void*, uint32_t version, uint32_t id)
{
    // No implementation is set.
    wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
}

// Each client is watched until it goes.
void ClientCreated(wl_listener* created, void* data)
{
    // The creation listener is embedded in clientCreated_, so wl_container_of recovers its Watch
    // and, from it, the owner.
    ShellLessCompositor::Watch* creation = wl_container_of(created, creation, listener);
    // Each client gets its own heap Watch, which its destroy listener deletes.
    auto* watch = new ShellLessCompositor::Watch{{}, creation->owner};
    watch->listener.notify = [](wl_listener* gone, void*) {
        ShellLessCompositor::Watch* watch = wl_container_of(gone, watch, listener);
        // Any client leaving sets gone_; nothing says which client it was.
        watch->owner->ClientGone();
        delete watch;
    };
    wl_client_add_destroy_listener(static_cast<wl_client*>(data), &watch->listener);
}

}  // namespace

ShellLessCompositor::ShellLessCompositor(const std::string& name) : display_(wl_display_create())
{
    // On any failure listening_ stays false and no thread starts; the destructor still destroys a
    // display that was created.
    if (!display_ || wl_display_add_socket(display_, name.c_str()) != 0 || wl_display_init_shm(display_) != 0) return;
    wl_global_create(display_, &wl_compositor_interface, COMPOSITOR_VERSION, this, BindCompositor);
    wl_global_create(display_, &wl_seat_interface, SEAT_VERSION, this, BindSeat);
    wl_global_create(display_, &wl_output_interface, OUTPUT_VERSION, this, BindOutput);
    clientCreated_.owner = this;
    clientCreated_.listener.notify = ClientCreated;
    wl_display_add_client_created_listener(display_, &clientCreated_.listener);
    listening_ = true;
    // The loop runs until the destructor calls wl_display_terminate.
    thread_ = std::thread([this] { wl_display_run(display_); });
}

ShellLessCompositor::~ShellLessCompositor()
{
    if (thread_.joinable()) {
        wl_display_terminate(display_);
        thread_.join();
    }
    if (display_) {
        // Clients are destroyed only after the thread has joined, so no callback runs alongside
        // this.
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
    }
}

// keymap_ is not guarded by mutex_, yet GiveKeyboard reads it on the compositor thread, so set it
// before a client binds a keyboard.
void ShellLessCompositor::SetKeymap(const std::string& text) { keymap_ = text; }

void ShellLessCompositor::Release(const char* interface)
{
    std::lock_guard<std::mutex> lock(mutex_);
    released_.insert(interface);
}

void ShellLessCompositor::ClientGone()
{
    std::lock_guard<std::mutex> lock(mutex_);
    gone_ = true;
    changed_.notify_all();
}

bool ShellLessCompositor::WaitForClientGone()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns at once if gone_ is already set; gone_ is never reset.
    return changed_.wait_for(lock, GENEROUS, [this] { return gone_; });
}

std::set<std::string> ShellLessCompositor::Released()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy taken under the lock.
    return released_;
}

}  // namespace winsys
