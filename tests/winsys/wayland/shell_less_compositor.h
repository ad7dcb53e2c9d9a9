// A compositor of the tests' own, on libwayland-server in a thread of the
// test: it offers wl_compositor, wl_shm, a seat with a pointer and a
// keyboard, and one output, but no shell, so that the backend's start fails
// once it has bound them all. It notes which objects each client released
// before it went, and gives a keyboard a keymap and then one key pressed
// and released, in one batch.
// Asked to, it answers the seat's binding with a protocol error, or takes
// the seat's pointer and keyboard away once it has given them.
#pragma once

#include <wayland-server-core.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace winsys {

class ShellLessCompositor {
public:
    // Listens on the socket `name` in XDG_RUNTIME_DIR.
    explicit ShellLessCompositor(const std::string& name);
    ~ShellLessCompositor();
    ShellLessCompositor(const ShellLessCompositor&) = delete;
    ShellLessCompositor& operator=(const ShellLessCompositor&) = delete;

    bool Listening() const { return listening_; }

    // The keymap a keyboard gets: `text`, followed in the same memory by
    // what is no keymap, and said to be as long as `text` alone.
    void SetKeymap(const std::string& text);
    // The key (the kernel's code) pressed and released once a keyboard has
    // its keymap.
    static constexpr uint32_t KEY = 30;  // KEY_A
    // The error the seat's binding is answered with.
    static constexpr uint32_t SEAT_ERROR = 7;
    void RefuseSeat() { refuseSeat_ = true; }
    void TakeDevicesBack() { takeDevicesBack_ = true; }

    // Whether a client went, waiting a generous time for one to.
    bool WaitForClientGone();
    // The interfaces of what clients released (wl_seat, wl_pointer,
    // wl_keyboard, wl_output): complete once a round trip made after the
    // releases has come back.
    std::set<std::string> Released();

    // For the protocol's callbacks.
    struct Watch {
        wl_listener listener;
        ShellLessCompositor* owner;
    };
    void Release(const char* interface);
    void ClientGone();
    const std::string& Keymap() const { return keymap_; }
    bool RefusesSeat() const { return refuseSeat_; }
    bool TakesDevicesBack() const { return takeDevicesBack_; }

private:
    wl_display* display_;
    bool listening_ = false;
    Watch clientCreated_ = {};
    std::string keymap_;
    bool refuseSeat_ = false;
    bool takeDevicesBack_ = false;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> released_;
    bool gone_ = false;
};

}  // namespace winsys
