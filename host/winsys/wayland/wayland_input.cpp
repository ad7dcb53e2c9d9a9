#include "wayland_input.h"

#include "../keysyms/key_symbols.h"
#include "../user/input.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>


namespace winsys {
namespace {

// xkbcommon's key codes are the kernel's plus 8, as X11's are.
constexpr uint32_t XKB_KEYCODE_OFFSET = 8;

UINT ButtonMessage(uint32_t button)
{
    switch (button) {
    case BTN_LEFT: return WM_LBUTTONDOWN;
    case BTN_MIDDLE: return WM_MBUTTONDOWN;
    case BTN_RIGHT: return WM_RBUTTONDOWN;
    default: return 0;  // further buttons
    }
}

WaylandInput* InputOf(void* data) { return static_cast<WaylandInput*>(data); }

// Release tells the compositor that it may forget them; older versions
// have only the proxy to destroy.
void Release(wl_pointer* pointer)
{
    if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(pointer);
    else
        wl_pointer_destroy(pointer);
}

void Release(wl_keyboard* keyboard)
{
    if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(keyboard);
    else
        wl_keyboard_destroy(keyboard);
}

void Release(wl_seat* seat)
{
    if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(seat);
    else
        wl_seat_destroy(seat);
}

}  // namespace

const wl_seat_listener WaylandInput::SEAT_LISTENER = {
    [](void* data, wl_seat*, uint32_t capabilities) { InputOf(data)->Capabilities(capabilities); },
    [](void*, wl_seat*, const char*) {},
};

const wl_pointer_listener WaylandInput::POINTER_LISTENER = {
    [](void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        WaylandInput* input = InputOf(data);
        input->enterSerial_ = serial;
        input->PointerAt(surface, x, y, true);
        input->HideCursorOver();
    },
    [](void* data, wl_pointer*, uint32_t, wl_surface*) { InputOf(data)->pointerPane_ = nullptr; },
    [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        WaylandInput* input = InputOf(data);
        if (input->pointerPane_) input->PointerAt(nullptr, x, y, false);
    },
    [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
        if (!InputOf(data)->pointerPane_) return;
        if (const UINT message = ButtonMessage(button)) DeliverButton(message, state == WL_POINTER_BUTTON_STATE_PRESSED);
    },
    // the wheel, as on X11, closes nothing
    [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
};

const wl_keyboard_listener WaylandInput::KEYBOARD_LISTENER = {
    [](void* data, wl_keyboard*, uint32_t format, int32_t file, uint32_t size) {
        InputOf(data)->TakeKeymap(format, file, size);
    },
    // Keys already held as the focus comes are not pressed now.
    [](void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
        WaylandInput* input = InputOf(data);
        if (Pane* pane = input->paneOf_(surface)) input->keyboardPane_ = pane;
    },
    // A surface the program destroyed leaves as null: Forget saw to it.
    [](void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
        WaylandInput* input = InputOf(data);
        if (!surface || !input->keyboardPane_ || input->paneOf_(surface) != input->keyboardPane_) return;
        input->keyboardPane_ = nullptr;
        input->focusLeft_ = true;
    },
    [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) { InputOf(data)->Key(key, state); },
    [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void*, wl_keyboard*, int32_t, int32_t) {},
};

WaylandInput::WaylandInput(std::function<Pane*(wl_surface*)> paneOf)
    : paneOf_(std::move(paneOf)), xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS))
{
}

WaylandInput::~WaylandInput()
{
    if (pointer_) Release(pointer_);
    if (keyboard_) Release(keyboard_);
    if (seat_) Release(seat_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (xkb_) xkb_context_unref(xkb_);
}

void WaylandInput::SetSeat(wl_seat* seat)
{
    if (seat_) {  // one seat is enough: the program has one pointer and one keyboard
        Release(seat);
        return;
    }
    seat_ = seat;
    wl_seat_add_listener(seat_, &SEAT_LISTENER, this);
}

// A device that goes is let go of: it sends nothing more.
void WaylandInput::Capabilities(uint32_t capabilities)
{
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER, keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &POINTER_LISTENER, this);
    } else if (!pointer && pointer_) {
        Release(pointer_);
        pointer_ = nullptr;
        pointerPane_ = nullptr;
    }
    if (keyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &KEYBOARD_LISTENER, this);
    } else if (!keyboard && keyboard_) {
        Release(keyboard_);
        keyboard_ = nullptr;
    }
}

// The first place seen is where the pointer stands, not a move; every
// later one, entering another pane included, is a move.
void WaylandInput::PointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y, bool entering)
{
    if (entering) pointerPane_ = paneOf_(surface);
    if (!pointerPane_) return;
    const POINT seen = pointerPane_->ScreenPoint(wl_fixed_to_double(x), wl_fixed_to_double(y));
    const bool first = !position_;
    if (first && guess_) {
        anchorPane_ = pointerPane_;
        shift_ = POINT{guess_->x - seen.x, guess_->y - seen.y};
    }
    const POINT at = pointerPane_ == anchorPane_ ? POINT{seen.x + shift_.x, seen.y + shift_.y} : seen;
    position_ = at;
    if (!first) DeliverPointerMotion(at);
}

POINT WaylandInput::Position(POINT guess)
{
    if (position_) return *position_;
    guess_ = guess;
    return guess;
}

void WaylandInput::ShowCursor(bool shown)
{
    cursorShown_ = shown;
    HideCursorOver();
}

// Hidden, the cursor has no image over the program's surfaces, set anew at
// each enter. Shown again, it is never given one back: Wayland has no
// request that returns the compositor's own cursor, only one that sets an
// image of the client's, and the program carries none; so once hidden it
// stays hidden over them (where the compositor keeps the image it was given).
void WaylandInput::HideCursorOver()
{
    if (pointer_ && pointerPane_ && !cursorShown_) wl_pointer_set_cursor(pointer_, enterSerial_, nullptr, 0, 0);
}

// The keymap is as long as the compositor says, a trailing NUL or not:
// nothing after it in the memory is read.
void WaylandInput::TakeKeymap(uint32_t format, int file, uint32_t size)
{
    void* text = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0
                     ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0)
                     : MAP_FAILED;
    close(file);
    if (text == MAP_FAILED) return;
    const char* chars = static_cast<const char*>(text);
    const size_t length = chars[size - 1] == '\0' ? size - 1 : size;
    xkb_keymap* keymap =
        xkb_keymap_new_from_buffer(xkb_, chars, length, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (!keymap) return;
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
}

void WaylandInput::Key(uint32_t key, uint32_t state)
{
    if (!keymap_) return;
    const xkb_keysym_t* symbols = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap_, key + XKB_KEYCODE_OFFSET, 0, 0, &symbols);
    const uint32_t symbol = count > 0 ? symbols[0] : XKB_KEY_NoSymbol;
    keys_.push_back(PendingKey{VirtualKeyOf(symbol), state == WL_KEYBOARD_KEY_STATE_PRESSED});
}

bool WaylandInput::DeliverNextKey()
{
    if (keys_.empty()) return false;
    DeliverKey(keys_.front().virtualKey, keys_.front().down);
    keys_.pop_front();
    return !keys_.empty();
}

void WaylandInput::Forget(const Pane& pane)
{
    if (pointerPane_ == &pane) pointerPane_ = nullptr;
    if (anchorPane_ == &pane) anchorPane_ = nullptr;
    if (keyboardPane_ == &pane) keyboardPane_ = nullptr;
}

bool WaylandInput::TakeFocusLoss()
{
    const bool lost = focusLeft_ && !keyboardPane_;
    focusLeft_ = false;
    return lost;
}

}  // namespace winsys
