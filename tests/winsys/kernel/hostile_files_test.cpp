// The settings file and its locks on a machine shared with other users:
// whatever lies at the file's path, and whatever another user holds, a read
// and a save end within their bound, and the file afterwards is the old one
// whole or the new one whole. Another user is simulated as root does it
// (setresuid to nobody); where the machine refuses, those cases skip.

#include "linux/daemon_settings.h"
#include "platform.h"
#include "saver_settings.h"
#include "support/process_io.h"
#include "winsys/kernel/lock_files.h"
#include "winsys/private_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <functional>
#include <iterator>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uid_t NOBODY = 65534;
// Far beyond any wait of the layer's (a few seconds for a stuck lock).
constexpr int BOUND_SECONDS = 10;

const std::string kOld = "; the user's own notes\r\n[SPEED_SECTION]\r\nSPEED=4\r\n[OTHER]\r\nkeep=this\r\n";
constexpr SaverSettings kSaved = {1, 3, 0, 0};

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A process that holds flock() on the files named, as another user when
// `asNobody`, until it is ended.
class LockHolder {
public:
    LockHolder(std::vector<fs::path> files, bool asNobody)
    {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            if (asNobody && (setgroups(0, nullptr) != 0 || setresgid(NOBODY, NOBODY, NOBODY) != 0 ||
                             setresuid(NOBODY, NOBODY, NOBODY) != 0))
                _exit(Say(ready[1], "cannot become another user"));
            for (const fs::path& file : files) {
                const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0)
                    _exit(Say(ready[1], "cannot lock " + file.string() + ": " + std::strerror(errno)));
            }
            Say(ready[1], "held");
            pause();
            _exit(0);
        }
        close(ready[1]);
        char text[256] = {};
        if (pid_ > 0 && read(ready[0], text, sizeof text - 1) > 0) answer_ = text;
        close(ready[0]);
    }
    ~LockHolder()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Holds() const { return answer_ == "held"; }
    const std::string& Answer() const { return answer_; }

private:
    static int Say(int fd, const std::string& text) { return write(fd, text.data(), text.size()) < 0; }

    pid_t pid_ = -1;
    std::string answer_ = "did not start";
};

struct Outcome {
    bool ended;           // within BOUND_SECONDS
    int16_t speedRead;    // before the save
    bool saved;
};

