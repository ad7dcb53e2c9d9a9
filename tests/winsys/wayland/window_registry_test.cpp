// The list of the program's windows on a Wayland display, through which a
// second saver finds the first: another live process's windows are found
// by class and title, a process's own and a dead one's are not, and
// displays do not mix.

#include "winsys/wayland/window_registry.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace winsys {
namespace {

const HWND SAVER = reinterpret_cast<HWND>(0x10040);

class WindowRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/aokiri-registry-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        runtime_ = folder;
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        previousRuntime_ = previous ? previous : "";
        hadRuntime_ = previous != nullptr;
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }

    void TearDown() override
    {
        EndChild();
        if (hadRuntime_)
            setenv("XDG_RUNTIME_DIR", previousRuntime_.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(runtime_, ignored);
    }

    // Another process lists a window on `display` and lives on until
    // EndChild, or dies at once when `dies`.
    void ListInChild(const std::string& display, const char* className, const char* title, bool dies = false)
    {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            WindowRegistry registry(display);
            registry.Add(SAVER, className, title);
            if (write(ready[1], "x", 1) != 1 || dies) _exit(0);
            pause();
            _exit(0);
        }
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        close(ready[1]);
        if (dies) EndChild();
    }

    void EndChild()
    {
        if (child_ <= 0) return;
        kill(child_, SIGTERM);
        waitpid(child_, nullptr, 0);
        child_ = 0;
    }

    // The files in the list's folder.
    int ListedFiles() const
    {
        DIR* folder = opendir((runtime_ + "/aokiri").c_str());
        if (!folder) return 0;
        int count = 0;
        while (const dirent* item = readdir(folder)) count += item->d_name[0] != '.' ? 1 : 0;
        closedir(folder);
        return count;
    }

    std::string runtime_;
    std::string previousRuntime_;
    bool hadRuntime_ = false;
    pid_t child_ = 0;
};

TEST_F(WindowRegistryTest, AnotherProcesssWindowIsFoundByClassAndTitleAndDescribed)
{
    ListInChild("wayland-1", "WindowsScreenSaverClass", "Screen Saver");
    WindowRegistry registry("wayland-1");
    const HWND found = registry.Find("windowsscreensaverclass", "SCREEN SAVER");
    ASSERT_NE(found, nullptr);
    ForeignWindow description;
    ASSERT_TRUE(registry.Describe(found, description));
    EXPECT_EQ(description.className, "WindowsScreenSaverClass");
    EXPECT_EQ(description.title, "Screen Saver");
    EXPECT_NE(registry.Find(nullptr, "Screen Saver"), nullptr) << "a null class takes any";
}

struct Miss {
    const char* name;
    const char* listedOn;
    const char* className;
    const char* title;
};

class WindowRegistryMisses : public WindowRegistryTest, public ::testing::WithParamInterface<Miss> {};

