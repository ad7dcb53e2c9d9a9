// The settings file and its locks on a machine shared with other users:
// whatever lies at the file's path, and whatever another user holds, a read
// and a save end within their bound, and the file afterwards is the old one
// whole or the new one whole. Another user is simulated as root does it
// (setresuid to nobody); where the machine refuses, those cases skip.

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
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <functional>
#include <iterator>
#include <optional>
#include <poll.h>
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
        Keep("AOKIRI_CONFIG_DIR", config().c_str());
        Keep("TMPDIR", temporary().c_str());
        Keep("XDG_RUNTIME_DIR", nullptr);  // as under su, ssh or startx: the locks live under TMPDIR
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
    fs::path settings() const { return config() / SETTINGS_FILE; }

    // Where another user could get in first: the folder that this user's
    // locks would live in.
    fs::path lockFolder() const { return temporary() / ("aokiri-" + std::to_string(getuid())); }

    fs::path root_;

    // Each case from a fresh start: the tests run their tables in one go.
    void StartAgain()
    {
        TearDown();
        kept_.clear();
        SetUp();
    }

    void RunCases(const std::vector<struct HostileCase>& cases);

private:
    void Keep(const char* name, const char* value)
    {
        const char* before = std::getenv(name);
        kept_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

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
        const fs::file_status before = fs::symlink_status(settings());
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
            EXPECT_EQ(fs::symlink_status(settings()).type(), before.type());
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
        {"a link to /dev/zero",
         [](HostileFiles& t, std::optional<LockHolder>&) {
             fs::create_symlink("/dev/zero", t.settings());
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
             WriteFile(t.config() / ".Wf_Aokiri.ini.new-Ab3dE9", "; the user's own notes\r\n[SPEED_SEC");
             return std::string();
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
         4, false, After::OLD_FILE},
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

TEST(PrivateFolder, IsTheRuntimeFolderElseTheTemporaryFolderWithTheUsersNumber)
{
    struct {
        const char* runtimeDir;
        const char* tempDir;
        unsigned uid;
        const char* folder;
    } cases[] = {
        {"/run/user/1000", "/var/tmp", 1000, "/run/user/1000/aokiri"},
        {"/run/user/1000", nullptr, 1000, "/run/user/1000/aokiri"},
        {nullptr, "/var/tmp", 1000, "/var/tmp/aokiri-1000"},
        {"", "/var/tmp", 1000, "/var/tmp/aokiri-1000"},
        {"run/user/1000", "/var/tmp", 1000, "/var/tmp/aokiri-1000"},
        {nullptr, nullptr, 7, "/tmp/aokiri-7"},
        {nullptr, "", 7, "/tmp/aokiri-7"},
        {nullptr, "tmp", 0, "/tmp/aokiri-0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WinsysPrivateFolderPath(c.runtimeDir, c.tempDir, c.uid), c.folder)
            << (c.runtimeDir ? c.runtimeDir : "(unset)") << ", " << (c.tempDir ? c.tempDir : "(unset)");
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