// Reads the speed and saves kSaved in a child process, which is ended if
// it takes longer than the bound.
Outcome ReadAndSaveInTime()
{
    int answer[2];
    if (pipe(answer) != 0) return {false, 0, false};
    const pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        const char said[2] = {static_cast<char>(ReadSetting(SETTING_SPEED)), WriteSaverSettings(kSaved) ? 'y' : 'n'};
        _exit(write(answer[1], said, sizeof said) == sizeof said ? 0 : 1);
    }
    close(answer[1]);
    pollfd wait = {answer[0], POLLIN, 0};
    char said[2] = {};
    const bool ended = poll(&wait, 1, BOUND_SECONDS * 1000) == 1 && read(answer[0], said, sizeof said) == sizeof said;
    close(answer[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return {ended, static_cast<int16_t>(said[0]), said[1] == 'y'};
}

class HostileFiles : public testing::Test {
public:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "aokiri-hostile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        root_ = pattern;
        chmod(root_.c_str(), 0755);  // another user may look for its files here
        fs::create_directories(config());
        fs::create_directories(temporary());
        fs::create_directories(cache());
        Keep("AOKIRI_CONFIG_DIR", config().c_str());
        Keep("TMPDIR", temporary().c_str());
        Keep("XDG_CACHE_HOME", cache().c_str());
        Keep("XDG_RUNTIME_DIR", nullptr);  // as under su, ssh or startx: the locks live in the cache folder
    }

    void TearDown() override
    {
        for (auto kept = kept_.rbegin(); kept != kept_.rend(); ++kept)
            kept->second ? setenv(kept->first.c_str(), kept->second->c_str(), 1) : unsetenv(kept->first.c_str());
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path config() const { return root_ / "config"; }
    fs::path temporary() const { return root_ / "tmp"; }
    fs::path cache() const { return root_ / "cache"; }
    fs::path settings() const { return config() / SETTINGS_FILE; }

    // The folder that this user's locks live in.
    fs::path lockFolder() const { return cache() / "aokiri"; }

    fs::path root_;

    // Each case from a fresh start: the tests run their tables in one go.
    void StartAgain()
    {
        TearDown();
        kept_.clear();
        SetUp();
    }

    void RunCases(const std::vector<struct HostileCase>& cases);

    // Sets the variable (unsets it for null) until the test ends.
    void Keep(const char* name, const char* value)
    {
        const char* before = std::getenv(name);
        kept_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

void MakeFolder(const fs::path& path, mode_t mode, uid_t owner = getuid())
{
    fs::create_directories(path);
    if (chmod(path.c_str(), mode) != 0 || chown(path.c_str(), owner, owner == getuid() ? getgid() : NOBODY) != 0)
        ADD_FAILURE() << "cannot give " << path << " its mode and owner: " << std::strerror(errno);
}

// The lock file that the writers of a folder others may open take turns by.
std::string FolderLockName(const fs::path& folder)
{
    struct stat info;
    stat(folder.c_str(), &info);
    return "lock-folder-" + std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino);
}

// A file of another user's: made by this process (root) and given away.
bool MakeAsNobody(const fs::path& path, bool folder)
{
    if (folder ? mkdir(path.c_str(), 0777) != 0 : creat(path.c_str(), 0666) < 0) return false;
    return chmod(path.c_str(), folder ? 0777 : 0666) == 0 && chown(path.c_str(), NOBODY, NOBODY) == 0;
}

// What stands at a path, and what it leads to: the same inode, size and
// time mean that nothing was replaced or written.
struct FileIdentity {
    std::vector<long long> link, target;  // inode, size, mode, modification time; empty when absent
    bool operator==(const FileIdentity& other) const { return link == other.link && target == other.target; }
};

std::vector<long long> Identity(int found, const struct stat& info)
{
    if (found != 0) return {};
    return {static_cast<long long>(info.st_ino), static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_mode), info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

FileIdentity IdentityOf(const fs::path& path)
{
    struct stat link, target;
    const int linkFound = lstat(path.c_str(), &link), targetFound = stat(path.c_str(), &target);
    return {Identity(linkFound, link), Identity(targetFound, target)};
}

void PrintTo(const FileIdentity& identity, std::ostream* out)
{
    for (const auto* part : {&identity.link, &identity.target}) {
        *out << "{";
        for (long long value : *part) *out << value << " ";
        *out << "}";
    }
}

enum class After {
    OLD_FILE,       // kOld, byte for byte
    SAVED_FILE,     // kSaved, with the user's other lines kept
    UNTOUCHED,      // not a settings file, and still what it was
};

struct HostileCase {
    const char* what;
    // Puts the state in place; a reason to skip when the machine refuses.
    std::function<std::string(HostileFiles&, std::optional<LockHolder>&)> arrange;
    int16_t speedRead;  // 2, the default, where nothing can be read
    bool saved;
    After after;
};

void HostileFiles::RunCases(const std::vector<HostileCase>& cases)
{
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartAgain();
        std::optional<LockHolder> holder;
        const std::string refused = c.arrange(*this, holder);
        ASSERT_EQ(refused, "") << "the case could not be set up";
        const FileIdentity before = IdentityOf(settings());
        const Outcome outcome = ReadAndSaveInTime();
        ASSERT_TRUE(outcome.ended) << "no answer within " << BOUND_SECONDS << " s";
        EXPECT_EQ(outcome.speedRead, c.speedRead);
        EXPECT_EQ(outcome.saved, c.saved);
        switch (c.after) {
        case After::OLD_FILE:
            EXPECT_EQ(ReadFile(settings()), kOld);
            break;
        case After::SAVED_FILE: {
            const std::string text = ReadFile(settings());
            EXPECT_NE(text.find("SPEED=1"), std::string::npos) << text;
            EXPECT_NE(text.find("MOVING=3"), std::string::npos) << text;
            EXPECT_NE(text.find("[OTHER]\r\nkeep=this\r\n"), std::string::npos) << text;
            break;
        }
        case After::UNTOUCHED:
            EXPECT_EQ(IdentityOf(settings()), before) << "the thing at the path, or the one it leads to, was replaced";
            break;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(config()))
            EXPECT_EQ(entry.path().filename().string().rfind(".Wf_Aokiri.ini.new-", 0), std::string::npos)
                << "a temporary file is left: " << entry.path();
    }
}

HostileCase Plain(const char* what, bool saved = true)
{
    return {what,
            [](HostileFiles& t, std::optional<LockHolder>&) {
                WriteFile(t.settings(), kOld);
                return std::string();
            },
            4, saved, saved ? After::SAVED_FILE : After::OLD_FILE};
}

// What may lie at the settings file's path: only a plain file of a
// settings file's size is read or replaced, and nothing keeps either waiting.
TEST_F(HostileFiles, WhateverLiesAtThePathEndsInTimeAndLosesNothing)
{
    RunCases({
        Plain("an ordinary file"),
        {"a FIFO",
         [](HostileFiles& t, std::optional<LockHolder>&) {
             return mkfifo(t.settings().c_str(), 0644) == 0 ? "" : std::string("mkfifo: ") + std::strerror(errno);
         },
         2, false, After::UNTOUCHED},
        {"a link to a FIFO",
         [](HostileFiles& t, std::optional<LockHolder>&) {
             if (mkfifo((t.root_ / "fifo").c_str(), 0644) != 0) return std::string("mkfifo: ") + std::strerror(errno);
             fs::create_symlink(t.root_ / "fifo", t.settings());
             return std::string();
         },
         2, false, After::UNTOUCHED},
        {"a folder",
         [](HostileFiles& t, std::optional<LockHolder>&) {
             fs::create_directory(t.settings());
             return std::string();
         },
         2, false, After::UNTOUCHED},
        {"a sparse file of 1 GiB",
         [](HostileFiles& t, std::optional<LockHolder>&) {
             WriteFile(t.settings(), kOld);
             fs::resize_file(t.settings(), 1ull << 30);
             return std::string();
         },
         2, false, After::UNTOUCHED},
        {"a read-only file (0444)",
         [](HostileFiles& t, std::optional<LockHolder>&) {
             WriteFile(t.settings(), kOld);
             fs::permissions(t.settings(), fs::perms(0444));
             return std::string();
         },
         4, false, After::OLD_FILE},
        {"a writer killed between its write and its rename",
         [](HostileFiles& t, std::optional<LockHolder>&) {
             WriteFile(t.settings(), kOld);
             const fs::path left = t.config() / ".Wf_Aokiri.ini.new-Ab3dE9";
             WriteFile(left, "; the user's own notes\r\n[SPEED_SEC");
             const timespec twoMinutesAgo = {std::time(nullptr) - 120, 0}, times[2] = {twoMinutesAgo, twoMinutesAgo};
             return utimensat(AT_FDCWD, left.c_str(), times, 0) == 0 ? "" : std::string("utimensat: ") + std::strerror(errno);
         },
         4, true, After::SAVED_FILE},
        {"another save of the user's that never lets go of the mutex",
         [](HostileFiles& t, std::optional<LockHolder>& holder) {
             WriteFile(t.settings(), kOld);
             const int file = winsys::OpenLockFile("mutex-Wf_Aokiri settings");
             if (file < 0) return std::string("no lock file");
             close(file);
             holder.emplace(std::vector<fs::path>{t.lockFolder() / "lock-mutex-Wf_Aokiri settings"}, false);
             return holder->Holds() ? "" : holder->Answer();
         },
         4, true, After::SAVED_FILE},
        {"another save of the user's that never lets go of the folder",
         [](HostileFiles& t, std::optional<LockHolder>& holder) {
             WriteFile(t.settings(), kOld);
             const std::string name = FolderLockName(t.config());
             const int file = winsys::OpenLockFile(name.substr(std::strlen("lock-")));
             if (file < 0) return std::string("no lock file");
             close(file);
             holder.emplace(std::vector<fs::path>{t.lockFolder() / name}, false);
             return holder->Holds() ? "" : holder->Answer();
         },
         4, true, After::SAVED_FILE},
    });
}

// Locks that another user holds, or files of theirs where ours would be:
// none of them keeps a save of this user's waiting.
TEST_F(HostileFiles, AnotherUsersLocksHoldNoSaveUp)
{
    if (geteuid() != 0) GTEST_SKIP() << "making another user's files and locks needs root";
    RunCases({
        {"another user's folder where the locks would be, its lock files held",
         [](HostileFiles& t, std::optional<LockHolder>& holder) {
             WriteFile(t.settings(), kOld);
             const fs::path folder = t.lockFolder();
             const fs::path files[] = {folder / "lock-mutex-Wf_Aokiri settings", folder / FolderLockName(t.config())};
             if (!MakeAsNobody(folder, true) || !MakeAsNobody(files[0], false) || !MakeAsNobody(files[1], false))
                 return std::string("cannot make files of another user's");
             holder.emplace(std::vector<fs::path>(std::begin(files), std::end(files)), true);
             return holder->Holds() ? "" : holder->Answer();
         },
         4, true, After::SAVED_FILE},
        {"another user's lock file held where the mutex used to be",
         [](HostileFiles& t, std::optional<LockHolder>& holder) {
             WriteFile(t.settings(), kOld);
             const fs::path file = t.temporary() / ("aokiri-" + std::to_string(getuid()) + "-mutex-Wf_Aokiri settings");
             if (!MakeAsNobody(file, false)) return std::string("cannot make files of another user's");
             holder.emplace(std::vector<fs::path>{file}, true);
             return holder->Holds() ? "" : holder->Answer();
         },
         4, true, After::SAVED_FILE},
        {"another user holding flock() on the settings folder",
         [](HostileFiles& t, std::optional<LockHolder>& holder) {
             WriteFile(t.settings(), kOld);
             holder.emplace(std::vector<fs::path>{t.config()}, true);
             return holder->Holds() ? "" : holder->Answer();
         },
         4, true, After::SAVED_FILE},
    });
}

// The saver reads its four keys at start, one call each: a large file is
// read once for them, and a change made afterwards is read again.
TEST_F(HostileFiles, TheFourKeysComeFromOneReadOfTheFile)
{
    const std::string padding = "; " + std::string(500 * 1024, 'x') + "\r\n";
    WriteFile(settings(), padding + "[SPEED_SECTION]\r\nSPEED=4\r\n");
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};  // settled: 2001
    ASSERT_EQ(utimensat(AT_FDCWD, settings().c_str(), longAgo, 0), 0);

    const IoCounters before = ReadIo();
    ASSERT_TRUE(before.read) << "the kernel does not count this process's reads";
    EXPECT_EQ(ReadSaverSettings().speed, 4);
    const long long readBytes = ReadIo().rchar - before.rchar;
    EXPECT_GE(readBytes, static_cast<long long>(padding.size()));
    EXPECT_LT(readBytes, 2 * static_cast<long long>(padding.size())) << "the file was read more than once";

    // Rewritten in place, the same size: its time stamp is new.
    WriteFile(settings(), padding + "[SPEED_SECTION]\r\nSPEED=1\r\n");
    EXPECT_EQ(ReadSetting(SETTING_SPEED), 1);
    // Replaced by a rename, with the old time stamp: another file.
    WriteFile(config() / "new.ini", padding + "[SPEED_SECTION]\r\nSPEED=3\r\n");
    ASSERT_EQ(utimensat(AT_FDCWD, (config() / "new.ini").c_str(), longAgo, 0), 0);
    fs::rename(config() / "new.ini", settings());
    EXPECT_EQ(ReadSetting(SETTING_SPEED), 3);
}

// The private folder in the environments a saver meets: the runtime
// folder only where it is the user's own and closed to others, else the
// user's cache folder; in each, the locks and the daemon's options work.
TEST_F(HostileFiles, ThePrivateFolderIsOnlyEverTheUsersOwn)
{
    if (geteuid() != 0) GTEST_SKIP() << "making another user's folders needs root";
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::string databaseHome = user->pw_dir;
    // Each makes folders under the test's own and sets the environment.
    struct {
        const char* what;
        std::function<void(HostileFiles&)> arrange;
        std::function<fs::path(HostileFiles&)> folder;
    } cases[] = {
        {"the runtime folder of logind",
         [](HostileFiles& t) {
             MakeFolder(t.root_ / "run", 0700);
             t.Keep("XDG_RUNTIME_DIR", (t.root_ / "run").c_str());
         },
         [](HostileFiles& t) { return t.root_ / "run" / "aokiri"; }},
        {"XDG_RUNTIME_DIR set to a folder all may enter, as /tmp",
         [](HostileFiles& t) {
             MakeFolder(t.root_ / "shared", 01777);
             t.Keep("XDG_RUNTIME_DIR", (t.root_ / "shared").c_str());
         },
         [](HostileFiles& t) { return t.cache() / "aokiri"; }},
        {"another user's runtime folder, inherited through sudo -E",
         [](HostileFiles& t) {
             MakeFolder(t.root_ / "theirs", 0700, NOBODY);
             t.Keep("XDG_RUNTIME_DIR", (t.root_ / "theirs").c_str());
         },
         [](HostileFiles& t) { return t.cache() / "aokiri"; }},
        {"a relative runtime folder", [](HostileFiles& t) { t.Keep("XDG_RUNTIME_DIR", "run"); },
         [](HostileFiles& t) { return t.cache() / "aokiri"; }},
        {"no runtime folder", [](HostileFiles&) {}, [](HostileFiles& t) { return t.cache() / "aokiri"; }},
        {"another user's cache folder: the home's own",
         [](HostileFiles& t) {
             MakeFolder(t.root_ / "their-cache", 0755, NOBODY);
             MakeFolder(t.root_ / "home", 0755);
             t.Keep("XDG_CACHE_HOME", (t.root_ / "their-cache").c_str());
             t.Keep("HOME", (t.root_ / "home").c_str());
         },
         [](HostileFiles& t) { return t.root_ / "home" / ".cache" / "aokiri"; }},
        {"another user's home, inherited through sudo -E: the user database's",
         [](HostileFiles& t) {
             MakeFolder(t.root_ / "their-home", 0755, NOBODY);
             t.Keep("XDG_CACHE_HOME", nullptr);
             t.Keep("HOME", (t.root_ / "their-home").c_str());
         },
         [&](HostileFiles&) { return fs::path(databaseHome) / ".cache" / "aokiri"; }},
    };
    const std::optional<int16_t> none;
    const std::optional<int16_t> fast[4] = {4, none, none, none};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAgain();
        c.arrange(*this);
        const std::string folder = WinsysPrivateFolder();
        EXPECT_EQ(folder, c.folder(*this).string());
        const int lock = winsys::OpenLockFile("x");
        EXPECT_GE(lock, 0) << "no lock can be had";
        if (lock >= 0) close(lock);
        const std::string options = WriteDaemonSettings(folder, fast);
        EXPECT_EQ(fs::path(options).parent_path(), c.folder(*this)) << "the daemon's options were not kept";
    }
}