TEST_P(WindowRegistryMisses, FindsNothing)
{
    const Miss& miss = GetParam();
    ListInChild(miss.listedOn, "WindowsScreenSaverClass", "Screen Saver");
    WindowRegistry registry("wayland-1");
    EXPECT_EQ(registry.Find(miss.className, miss.title), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowRegistryMisses,
                         ::testing::Values(Miss{"AnotherClass", "wayland-1", "Other", "Screen Saver"},
                                           Miss{"AnotherTitle", "wayland-1", "WindowsScreenSaverClass", "Other"},
                                           Miss{"AnotherDisplay", "wayland-2", "WindowsScreenSaverClass", "Screen Saver"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowRegistryTest, ADeadProcesssWindowIsNotFoundAndItsEntryGoes)
{
    ListInChild("wayland-1", "WindowsScreenSaverClass", "Screen Saver", true);
    WindowRegistry registry("wayland-1");
    EXPECT_EQ(registry.Find("WindowsScreenSaverClass", nullptr), nullptr);
    const std::filesystem::path folder = runtime_ + "/aokiri";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind("window.", 0), 0u) << "the stale entry stays: " << entry.path();
}

// Two savers started together: the one that searched first and found
// nothing is still making its window when the other searches. The other's
// search waits for that window, and finds it, rather than finding nothing
// and covering the screen as well.
TEST_F(WindowRegistryTest, ASearchWaitsForTheWindowOfAnEarlierSearchThatFoundNone)
{
    int searched[2];
    ASSERT_EQ(pipe(searched), 0);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
        WindowRegistry registry("wayland-1");
        const bool none = registry.Find("WindowsScreenSaverClass", "Screen Saver") == nullptr;
        if (write(searched[1], none ? "n" : "f", 1) != 1) _exit(1);
        usleep(300000);  // a saver's start between its search and its window
        registry.Add(SAVER, "WindowsScreenSaverClass", "Screen Saver");
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(searched[0], &answer, 1), 1);
    close(searched[0]);
    close(searched[1]);
    ASSERT_EQ(answer, 'n') << "the first search found a window";
    WindowRegistry registry("wayland-1");
    EXPECT_NE(registry.Find("WindowsScreenSaverClass", "Screen Saver"), nullptr);
}

TEST_F(WindowRegistryTest, TheProcesssOwnWindowsAreNotForeignAndARemovedOneIsGone)
{
    WindowRegistry registry("wayland-1");
    registry.Add(SAVER, "WindowsScreenSaverClass", "Screen Saver");
    EXPECT_EQ(registry.Find("WindowsScreenSaverClass", nullptr), nullptr);
    registry.Remove(SAVER);
    ListInChild("wayland-1", "WindowsScreenSaverClass", "Screen Saver");
    const HWND found = registry.Find("WindowsScreenSaverClass", nullptr);
    ASSERT_NE(found, nullptr);
    EndChild();
    ForeignWindow description;
    EXPECT_FALSE(registry.Describe(found, description)) << "the window went with its process";
}

TEST_F(WindowRegistryTest, OnlyTheLatestFoundHandlesStayKnown)
{
    ListInChild("wayland-1", "WindowsScreenSaverClass", "Screen Saver");
    WindowRegistry registry("wayland-1");
    const HWND first = registry.Find("WindowsScreenSaverClass", nullptr);
    HWND last = first;
    for (size_t more = 0; more < WindowRegistry::FOUND_KEPT; ++more)
        last = registry.Find("WindowsScreenSaverClass", nullptr);
    ForeignWindow description;
    EXPECT_FALSE(registry.Describe(first, description)) << "the oldest handle is still kept";
    EXPECT_TRUE(registry.Describe(last, description));
}

// A window is listed whole and locked at once: another process looking
// through the list meanwhile never takes it for a dead one's and removes it.
TEST_F(WindowRegistryTest, AWindowBeingListedIsNeverRemovedByAnotherProcesssSearch)
{
    constexpr int ROUNDS = 20000;
    int lost[2];
    ASSERT_EQ(pipe(lost), 0);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
        WindowRegistry registry("wayland-1");
        int count = 0;
        for (int round = 0; round < ROUNDS; ++round) {
            registry.Add(SAVER, "WindowsScreenSaverClass", "Screen Saver");
            count += ListedFiles() == 0 ? 1 : 0;
            registry.Remove(SAVER);
        }
        _exit(write(lost[1], &count, sizeof count) == sizeof count ? 0 : 1);
    }
    close(lost[1]);
    WindowRegistry registry("wayland-1");
    int count = -1;
    // Searches as long as the other process lists its window.
    pollfd done = {lost[0], POLLIN, 0};
    while (poll(&done, 1, 0) == 0) registry.Find("WindowsScreenSaverClass", nullptr);
    ASSERT_EQ(read(lost[0], &count, sizeof count), static_cast<ssize_t>(sizeof count));
    close(lost[0]);
    EXPECT_EQ(count, 0) << "times the window just listed was gone";
}

}  // namespace
}  // namespace winsys
