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

#include <deque>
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

    // Where the pointer is, as the program knows it. Asked before the
    // compositor has said, the answer is `guess`; the place said first is
    // then taken to be the guess, on that pane, so that the program sees
    // how far the pointer travels from where it thought it stood.
    POINT Position(POINT guess);
    // Where it was last seen, without asking: (0, 0) when never.
    POINT LastPosition() const { return position_ ? *position_ : POINT{0, 0}; }
    void SetPosition(POINT at) { position_ = at; }
    void ShowCursor(bool shown);

    // A pane about to go: no more input is its. Should it have had the
    // keyboard, where the compositor gives it next is not known.
    void Forget(const Pane& pane);

    // Whether the keyboard left the program's surfaces for another
    // client's since the last call.
    bool TakeFocusLoss();

    // Keys go to the program one at a time, the next once it has dealt with
    // the one before and waits again: a key goes to the window that has the
    // focus as it is delivered, and keys typed at once come in one batch of
    // events, which would otherwise all go where the focus was before the
    // first. Whether more are waiting.
    bool DeliverNextKey();
    bool KeysWaiting() const { return !keys_.empty(); }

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
    std::optional<POINT> guess_;  // answered before the compositor said
    const Pane* anchorPane_ = nullptr;  // where the guess stands
    POINT shift_ = {0, 0};  // from the compositor's places there to the program's

    Pane* keyboardPane_ = nullptr;
    bool focusLeft_ = false;
    struct PendingKey {
        UINT virtualKey;
        bool down;
    };
    std::deque<PendingKey> keys_;
};

}  // namespace winsys