// Only a plain file of the user's own, in a folder nobody else may enter,
// is ever held as a lock.
TEST_F(HostileFiles, ALockFileIsOnlyAPlainFileOfTheUsersOwn)
{
    if (geteuid() != 0) GTEST_SKIP() << "making another user's file needs root";
    struct {
        const char* what;
        std::function<bool(HostileFiles&)> arrange;  // false: the machine refused
        bool usable;
    } cases[] = {
        {"nothing there yet", [](HostileFiles&) { return true; }, true},
        {"the folder open to others",
         [](HostileFiles& t) { return mkdir(t.lockFolder().c_str(), 0777) == 0 && chmod(t.lockFolder().c_str(), 0777) == 0; },
         false},
        {"a link in place of the folder",
         [](HostileFiles& t) { return symlink(t.config().c_str(), t.lockFolder().c_str()) == 0; }, false},
        {"a link in place of the file",
         [](HostileFiles& t) {
             return mkdir(t.lockFolder().c_str(), 0700) == 0 &&
                    symlink((t.root_ / "elsewhere").c_str(), (t.lockFolder() / "lock-x").c_str()) == 0;
         },
         false},
        {"a file with a second link",
         [](HostileFiles& t) {
             return mkdir(t.lockFolder().c_str(), 0700) == 0 && creat((t.lockFolder() / "lock-x").c_str(), 0600) >= 0 &&
                    link((t.lockFolder() / "lock-x").c_str(), (t.root_ / "second").c_str()) == 0;
         },
         false},
        {"a FIFO in place of the file",
         [](HostileFiles& t) {
             return mkdir(t.lockFolder().c_str(), 0700) == 0 && mkfifo((t.lockFolder() / "lock-x").c_str(), 0600) == 0;
         },
         false},
        {"another user's file",
         [](HostileFiles& t) { return mkdir(t.lockFolder().c_str(), 0700) == 0 && MakeAsNobody(t.lockFolder() / "lock-x", false); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAgain();
        ASSERT_TRUE(c.arrange(*this)) << "the case could not be set up: " << std::strerror(errno);
        const int file = winsys::OpenLockFile("x");
        EXPECT_EQ(file >= 0, c.usable);
        if (file >= 0) close(file);
    }
}

}  // namespace
