// The seat's input against a compositor of the tests' own: its pointer,
// keyboard and the seat itself are released when the input goes or the
// seat takes them away, and a key
// is read through the keymap the compositor gives, which ends where the
// compositor says it does.

#include "compositor_environment.h"
#include "shell_less_compositor.h"
#include "winsys/user/input.h"
#include "winsys/wayland/wayland_input.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace winsys {
namespace {

// An input on the compositor's seat, over a connection of its own.
class WaylandInputTest : public CompositorEnvironment {
protected:
    void SetUp() override
    {
        CompositorEnvironment::SetUp();
        compositor_ = std::make_unique<ShellLessCompositor>(SOCKET);
        ASSERT_TRUE(compositor_->Listening());
    }

    void TearDown() override
    {
        input_.reset();
        if (display_) wl_display_disconnect(display_);
        compositor_.reset();
        CompositorEnvironment::TearDown();
    }

    // Connects, and gives the input the seat once the compositor has
    // offered it; back once the compositor has answered all the input asked.
    void StartInput()
    {
        display_ = wl_display_connect(nullptr);
        ASSERT_NE(display_, nullptr);
        input_ = std::make_unique<WaylandInput>([](wl_surface*) { return nullptr; });
        wl_registry* registry = wl_display_get_registry(display_);
        wl_registry_add_listener(registry, &REGISTRY_LISTENER, this);
        ASSERT_GE(wl_display_roundtrip(display_), 0);
        wl_registry_destroy(registry);
        ASSERT_TRUE(seatGiven_) << "the compositor offered no seat";
        for (int trip = 0; trip < 2; ++trip) ASSERT_GE(wl_display_roundtrip(display_), 0);
    }

    static const wl_registry_listener REGISTRY_LISTENER;

    std::unique_ptr<ShellLessCompositor> compositor_;
    wl_display* display_ = nullptr;
    std::unique_ptr<WaylandInput> input_;
    bool seatGiven_ = false;
};

const wl_registry_listener WaylandInputTest::REGISTRY_LISTENER = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        auto* test = static_cast<WaylandInputTest*>(data);
        if (std::strcmp(interface, wl_seat_interface.name) != 0) return;
        test->input_->SetSeat(static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, version)));
        test->seatGiven_ = true;
    },
    [](void*, wl_registry*, uint32_t) {},
};

TEST_F(WaylandInputTest, ItsSeatPointerAndKeyboardAreReleasedWhenItGoes)
{
    StartInput();
    input_.reset();
    ASSERT_GE(wl_display_roundtrip(display_), 0);
    EXPECT_EQ(compositor_->Released(), (std::set<std::string>{"wl_keyboard", "wl_pointer", "wl_seat"}));
}

// A seat whose pointer and keyboard go: the input lets go of them.
TEST_F(WaylandInputTest, DevicesTheSeatTakesBackAreReleased)
{
    compositor_->TakeDevicesBack();
    StartInput();
    ASSERT_GE(wl_display_roundtrip(display_), 0);  // after the releases
    EXPECT_EQ(compositor_->Released(), (std::set<std::string>{"wl_keyboard", "wl_pointer"}));
}

// The compositor's keymap for a US keyboard, as xkbcommon writes it.
std::string UsKeymap()
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    const std::string keymapText = text ? text : "";
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return keymapText;
}

// The memory after the keymap holds what is no keymap: the keymap is read
// only as far as the compositor says, and its key comes through.
TEST_F(WaylandInputTest, TheKeymapIsReadOnlyAsFarAsItsSize)
{
    const std::string keymap = UsKeymap();
    ASSERT_FALSE(keymap.empty()) << "xkbcommon made no US keymap";
    compositor_->SetKeymap(keymap);
    DeliverKey('A', false);
    StartInput();
    input_->DeliverNextKey();
    EXPECT_NE(GetKeyState('A') & 0x8000, 0) << "the compositor's key A did not come through";
    DeliverKey('A', false);
}

// A press and a release that came in one batch reach the program one at a
// time, each as the program asks for the next.
TEST_F(WaylandInputTest, KeysOfOneBatchAreDeliveredOneAtATime)
{
    compositor_->SetKeymap(UsKeymap());
    DeliverKey('A', false);
    StartInput();
    EXPECT_EQ(GetKeyState('A') & 0x8000, 0) << "a key delivered before it was asked for";
    EXPECT_TRUE(input_->DeliverNextKey()) << "no release waiting after the press";
    EXPECT_NE(GetKeyState('A') & 0x8000, 0);
    EXPECT_FALSE(input_->DeliverNextKey());
    EXPECT_EQ(GetKeyState('A') & 0x8000, 0);
}

}  // namespace
}  // namespace winsys
