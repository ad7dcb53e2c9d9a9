// The seat's keyboard and pointer as the program's input: keys through
// xkbcommon to virtual keys (the unshifted symbol, as on X11), buttons,
// and the pointer's place in screen coordinates, made from the pane's
// place and the surface-local position that Wayland gives. Wayland tells
// a client where the pointer is only while it is over one of its surfaces.
#pragma once

#include "../winsys.h"
#include "wayland_panes.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <functional>
#include <optional>

namespace winsys {

class WaylandInput {
public:
    // `paneOf` finds the pane of one of the program's surfaces, else null.
    explicit WaylandInput(std::function<Pane*(wl_surface*)> paneOf);
    ~WaylandInput();
    WaylandInput(const WaylandInput&) = delete;
    WaylandInput& operator=(const WaylandInput&) = delete;

    void SetSeat(wl_seat* seat);

    // Where the pointer was last seen over the program's surfaces.
    std::optional<POINT> Position() const { return position_; }
    void SetPosition(POINT at) { position_ = at; }
    void ShowCursor(bool shown);

    // A pane about to go: no more input is its. Should it have had the
    // keyboard, where the compositor gives it next is not known.
    void Forget(const Pane& pane);

    // Whether the keyboard left the program's surfaces for another
    // client's since the last call.
    bool TakeFocusLoss();

private:
    static const wl_seat_listener SEAT_LISTENER;
    static const wl_pointer_listener POINTER_LISTENER;
    static const wl_keyboard_listener KEYBOARD_LISTENER;

    void Capabilities(uint32_t capabilities);
    void PointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y, bool entering);
    void TakeKeymap(uint32_t format, int file, uint32_t size);
    void Key(uint32_t key, uint32_t state);
    void HideCursorOver();

    std::function<Pane*(wl_surface*)> paneOf_;
    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;

    Pane* pointerPane_ = nullptr;
    uint32_t enterSerial_ = 0;
    bool cursorShown_ = true;
    std::optional<POINT> position_;

    Pane* keyboardPane_ = nullptr;
    bool focusLeft_ = false;
};

}  // namespace winsys
