// The settings file when the file system works against the writer: a full
// disk, a read-only folder, a folder where the file should be, symbolic
// links, and two processes saving at once. Whatever happens, the file
// afterwards is the old one whole or the new one whole, no temporary file
// is left behind, and a write that did not happen is reported.
// The disk and folder faults need a file system of their own: a small
// tmpfs, mounted when the test may mount (root, as in CI); skipped otherwise.

#include "platform.h"
#include "saver_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// As a user's settings file may look: notes, another section, CRLF.
const std::string kOld = "; the user's own notes\r\n[SPEED_SECTION]\r\nSPEED=4\r\n[OTHER]\r\nkeep=this\r\n";
const std::string kNew = "; the user's own notes\r\n[SPEED_SECTION]\r\nSPEED=2\r\n[OTHER]\r\nkeep=this\r\n";

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

bool WriteSpeed(const fs::path& path, const std::string& value)
{
    return WritePrivateProfileStringA("SPEED_SECTION", "SPEED", value.c_str(), path.c_str()) != FALSE;
}

UINT ReadSpeed(const fs::path& path) { return GetPrivateProfileIntA("SPEED_SECTION", "SPEED", 99, path.c_str()); }

class ProfileFaults : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "aokiri-faults-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        root_ = pattern;
    }

    void TearDown() override
    {
        for (auto mount = mounts_.rbegin(); mount != mounts_.rend(); ++mount) umount2(mount->c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // A tmpfs with these options on a new folder under the test's own; the
    // reason in `why` when it cannot be mounted.
    std::optional<fs::path> MountTmpfs(const char* name, const std::string& options, std::string& why)
    {
        fs::path at = root_ / name;
        fs::create_directory(at);
        if (mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why = std::string("cannot mount a tmpfs (") + std::strerror(errno) + "): needs root";
            return std::nullopt;
        }
        mounts_.push_back(at);
        return at;
    }

    static bool MakeReadOnly(const fs::path& at, const std::string& options)
    {
        return mount("tmpfs", at.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
    }

    fs::path root_;

private:
    std::vector<fs::path> mounts_;
};

TEST_F(ProfileFaults, AFullDiskKeepsTheOldFileAndFails)
{
    struct {
        const char* what;
        const char* options;
        size_t valueSize;
        bool written;
    } cases[] = {
        {"room enough: the new file", "size=16k", 1, true},
        {"the disk fills half way through the new text", "size=16k", 64 * 1024, false},
        {"no room for another file", "size=1m,nr_inodes=2", 1, false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        std::optional<fs::path> disk = MountTmpfs(("disk" + std::to_string(number++)).c_str(), c.options, why);
        if (!disk) GTEST_SKIP() << why;
        const fs::path path = *disk / "Wf_Aokiri.ini";
        WriteFile(path, kOld);
        ASSERT_EQ(ReadFile(path), kOld) << "the old file fits";

        const std::string value = c.valueSize == 1 ? "2" : std::string(c.valueSize, '7');
        EXPECT_EQ(WriteSpeed(path, value), c.written);
        EXPECT_EQ(ReadFile(path), c.written ? kNew : kOld);
        EXPECT_EQ(ReadSpeed(path), c.written ? 2u : 4u);
        EXPECT_EQ(Entries(*disk), std::set<std::string>{"Wf_Aokiri.ini"}) << "no temporary file is left";
    }
}

TEST_F(ProfileFaults, AReadOnlyFolderFailsAndChangesNothing)
{
    struct {
        const char* what;
        const char* old;  // null: no file yet
        const char* name;
    } cases[] = {
        {"the file is there", kOld.c_str(), "Wf_Aokiri.ini"},
        {"no file yet", nullptr, "Wf_Aokiri.ini"},
        {"a folder to make for it", nullptr, "sub/Wf_Aokiri.ini"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string options = "size=64k";
        std::string why;
        std::optional<fs::path> disk = MountTmpfs(("ro" + std::to_string(number++)).c_str(), options, why);
        if (!disk) GTEST_SKIP() << why;
        const fs::path path = *disk / c.name;
        if (c.old) WriteFile(path, c.old);
        const std::set<std::string> before = Entries(*disk);
        ASSERT_TRUE(MakeReadOnly(*disk, options)) << std::strerror(errno);

        EXPECT_FALSE(WriteSpeed(path, "2"));
        EXPECT_EQ(Entries(*disk), before);
        if (c.old) {
            EXPECT_EQ(ReadFile(path), c.old);
        }
        EXPECT_EQ(ReadSpeed(path), c.old ? 4u : 99u);
    }
}

TEST_F(ProfileFaults, AFolderInPlaceOfTheFileFailsAndStays)
{
    struct {
        const char* what;
        std::vector<std::string> inside;
    } cases[] = {
        {"an empty folder", {}},
        {"a folder with a file in it", {"a.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = root_ / "config", path = folder / "Wf_Aokiri.ini";
        fs::remove_all(folder);
        fs::create_directories(path);
        for (const std::string& name : c.inside) WriteFile(path / name, "inside");

        EXPECT_FALSE(WriteSpeed(path, "2"));
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_EQ(Entries(path), std::set<std::string>(c.inside.begin(), c.inside.end()));
        EXPECT_EQ(Entries(folder), std::set<std::string>{"Wf_Aokiri.ini"}) << "no temporary file is left";
        EXPECT_EQ(ReadSpeed(path), 99u);
    }
}

// Runs `write` as a user without privileges (root passes file modes by):
// in a child process as "nobody" when this one is root. What it returned.
bool AsUnprivilegedUser(const std::function<bool()>& write)
{
    if (geteuid() != 0) return write();
    const pid_t child = fork();
    if (child == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 && write() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that is there but cannot be read is not replaced by one holding
// only the new key: the write fails and the file stays.
TEST_F(ProfileFaults, AFileThatCannotBeReadIsNotReplaced)
{
    struct {
        const char* what;
        fs::perms mode;
        bool written;
    } cases[] = {
        {"readable and writable", fs::perms::owner_read | fs::perms::owner_write, true},
        {"writable only", fs::perms::owner_write, false},
    };
    const fs::path folder = root_ / "open";
    fs::create_directory(folder);
    fs::permissions(root_, fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::all);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = folder / "Wf_Aokiri.ini";
        WriteFile(path, kOld);
        if (geteuid() == 0) {
            ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0) << std::strerror(errno);
        }
        fs::permissions(path, c.mode);

        EXPECT_EQ(AsUnprivilegedUser([&] { return WriteSpeed(path, "2"); }), c.written);
        EXPECT_EQ(ReadFile(path), c.written ? kNew : kOld);
        EXPECT_EQ(Entries(folder), std::set<std::string>{"Wf_Aokiri.ini"}) << "no temporary file is left";
        fs::remove(path);
    }
}

// A link that the user made stays a link: the file it leads to is written,
// replaced whole beside itself. A link that leads nowhere it can write
// fails and stays as it was.
TEST_F(ProfileFaults, ASymbolicLinkIsKeptAndItsFileWritten)
{
    struct {
        const char* what;
        std::function<void(const fs::path& config, const fs::path& other)> make;  // links config/Wf_Aokiri.ini
        const char* target;  // the file that is written, under root; null: the write fails
    } cases[] = {
        {"a link to a file beside it",
         [](const fs::path& config, const fs::path&) {
             WriteFile(config / "real.ini", kOld);
             fs::create_symlink("real.ini", config / "Wf_Aokiri.ini");
         },
         "config/real.ini"},
        {"a link to a file in another folder",
         [](const fs::path& config, const fs::path& other) {
             WriteFile(other / "real.ini", kOld);
             fs::create_symlink(other / "real.ini", config / "Wf_Aokiri.ini");
         },
         "other/real.ini"},
        {"a link to a link to a file",
         [](const fs::path& config, const fs::path& other) {
             WriteFile(other / "real.ini", kOld);
             fs::create_symlink("real.ini", other / "link.ini");
             fs::create_symlink("../other/link.ini", config / "Wf_Aokiri.ini");
         },
         "other/real.ini"},
        {"a link to a file not made yet",
         [](const fs::path& config, const fs::path& other) {
             fs::create_symlink(other / "real.ini", config / "Wf_Aokiri.ini");
         },
         "other/real.ini"},
        {"a link to itself",
         [](const fs::path& config, const fs::path&) { fs::create_symlink("Wf_Aokiri.ini", config / "Wf_Aokiri.ini"); },
         nullptr},
        {"a link to a folder",
         [](const fs::path& config, const fs::path& other) {
             fs::create_directory(other / "real.ini");
             fs::create_symlink(other / "real.ini", config / "Wf_Aokiri.ini");
         },
         nullptr},
        {"a link into a folder that is not there",
         [](const fs::path& config, const fs::path& other) {
             fs::create_symlink(other / "none/real.ini", config / "Wf_Aokiri.ini");
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path config = root_ / "config", other = root_ / "other", path = config / "Wf_Aokiri.ini";
        fs::remove_all(config);
        fs::remove_all(other);
        fs::create_directories(config);
        fs::create_directories(other);
        c.make(config, other);
        const fs::path link = fs::read_symlink(path);
        const std::set<std::string> configBefore = Entries(config), otherBefore = Entries(other);
        const bool existed = c.target && fs::exists(root_ / c.target);

        EXPECT_EQ(WriteSpeed(path, "2"), c.target != nullptr);
        std::error_code notLink;
        EXPECT_EQ(fs::read_symlink(path, notLink), link) << "the link stays: " << notLink.message();
        if (c.target) {
            EXPECT_EQ(ReadFile(root_ / c.target), existed ? kNew : "[SPEED_SECTION]\nSPEED=2\n");
            EXPECT_EQ(ReadSpeed(path), 2u);
            std::set<std::string> made = otherBefore;
            if (!existed) made.insert(fs::path(c.target).filename());
            EXPECT_EQ(Entries(other), made) << "no temporary file is left";
        } else {
            EXPECT_EQ(Entries(other), otherBefore);
        }
        EXPECT_EQ(Entries(config), configBefore) << "no temporary file is left";
    }
}

// The new file takes the old one's permissions, and only those: a
// set-user-ID, set-group-ID or sticky bit on a settings file is nobody's
// intent, and is not carried over.
TEST_F(ProfileFaults, ANewFileKeepsThePermissionBitsAlone)
{
    const fs::path path = root_ / "Wf_Aokiri.ini";
    WriteFile(path, kOld);
    ASSERT_EQ(chmod(path.c_str(), 07640), 0) << std::strerror(errno);
    ASSERT_TRUE(WriteSpeed(path, "2"));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(path), kNew);
}

// Runs `write` in two processes at once while this one reads the file
// again and again; the texts read that `expected` does not accept (a few).
std::set<std::string> ReadWhileTwoWrite(const fs::path& path, const std::function<bool(int writer)>& write,
                                        const std::function<bool(const std::string&)>& expected)
{
    pid_t writers[2];
    for (int i = 0; i < 2; ++i) {
        writers[i] = fork();
        if (writers[i] == 0) _exit(write(i) ? 0 : 1);
        EXPECT_GT(writers[i], 0) << std::strerror(errno);
    }
    std::set<std::string> odd;
    bool ended[2] = {writers[0] <= 0, writers[1] <= 0};
    while (!ended[0] || !ended[1]) {
        const std::string now = ReadFile(path);
        if (!expected(now) && odd.size() < 3) odd.insert(now);
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            if (ended[i] || waitpid(writers[i], &status, WNOHANG) != writers[i]) continue;
            ended[i] = true;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << i << " saw a write fail";
        }
    }
    return odd;
}

constexpr int WRITES = 200;
const std::string kStart = "[OTHER]\nkeep=this\n[S]\nK=0\n";

// Two processes give one key their own value, many times: every read, and
// the file at the end, is a whole file that one of the writes made.
TEST_F(ProfileFaults, ConcurrentWritersOfOneKeyLeaveOneOfTheirFiles)
{
    const std::string values[2] = {std::string(2000, 'a'), std::string(2000, 'b')};
    const std::set<std::string> ends = {"[OTHER]\nkeep=this\n[S]\nK=" + values[0] + "\n",
                                        "[OTHER]\nkeep=this\n[S]\nK=" + values[1] + "\n"};
    const fs::path path = root_ / "Wf_Aokiri.ini";
    WriteFile(path, kStart);
    const std::set<std::string> odd = ReadWhileTwoWrite(
        path,
        [&](int writer) {
            bool all = true;
            for (int n = 0; n < WRITES; ++n)
                all = WritePrivateProfileStringA("S", "K", values[writer].c_str(), path.c_str()) && all;
            return all;
        },
        [&](const std::string& text) { return text == kStart || ends.count(text) == 1; });
    for (const std::string& text : odd) ADD_FAILURE() << "read a file that no write made:\n" << text.substr(0, 300);
    EXPECT_EQ(ends.count(ReadFile(path)), 1u) << ReadFile(path).substr(0, 300);
    EXPECT_EQ(Entries(root_), std::set<std::string>{"Wf_Aokiri.ini"}) << "no temporary file is left";
}

// The lines after kStart when each writer has added its first `counts` keys,
// in the order the writes were made: writer 0's keys are "A<n>", writer 1's
// "B<n>". Empty when `text` is not such a file.
std::optional<std::pair<int, int>> CountKeys(const std::string& text, const std::string values[2])
{
    if (text.compare(0, kStart.size(), kStart) != 0) return std::nullopt;
    int counts[2] = {0, 0};
    for (size_t at = kStart.size(); at < text.size();) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) return std::nullopt;
        const std::string line = text.substr(at, end - at);
        const int writer = line[0] == 'A' ? 0 : 1;
        if (line != "AB"[writer] + std::to_string(counts[writer]) + "=" + values[writer]) return std::nullopt;
        ++counts[writer];
        at = end + 1;
    }
    return std::make_pair(counts[0], counts[1]);
}

// Two processes add keys of their own, many times: no key is lost to the
// other's write, and every read is a whole file.
TEST_F(ProfileFaults, ConcurrentWritersOfTwoKeysLoseNone)
{
    const std::string values[2] = {std::string(50, 'a'), std::string(50, 'b')};
    const fs::path path = root_ / "Wf_Aokiri.ini";
    WriteFile(path, kStart);
    const std::set<std::string> odd = ReadWhileTwoWrite(
        path,
        [&](int writer) {
            bool all = true;
            for (int n = 0; n < WRITES; ++n) {
                const std::string key = "AB"[writer] + std::to_string(n);
                all = WritePrivateProfileStringA("S", key.c_str(), values[writer].c_str(), path.c_str()) && all;
            }
            return all;
        },
        [&](const std::string& text) { return CountKeys(text, values).has_value(); });
    for (const std::string& text : odd) ADD_FAILURE() << "read a file that no write made:\n" << text.substr(0, 300);
    EXPECT_EQ(CountKeys(ReadFile(path), values), std::make_pair(WRITES, WRITES)) << "every key of both";
    EXPECT_EQ(Entries(root_), std::set<std::string>{"Wf_Aokiri.ini"}) << "no temporary file is left";
}

// The settings a process saves, set apart by each of the four values.
const SaverSettings kChoices[2] = {{4, 1, 0, 0}, {1, 6, 1, 1}};

// Which of kChoices the settings in `folder` are; -1 for a mix of both.
int WhoseChoices(const fs::path& folder)
{
    const char* before = std::getenv("AOKIRI_CONFIG_DIR");
    const std::string kept = before ? before : "";
    setenv("AOKIRI_CONFIG_DIR", folder.c_str(), 1);
    const SaverSettings read = ReadSaverSettings();
    before ? setenv("AOKIRI_CONFIG_DIR", kept.c_str(), 1) : unsetenv("AOKIRI_CONFIG_DIR");
    for (int i = 0; i < 2; ++i)
        if (read.speed == kChoices[i].speed && read.moveMode == kChoices[i].moveMode &&
            read.soundOff == kChoices[i].soundOff && read.distance == kChoices[i].distance)
            return i;
    return -1;
}

// Two dialogs press OK at the same moment, again and again: the settings
// afterwards are one dialog's choices, never some of each.
TEST_F(ProfileFaults, TwoDialogsSavingAtOnceLeaveTheChoicesOfOne)
{
    constexpr int ROUNDS = 40;
    int mixed = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        pid_t savers[2];
        for (int i = 0; i < 2; ++i) {
            savers[i] = fork();
            if (savers[i] == 0) {
                close(start[1]);
                char go;
                const bool started = read(start[0], &go, 1) == 0;  // the parent's close starts both
                setenv("AOKIRI_CONFIG_DIR", root_.c_str(), 1);
                _exit(started && WriteSaverSettings(kChoices[i]) ? 0 : 1);
            }
            ASSERT_GT(savers[i], 0) << std::strerror(errno);
        }
        close(start[0]);
        close(start[1]);
        for (pid_t saver : savers) {
            int status = 0;
            ASSERT_EQ(waitpid(saver, &status, 0), saver);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": a save failed";
        }
        mixed += WhoseChoices(root_) < 0;
    }
    EXPECT_EQ(mixed, 0) << "rounds of " << ROUNDS << " that left some choices of each";
}

}  // namespace
