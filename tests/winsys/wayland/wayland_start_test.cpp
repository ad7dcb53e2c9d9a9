// The Wayland backend against a compositor of the tests' own that offers
// no shell: the start fails and the connection goes. Every proxy must be
// destroyed before the display is freed, or the program goes on to the next
// backend on a damaged heap: under AddressSanitizer (the native-sanitize
// preset) that is a use after free, which ends this test.

#include "compositor_environment.h"
#include "shell_less_compositor.h"
#include "winsys/wayland/wayland_backend.h"

#include <gtest/gtest.h>

#include <string>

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

// The compositor's own word on a request of the program's is named as a
// protocol error, with the object it is about.
TEST_F(WaylandStart, AProtocolErrorIsNamedAsOne)
{
    ShellLessCompositor compositor(SOCKET);
    ASSERT_TRUE(compositor.Listening());
    compositor.RefuseSeat();
    testing::internal::CaptureStderr();
    EXPECT_EQ(MakeWaylandBackend(), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Wayland protocol error " + std::to_string(ShellLessCompositor::SEAT_ERROR) + " on wl_seat@"),
              std::string::npos)
        << said;
}

}  // namespace
}  // namespace winsys
