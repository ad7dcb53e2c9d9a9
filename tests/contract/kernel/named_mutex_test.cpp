// The named mutex the settings' writers share, as Windows has it and as the
// layer gives it: while one handle holds it, a wait elsewhere times out; its
// holder may wait again and must release it as often; a release that is not
// owed fails; a creation that asks to hold it never waits.

#include "platform.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr char kName[] = "aokiri test mutex";

// What a wait of `milliseconds` gives on a handle of another thread's own.
DWORD WaitElsewhere(DWORD milliseconds)
{
    DWORD result = WAIT_FAILED;
    std::thread other([&] {
        HANDLE mine = CreateMutexA(nullptr, FALSE, kName);
        result = WaitForSingleObject(mine, milliseconds);
        if (result == WAIT_OBJECT_0) ReleaseMutex(mine);
        CloseHandle(mine);
    });
    other.join();
    return result;
}

TEST(NamedMutex, AHolderKeepsOthersOutUntilItHasReleasedEveryWait)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kName);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitElsewhere(0), DWORD{WAIT_OBJECT_0}) << "free at first";
    ASSERT_EQ(WaitForSingleObject(mutex, INFINITE), DWORD{WAIT_OBJECT_0});
    ASSERT_EQ(WaitForSingleObject(mutex, 0), DWORD{WAIT_OBJECT_0}) << "its holder may wait again";
    EXPECT_EQ(WaitElsewhere(20), DWORD{WAIT_TIMEOUT});
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitElsewhere(0), DWORD{WAIT_TIMEOUT}) << "one wait is not released yet";
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitElsewhere(0), DWORD{WAIT_OBJECT_0});
    EXPECT_FALSE(ReleaseMutex(mutex)) << "nothing left to release";
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_OWNER});
    EXPECT_TRUE(CloseHandle(mutex));
}

TEST(NamedMutex, ItsCreatorMayHoldItFromTheStart)
{
    HANDLE mutex = CreateMutexA(nullptr, TRUE, kName);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitElsewhere(0), DWORD{WAIT_TIMEOUT});
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitElsewhere(0), DWORD{WAIT_OBJECT_0});
    EXPECT_TRUE(CloseHandle(mutex));
}

// Asking to hold it from the start never waits: a mutex that another holds
// is opened unowned, and the caller is told that it was there.
TEST(NamedMutex, ACreatorThatFindsItHeldOpensItUnownedAtOnce)
{
    HANDLE holder = CreateMutexA(nullptr, TRUE, kName);
    ASSERT_NE(holder, nullptr);
    DWORD error = 0;
    bool owned = true;
    std::thread other([&] {
        SetLastError(0);
        HANDLE mine = CreateMutexA(nullptr, TRUE, kName);
        error = GetLastError();
        owned = ReleaseMutex(mine) != FALSE;
        CloseHandle(mine);
    });
    other.join();
    EXPECT_EQ(error, DWORD{ERROR_ALREADY_EXISTS});
    EXPECT_FALSE(owned);
    EXPECT_TRUE(ReleaseMutex(holder));
    EXPECT_TRUE(CloseHandle(holder));
}

}  // namespace
