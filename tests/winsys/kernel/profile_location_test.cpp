// Where the Linux layer keeps profile files, and how it replaces them.

#include "platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A fixture that gives each test a fresh folder under the temporary directory and points the
// profile layer at it. AOKIRI_CONFIG_DIR and XDG_CONFIG_HOME are unset and HOME is set to
// root_/home, so a bare profile name such as "a.ini" resolves under root_/home/.config/aokiri
// unless a test sets the variables itself. SetUp records the three variables before changing them,
// and TearDown restores each one, either to its value or to unset, then deletes the folder. The
// tests call WritePrivateProfileStringA, GetPrivateProfileIntA and GetWindowsDirectoryA, then
// check the files those calls left on disk.
class ProfileLocation : public testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named by process id and removed first, so files left at that name cannot
        // leak into these tests.
        root_ = fs::temp_directory_path() / ("aokiri-profile-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        // Each Save must come before the matching unsetenv or setenv, or the value recorded would
        // be the test's own.
        Save("AOKIRI_CONFIG_DIR");
        Save("XDG_CONFIG_HOME");
        Save("HOME");
        unsetenv("AOKIRI_CONFIG_DIR");
        unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", (root_ / "home").c_str(), 1);
    }

    void TearDown() override
    {
        // A saved nullopt unsets the variable rather than setting it to an empty string, so an
        // originally unset variable ends unset.
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        fs::remove_all(root_);
    }

    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    fs::path root_;

private:
    void Save(const char* name)
    {
        const char* value = std::getenv(name);
        // nullopt records "unset", which is kept apart from a variable set to an empty value.
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ProfileLocation, ChoosesTheConfigurationFolderInOrder)
{
    // Null leaves a variable unset; an empty one counts as unset.
    struct {
        const char* aokiriDir;
        const char* xdgHome;
        fs::path expected;
    } cases[] = {
        {nullptr, nullptr, root_ / "home/.config/aokiri/a.ini"},
        {nullptr, "xdg", root_ / "xdg/aokiri/a.ini"},
        {"mine", "xdg", root_ / "mine/a.ini"},
        {"", "", root_ / "home/.config/aokiri/a.ini"},
        {"", "xdg", root_ / "xdg/aokiri/a.ini"},
    };
    auto set = [this](const char* name, const char* dir) {
        // A null dir leaves the variable unset, as the previous case's unsetenv left it. An empty
        // dir sets it to "" rather than root_ / "", which would name root_ itself.
        if (dir) setenv(name, *dir ? (root_ / dir).c_str() : "", 1);
    };
    for (const auto& c : cases) {
        // Two cases expect the same file, so it is removed first; otherwise is_regular_file would
        // not prove that this write made it.
        fs::remove(c.expected);
        set("AOKIRI_CONFIG_DIR", c.aokiriDir);
        set("XDG_CONFIG_HOME", c.xdgHome);
        ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "1", "a.ini")) << c.expected;
        EXPECT_TRUE(fs::is_regular_file(c.expected)) << c.expected;
        char dir[MAX_PATH];
        // The returned length marks the end of the path in dir; the folder it names must be the
        // one the file was written to.
        EXPECT_EQ(fs::path(dir, dir + GetWindowsDirectoryA(dir, MAX_PATH)), c.expected.parent_path());
        unsetenv("AOKIRI_CONFIG_DIR");
        unsetenv("XDG_CONFIG_HOME");
    }
}

TEST_F(ProfileLocation, ANameWithASlashIsAPath)
{
    fs::path path = root_ / "elsewhere/b.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "7", path.c_str()));
    EXPECT_EQ(GetPrivateProfileIntA("S", "K", 0, path.c_str()), 7u);

    // A relative one is taken from the current folder.
    fs::path saved = fs::current_path();
    fs::current_path(root_);
    // Reads and writes happen before the folder is restored, and the checks come after, so no
    // early return can leave the process inside root_.
    bool written = WritePrivateProfileStringA("S", "K", "8", "near/c.ini");
    UINT read = GetPrivateProfileIntA("S", "K", 0, "near/c.ini");
    fs::current_path(saved);
    EXPECT_TRUE(written);
    EXPECT_EQ(read, 8u);
    EXPECT_TRUE(fs::is_regular_file(root_ / "near/c.ini"));
    // A relative name with a slash must not also create the default configuration folder.
    EXPECT_FALSE(fs::exists(root_ / "home/.config/aokiri"));
}

TEST_F(ProfileLocation, NamesMatchInEitherLetterCase)
{
    fs::path path = root_ / "f.ini";
    std::ofstream(path) << "[abcdefghijklmnopqrstuvwxyz]\nABCDEFGHIJKLMNOPQRSTUVWXYZ=4\n";
    // The file has a lower-case section and an upper-case key, and the lookup uses the opposite
    // case for each.
    EXPECT_EQ(GetPrivateProfileIntA("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", 0, path.c_str()), 4u);
}

TEST_F(ProfileLocation, ReplacementLeavesNoTemporaryFileAndKeepsThePermissions)
{
    fs::path path = root_ / "c.ini";
    std::ofstream(path) << "[S]\nK=1\n";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "2", path.c_str()));
    EXPECT_EQ(ReadFile(path), "[S]\nK=2\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // c.ini is the only entry, so the replacement left no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

TEST_F(ProfileLocation, UnwritableFolderFailsAndCreatesNothing)
{
    std::ofstream(root_ / "file") << "not a folder";
    // root_/file is a regular file, so no folder can be made at file/sub.
    setenv("AOKIRI_CONFIG_DIR", (root_ / "file/sub").c_str(), 1);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "1", "d.ini"));
    EXPECT_EQ(ReadFile(root_ / "file"), "not a folder");
    EXPECT_EQ(GetPrivateProfileIntA("S", "K", 5, "d.ini"), 5u);
}

TEST_F(ProfileLocation, WindowsDirectoryReportsTheSizeItNeeds)
{
    setenv("AOKIRI_CONFIG_DIR", "/x/y", 1);
    char small[4];
    // A 4-byte buffer cannot hold "/x/y" plus its terminator, so the call returns 5, the size it
    // needs. A 5-byte buffer fits and returns 4, the length without the terminator.
    EXPECT_EQ(GetWindowsDirectoryA(small, sizeof small), 5u);
    char exact[5];
    EXPECT_EQ(GetWindowsDirectoryA(exact, sizeof exact), 4u);
    EXPECT_STREQ(exact, "/x/y");
    char enough[8];
    EXPECT_EQ(GetWindowsDirectoryA(enough, sizeof enough), 4u);
    EXPECT_STREQ(enough, "/x/y");
}

TEST_F(ProfileLocation, AddingAKeyKeepsEveryOtherLine)
{
    struct {
        const char* before;
        const char* section;
        const char* after;
    } cases[] = {
        // A last line without a line end gets the file's own.
        {"[S]\r\nK=1", "T", "[S]\r\nK=1\r\n[T]\r\nL=2\r\n"},
        // The key goes after the section's last line that is not blank.
        {"[S]\nK=1\n\n\n[T]\nx=1\n", "S", "[S]\nK=1\nL=2\n\n\n[T]\nx=1\n"},
    };
    fs::path path = root_ / "e.ini";
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.before;
        ASSERT_TRUE(WritePrivateProfileStringA(c.section, "L", "2", path.c_str()));
        EXPECT_EQ(ReadFile(path), c.after) << c.before;
    }
}

}  // namespace
