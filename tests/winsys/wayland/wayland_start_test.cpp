// The Wayland backend against a compositor of the tests' own that offers
// no shell: the start fails and the connection goes. Every proxy must be
// destroyed before the display is freed, or the program goes on to the next
// backend on a damaged heap: under AddressSanitizer (the native-sanitize
// preset) that is a use after free, which ends this test.

#include "compositor_environment.h"
#include "shell_less_compositor.h"
#include "winsys/wayland/wayland_backend.h"

#include <gtest/gtest.h>

namespace winsys {
namespace {

using WaylandStart = CompositorEnvironment;

TEST_F(WaylandStart, WithoutAShellItFailsAndTheConnectionGoesCleanly)
{
    ShellLessCompositor compositor(SOCKET);
    ASSERT_TRUE(compositor.Listening());
    EXPECT_EQ(MakeWaylandBackend(), nullptr);
    EXPECT_TRUE(compositor.WaitForClientGone()) << "the backend never disconnected";
}

}  // namespace
}  // namespace winsys
