// Faults on the layer: a fault inside the top-level filter itself ends the
// process at once with the fault's signal, rather than asking the filter
// again and faulting over and over until the fault stack runs out.

#include "platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

LONG WINAPI FaultingFilter(EXCEPTION_POINTERS*)
{
    const char line[] = "filter\n";
    const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
    (void)written;
    raise(SIGSEGV);
    return EXCEPTION_EXECUTE_HANDLER;
}

TEST(FaultHandling, AFaultInsideTheFilterEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetUnhandledExceptionFilter(FaultingFilter);
            raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "^filter\n$");
}

}  // namespace
