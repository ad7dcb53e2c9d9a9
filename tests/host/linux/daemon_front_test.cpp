// The X screen-saver daemons' command line on Linux: which words become
// which Windows switch, which settings they override, which command lines
// are left alone, and the settings file the options are handed over in.

#include "linux/daemon_front.h"
#include "linux/daemon_settings.h"
#include "platform.h"
#include "saver_settings.h"
#include "winsys/private_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The fake virtual root: a fixed window, and how often it was asked.
int rootLookups;
// Each call counts itself in rootLookups before answering 0x1A2. A row can therefore tell whether
// the virtual root was looked up, and how often.
unsigned long RootAt0x1A2() { return ++rootLookups, 0x1A2; }
// Counts the lookup and answers 0, a root with no window; the rows that use it expect -root to be
// refused.
unsigned long NoDisplay() { return ++rootLookups, 0; }

// What one translation gave, together with the number of lookups it cost.
struct Outcome {
    DaemonCommand command;
    int lookups;
};

// Takes the words by value so that the program name can be put in front without touching the
// caller's list. The words are then handed over as a count and a pointer array, the way main
// receives them.
Outcome Translate(std::vector<const char*> words, const char* screensaverWindow,
                  VirtualRootLookup lookup = RootAt0x1A2)
{
    words.insert(words.begin(), "aokiri");
    // Reset before each call, so the count covers this translation only.
    rootLookups = 0;
    DaemonCommand command =
        TranslateDaemonArguments(static_cast<int>(words.size()), words.data(), screensaverWindow, lookup);
    return {command, rootLookups};
}

// Lets a comparison tell an unset variable from an empty one.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

// Joins with one space between words and none at the ends. The expected lines begin with aokiri,
// so the translated arguments carry the program name first.
std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// Brackets each word so that empty words and blanks, as in "" and " -root", show up in a failing
// row's trace.
std::string Describe(const std::vector<const char*>& words, const char* screensaverWindow)
{
    std::string text = "aokiri";
    for (const char* word : words) text += std::string(" [") + word + "]";
    return text + (screensaverWindow ? std::string(" with XSCREENSAVER_WINDOW=[") + screensaverWindow + "]"
                                     : std::string(" without XSCREENSAVER_WINDOW"));
}

// From the rows: XSCREENSAVER_WINDOW is used when it is a whole decimal or 0x/0X number from 1 to
// 4294967295. Anything else, 0 and 4294967296 included, falls back to one virtual-root lookup.
TEST(DaemonFront, WindowOptionsBecomeThePreviewSwitch)
{
    struct {
        std::vector<const char*> words;
        const char* screensaverWindow;  // null: unset
        const char* arguments;          // the translated command line
        int lookups;                    // how often the virtual root was looked up
    } cases[] = {
        // -root: the daemon's window when the variable names one (0x3C00007 is 62914567)...
        {{"-root"}, "12345", "aokiri /p 12345", 0},
        {{"--root"}, "12345", "aokiri /p 12345", 0},
        {{"-root"}, "0x3c00007", "aokiri /p 62914567", 0},
        {{"-root"}, "0X3C00007", "aokiri /p 62914567", 0},
        {{"--root"}, "0x1f", "aokiri /p 31", 0},
        {{"-root"}, "4294967295", "aokiri /p 4294967295", 0},
        {{"-root"}, "0xFFFFFFFF", "aokiri /p 4294967295", 0},
        // ...else the virtual root (0x1A2 is 418), also when the variable is no window number.
        {{"-root"}, nullptr, "aokiri /p 418", 1},
        {{"--root"}, nullptr, "aokiri /p 418", 1},
        {{"-root"}, "", "aokiri /p 418", 1},
        {{"-root"}, "window", "aokiri /p 418", 1},
        {{"-root"}, "12ab", "aokiri /p 418", 1},
        {{"-root"}, "0x", "aokiri /p 418", 1},
        {{"-root"}, "0xG1", "aokiri /p 418", 1},
        {{"-root"}, "-5", "aokiri /p 418", 1},
        {{"-root"}, "+5", "aokiri /p 418", 1},
        {{"-root"}, " 5", "aokiri /p 418", 1},
        {{"-root"}, "5 ", "aokiri /p 418", 1},
        {{"-root"}, "0", "aokiri /p 418", 1},
        {{"-root"}, "0x0", "aokiri /p 418", 1},
        {{"-root"}, "4294967296", "aokiri /p 418", 1},
        {{"-root"}, "0x100000000", "aokiri /p 418", 1},
        // -window-id in every form; the daemon's variable does not matter then.
        {{"-window-id", "77"}, nullptr, "aokiri /p 77", 0},
        {{"--window-id", "77"}, "12345", "aokiri /p 77", 0},
        {{"-window-id", "0x4D"}, nullptr, "aokiri /p 77", 0},
        {{"--window-id", "0x4d"}, nullptr, "aokiri /p 77", 0},
        {{"-window-id=77"}, nullptr, "aokiri /p 77", 0},
        {{"--window-id=0X4d"}, nullptr, "aokiri /p 77", 0},
        {{"-window-id", "0xffffffff"}, nullptr, "aokiri /p 4294967295", 0},
        {{"-window-id", "007"}, nullptr, "aokiri /p 7", 0},
        // The last window option counts; the root is looked up only when it is the last.
        {{"-root", "-window-id", "5"}, nullptr, "aokiri /p 5", 0},
        {{"-window-id", "5", "-root"}, "9", "aokiri /p 9", 0},
        {{"-window-id", "5", "-root"}, nullptr, "aokiri /p 418", 1},
        {{"-window-id", "5", "--window-id=6"}, nullptr, "aokiri /p 6", 0},
        // Options without a window: full screen.
        {{"-speed", "fast"}, "12345", "aokiri /s", 0},
    };
    for (const auto& c : cases) {
        Outcome outcome = Translate(c.words, c.screensaverWindow);
        SCOPED_TRACE(Describe(c.words, c.screensaverWindow));
        // A failure here ends the whole test at the first row that is not translated, printing the
        // translator's reason.
        ASSERT_EQ(outcome.command.outcome, DAEMON_TRANSLATED) << outcome.command.problem;
        EXPECT_EQ(Joined(outcome.command.arguments), c.arguments);
        // Zero lookups where the variable or -window-id gave the window. The root is asked for
        // only when -root is the window option that counts and the variable gives no number.
        EXPECT_EQ(outcome.lookups, c.lookups);
    }
}

// Each option fills only its own one of the four settings. The others stay empty, so the user's
// values are kept for them.
TEST(DaemonFront, OptionsOverrideTheirSettingOnly)
{
    using S = std::optional<int16_t>;
    // An empty optional: no override for that setting.
    const S none;
    struct {
        std::vector<const char*> words;
        S speed, moving, sound, distance;
    } cases[] = {
        {{"-root"}, none, none, none, none},
        {{"-window-id", "3"}, none, none, none, none},
        {{"-root", "-speed", "fast"}, S(4), none, none, none},
        {{"-root", "-speed", "normal"}, S(2), none, none, none},
        {{"-root", "-speed", "slow"}, S(1), none, none, none},
        {{"-root", "--speed", "slow"}, S(1), none, none, none},
        {{"-root", "-speed=fast"}, S(4), none, none, none},
        {{"-root", "--speed=normal"}, S(2), none, none, none},
        {{"-root", "-direction", "0"}, none, S(0), none, none},
        {{"-root", "-direction", "1"}, none, S(1), none, none},
        {{"-root", "-direction", "2"}, none, S(2), none, none},
        {{"-root", "-direction", "3"}, none, S(3), none, none},
        {{"-root", "-direction", "4"}, none, S(4), none, none},
        {{"-root", "-direction", "5"}, none, S(5), none, none},
        {{"-root", "-direction", "6"}, none, S(6), none, none},
        {{"-root", "--direction=6"}, none, S(6), none, none},
        // SOUND is 0 when the falls are heard.
        {{"-root", "-sound", "on"}, none, none, S(0), none},
        {{"-root", "-sound", "off"}, none, none, S(1), none},
        {{"-root", "--sound=off"}, none, none, S(1), none},
        // DISTANCE is 1 for the far view.
        {{"-root", "-view", "far"}, none, none, none, S(1)},
        {{"-root", "-view", "near"}, none, none, none, S(0)},
        {{"-root", "-view=near"}, none, none, none, S(0)},
        {{"-speed", "slow", "-direction", "5", "-sound", "on", "-view", "near", "-root"}, S(1), S(5), S(0), S(0)},
        {{"-window-id", "9", "-view", "far", "-sound", "off"}, none, none, S(1), S(1)},
        // The last of repeated options counts.
        {{"-root", "-speed", "fast", "-speed", "slow"}, S(1), none, none, none},
        {{"-direction", "3", "--direction=4"}, none, S(4), none, none},
    };
    for (const auto& c : cases) {
        // Every row passes the variable as "100", so -root never needs a lookup in this test.
        Outcome outcome = Translate(c.words, "100");
        SCOPED_TRACE(Describe(c.words, "100"));
        ASSERT_EQ(outcome.command.outcome, DAEMON_TRANSLATED) << outcome.command.problem;
        // settings is indexed by the SETTING_ constants. The rows show -speed mapping fast, normal
        // and slow to 4, 2 and 1.
        EXPECT_EQ(outcome.command.settings[SETTING_SPEED], c.speed);
        EXPECT_EQ(outcome.command.settings[SETTING_MOVING], c.moving);
        EXPECT_EQ(outcome.command.settings[SETTING_SOUND], c.sound);
        EXPECT_EQ(outcome.command.settings[SETTING_DISTANCE], c.distance);
        // OverridesSettings is expected to be true exactly when at least one of the four is set,
        // so -root alone overrides nothing.
        EXPECT_EQ(OverridesSettings(outcome.command), c.speed || c.moving || c.sound || c.distance);
    }
}

// Rows that must be refused: each gives no arguments, a problem text, and the lookups it cost.
TEST(DaemonFront, RefusesWhatItCannotUse)
{
    struct {
        std::vector<const char*> words;
        VirtualRootLookup lookup;
        int lookups;
    } cases[] = {
        // Values that name no choice, or none at all.
        {{"-speed"}, RootAt0x1A2, 0},
        {{"-speed="}, RootAt0x1A2, 0},
        {{"-speed", "Fast"}, RootAt0x1A2, 0},
        {{"-speed", "4"}, RootAt0x1A2, 0},
        {{"-speed", "very-slow"}, RootAt0x1A2, 0},
        {{"-direction", "7"}, RootAt0x1A2, 0},
        {{"-direction", "-1"}, RootAt0x1A2, 0},
        {{"-direction", "05"}, RootAt0x1A2, 0},
        {{"-direction", "left"}, RootAt0x1A2, 0},
        {{"-direction"}, RootAt0x1A2, 0},
        {{"-sound", "yes"}, RootAt0x1A2, 0},
        {{"-sound", "1"}, RootAt0x1A2, 0},
        {{"-view", "middle"}, RootAt0x1A2, 0},
        {{"-root", "-view"}, RootAt0x1A2, 0},
        // Window numbers that are none.
        {{"-window-id"}, RootAt0x1A2, 0},
        {{"-window-id="}, RootAt0x1A2, 0},
        {{"-window-id", "abc"}, RootAt0x1A2, 0},
        {{"-window-id", "0"}, RootAt0x1A2, 0},
        {{"-window-id", "0x"}, RootAt0x1A2, 0},
        {{"-window-id", "-3"}, RootAt0x1A2, 0},
        {{"-window-id", "12 "}, RootAt0x1A2, 0},
        {{"-window-id", "4294967296"}, RootAt0x1A2, 0},
        {{"--window-id=0x1x"}, RootAt0x1A2, 0},
        // Words that are not the daemons' after the first, and -root with a value.
        {{"-root", "/s"}, RootAt0x1A2, 0},
        {{"-root", "-s"}, RootAt0x1A2, 0},
        {{"-root", "-fps"}, RootAt0x1A2, 0},
        {{"-root", "12"}, RootAt0x1A2, 0},
        {{"-root", "---root"}, RootAt0x1A2, 0},
        {{"-root=1"}, RootAt0x1A2, 0},
        {{"-speed", "fast", "/p", "5"}, RootAt0x1A2, 0},
        // -root with nowhere to draw.
        {{"-root"}, NoDisplay, 1},
        {{"-root", "-speed", "fast"}, NoDisplay, 1},
    };
    // The variable is unset here, so a -root that gets as far as the lookup asks the row's
    // function.
    for (const auto& c : cases) {
        Outcome outcome = Translate(c.words, nullptr, c.lookup);
        SCOPED_TRACE(Describe(c.words, nullptr));
        // A refusal comes with a reason and an empty argument list.
        EXPECT_EQ(outcome.command.outcome, DAEMON_REFUSED);
        EXPECT_FALSE(outcome.command.problem.empty());
        EXPECT_TRUE(outcome.command.arguments.empty());
        // Only the NoDisplay rows count a lookup. The row "-root", "-view" is refused with none,
        // so a bad word after -root is refused before the root is asked for. The row "-root",
        // "-speed", "fast" is refused only after the lookup answers 0.
        EXPECT_EQ(outcome.lookups, c.lookups);
    }
}

// Command lines whose first word is not one of the daemons' options come back untouched.
TEST(DaemonFront, LeavesOtherCommandLinesAsTheyAre)
{
    // The Windows switches, and whatever else does not begin with an
    // option of the daemons: the saver reads these itself, as on Windows.
    const std::vector<std::vector<const char*>> cases = {
        {},
        {"/s"},
        {"-s"},
        {"/S"},
        {"/p", "1234"},
        {"-p", "1234"},
        {"/p1234"},
        {"/l", "1234"},
        {"/c"},
        {"/c:1234"},
        {"-c:1234"},
        {"/a", "99"},
        {"/s", "-root"},
        {"/p", "1234", "-speed", "fast"},
        {"/root"},
        {"-Root"},
        {"root"},
        {"--s"},
        {"-speedy"},
        {"-"},
        {"--"},
        {""},
        {" -root"},
        {"/c", "-window-id", "5"},
    };
    for (const auto& words : cases) {
        Outcome outcome = Translate(words, "12345");
        SCOPED_TRACE(Describe(words, "12345"));
        // Not asked means no arguments, no overrides and no lookup, even where -root or -window-id
        // follow a Windows switch.
        EXPECT_EQ(outcome.command.outcome, DAEMON_NOT_ASKED);
        EXPECT_TRUE(outcome.command.arguments.empty());
        EXPECT_FALSE(OverridesSettings(outcome.command));
        EXPECT_EQ(outcome.lookups, 0);
    }
}

// An environment variable set for a test's time.
class ScopedVariable {
public:
    // Saves any value already set, then sets the new one, overwriting it.
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        const char* previous = std::getenv(name);
        if (previous) saved_ = previous;
        setenv(name, value, 1);
    }
    // Puts the saved value back, or unsets the variable when there was none before.
    ~ScopedVariable() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }
    // Copying is disabled, so the restore runs once.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Holds the caller's pointer rather than a copy, so the name must outlive this object, as a
    // string literal does.
    const char* name_;
    std::optional<std::string> saved_;
};

// The settings file the options are handed over in: a user's folder named
// by AOKIRI_CONFIG_DIR and a private base folder, both fresh per test.
class DaemonSettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        // Named by process id and test name, so concurrent runs and different tests each get their
        // own folder.
        root_ = fs::temp_directory_path() /
                ("aokiri-daemon-" + std::to_string(getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything a previous run left under the same name.
        fs::remove_all(root_);
        fs::create_directories(root_ / "user");
        // The old value is kept so that TearDown can restore it. AOKIRI_CONFIG_DIR then names the
        // user folder for every read the test makes.
        const char* previous = std::getenv("AOKIRI_CONFIG_DIR");
        saved_ = previous ? std::optional<std::string>(previous) : std::nullopt;
        setenv("AOKIRI_CONFIG_DIR", (root_ / "user").c_str(), 1);
    }

    void TearDown() override
    {
        if (saved_) setenv("AOKIRI_CONFIG_DIR", saved_->c_str(), 1);
        else unsetenv("AOKIRI_CONFIG_DIR");
        // Gives the owner full rights on the test folder again before the tree is removed.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root_);
    }

    void WriteUserFile(const std::string& text)
    {
        // Binary mode, so the \r\n line ends reach the file exactly as written.
        std::ofstream(root_ / "user" / SETTINGS_FILE, std::ios::binary) << text;
    }

    // Empty when there is no user file.
    std::string UserFile() const { return ReadFile(root_ / "user" / SETTINGS_FILE); }

    static std::string ReadFile(const fs::path& path)
    {
        // Binary mode, so the bytes compare as written; a file that cannot be opened yields an
        // empty string.
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // The four values as the saver reads them from a folder.
    static std::vector<int> SettingsIn(const std::string& folder)
    {
        // Points AOKIRI_CONFIG_DIR at the folder only for the read, then sets it back. SetUp has
        // always set it, so the value put back is the user folder.
        const char* previous = std::getenv("AOKIRI_CONFIG_DIR");
        std::string saved = previous ? previous : "";
        setenv("AOKIRI_CONFIG_DIR", folder.c_str(), 1);
        SaverSettings settings = ReadSaverSettings();
        setenv("AOKIRI_CONFIG_DIR", saved.c_str(), 1);
        // In the same order as the overrides array, so callers index the result with the SETTING_
        // constants.
        return {settings.speed, settings.moveMode, settings.soundOff, settings.distance};
    }

    // Sorted, so listings compare the same whatever order the directory returns.
    std::vector<std::string> EntriesOf(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;

private:
    std::optional<std::string> saved_;
};

// The written folder holds the user's values with the options laid over them. The user's file and
// the variable are left as they were.
TEST_F(DaemonSettingsFile, KeepsTheUsersValuesUnderTheOptions)
{
    const std::optional<int16_t> none;
    struct {
        const char* name;
        std::string userFile;  // empty: no file
        std::optional<int16_t> speed, moving, sound, distance;
        std::vector<int> expected;  // SPEED, MOVING, SOUND, DISTANCE as the saver reads them
    } cases[] = {
        {"no user file: the defaults under the option", "", 4, none, none, none, {4, 0, 1, 1}},
        {"the user's values where no option is given",
         "[SPEED_SECTION]\r\nSPEED=1\r\n[MOVING_SECTION]\r\nMOVING=5\r\n[SOUND_SECTION]\r\nSOUND=0\r\n"
         "[DISTANCE_SECTION]\r\nDISTANCE=0\r\n",
         none, none, none, 1, {1, 5, 0, 1}},
        {"every value from the options",
         "[SPEED_SECTION]\r\nSPEED=1\r\n[MOVING_SECTION]\r\nMOVING=5\r\n[SOUND_SECTION]\r\nSOUND=0\r\n"
         "[DISTANCE_SECTION]\r\nDISTANCE=0\r\n",
         4, 3, 1, 1, {4, 3, 1, 1}},
        {"direction 2, which the dialog has no button for, stays",
         "[MOVING_SECTION]\r\nMOVING=2\r\n", 2, none, 0, none, {2, 2, 0, 1}},
        {"values the saver reads from untidy text stay as the saver reads them",
         "[speed_section]\nspeed = 12abc\n[MOVING_SECTION]\nMOVING=-1\n", none, none, none, 0, {12, -1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from its own user file, or from none.
        fs::remove(root_ / "user" / SETTINGS_FILE);
        if (!c.userFile.empty()) WriteUserFile(c.userFile);
        const std::string before = UserFile();
        // Same order as the saver's four values: speed, moving, sound, distance.
        const std::optional<int16_t> overrides[4] = {c.speed, c.moving, c.sound, c.distance};

        // Returns the folder the saver should read, or an empty string when the write is refused.
        const std::string folder = WriteDaemonSettings((root_ / "base").string(), overrides);

        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(fs::path(folder).parent_path(), root_ / "base");
        EXPECT_EQ(SettingsIn(folder), c.expected);
        // Every key without an option must read as it does from the user's folder. In the
        // direction-2 row, only speed and sound are given, so MOVING=2 comes through unchanged.
        for (int key = 0; key < 4; ++key) {
            if (!overrides[key]) {
                EXPECT_EQ(SettingsIn(folder)[key], SettingsIn((root_ / "user").string())[key]) << key;
            }
        }
        // Writing leaves the user's file and the variable as they were, and the folder holds only
        // the settings file, with no staging leftovers.
        EXPECT_EQ(UserFile(), before);
        EXPECT_EQ(Environment("AOKIRI_CONFIG_DIR"), (root_ / "user").string());
        EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{SETTINGS_FILE});
    }
}

// The same values give the same folder back and other values give a new one. Every one of these
// folders, and the base, is owner-only.
TEST_F(DaemonSettingsFile, KeepsOneFolderPerSetOfValuesClosedToOthers)
{
    const std::optional<int16_t> none;
    const std::optional<int16_t> fast[4] = {4, none, none, none};
    const std::optional<int16_t> slow[4] = {1, none, none, none};
    const std::string base = (root_ / "base").string();

    const std::string first = WriteDaemonSettings(base, fast);
    const std::string second = WriteDaemonSettings(base, slow);
    const std::string again = WriteDaemonSettings(base, fast);

    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(again, first);
    EXPECT_EQ(SettingsIn(first)[SETTING_SPEED], 4);
    EXPECT_EQ(SettingsIn(second)[SETTING_SPEED], 1);
    // Two folders and nothing left of the writing.
    EXPECT_EQ(EntriesOf(base).size(), 2u);
    // lstat does not follow links, so a link standing in place of a folder would show its own
    // mode.
    for (const std::string& folder : {base, first, second}) {
        struct stat info;
        ASSERT_EQ(lstat(folder.c_str(), &info), 0) << folder;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
}

// The daemons kill savers, sometimes while one writes its settings: the
// next writer removes what a killed one left, a minute on, whole, and
// nothing of a writer that may still run.
TEST_F(DaemonSettingsFile, RemovesWhatAKilledWriterLeft)
{
    const std::optional<int16_t> none;
    const std::optional<int16_t> fast[4] = {4, none, none, none};
    const fs::path base = root_ / "base";
    ASSERT_FALSE(WriteDaemonSettings(base.string(), fast).empty());
    // Two staging folders of the kind other writers leave. Each holds a complete settings file and
    // a half-written temporary one.
    const std::string killed = ".new-otherhost-123-Ab3dE9", running = ".new-otherhost-124-Xy7zQ2";
    for (const std::string& staging : {killed, running}) {
        fs::create_directory(base / staging);
        std::ofstream(base / staging / SETTINGS_FILE) << "[SPEED_SECTION]\r\nSPEED=4\r\n";
        std::ofstream(base / staging / ".Wf_Aokiri.ini.new-Qw8rT1") << "[SPEED_SECTION]\r\nSPE";
    }
    // Sets both the access and the modification time two minutes back, past the minute after which
    // a writer counts as killed. The running one keeps the current time.
    const timespec twoMinutesAgo = {std::time(nullptr) - 120, 0}, times[2] = {twoMinutesAgo, twoMinutesAgo};
    ASSERT_EQ(utimensat(AT_FDCWD, (base / killed).c_str(), times, 0), 0);

    // The next write must remove the old staging folder whole and leave the fresh one in place.
    ASSERT_FALSE(WriteDaemonSettings(base.string(), fast).empty());
    EXPECT_FALSE(fs::exists(base / killed)) << "the killed writer's folder is left";
    EXPECT_TRUE(fs::exists(base / running / SETTINGS_FILE)) << "a running writer's folder was removed";
}

// Every blank, cycle and preview of a daemon is a run with options: runs
// after the first leave the private folder as they found it.
TEST_F(DaemonSettingsFile, ManyRunsLeaveThePrivateFolderAsTheyFoundIt)
{
    // An owner-only runtime folder. WinsysPrivateFolder takes its base from XDG_RUNTIME_DIR, as
    // the expected path, aokiri under it, shows.
    fs::create_directory(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all);
    const ScopedVariable runtime("XDG_RUNTIME_DIR", (root_ / "run").c_str());
    auto everything = [&] {
        std::vector<std::string> paths;
        // Every path under the runtime folder, sorted, for a before-and-after comparison.
        for (const auto& entry : fs::recursive_directory_iterator(root_ / "run")) paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    const std::optional<int16_t> none;
    const std::optional<int16_t> fast[4] = {4, none, none, none};
    const std::string base = WinsysPrivateFolder();
    ASSERT_EQ(base, (root_ / "run" / "aokiri").string());

    // The first run makes the base and one settings folder; only what changes after it is checked.
    ASSERT_FALSE(WriteDaemonSettings(base, fast).empty());
    const std::vector<std::string> afterOne = everything();
    // Other files are made between runs, as on a live system, so that a run's
    // staging folder seldom gets the last one's inode number back.
    fs::create_directory(root_ / "others");
    // Twenty more runs with the same values must reuse that folder and leave nothing else behind.
    for (int run = 0; run < 20; ++run) {
        ASSERT_FALSE(WriteDaemonSettings(base, fast).empty()) << run;
        std::ofstream(root_ / "others" / std::to_string(run)) << run;
    }
    EXPECT_EQ(everything(), afterOne);
}

// Each case builds a base that is not a plain owner-only folder; every one must be refused without
// touching the variable.
TEST_F(DaemonSettingsFile, RefusesABaseFolderOthersCouldEnter)
{
    const std::optional<int16_t> none;
    const std::optional<int16_t> fast[4] = {4, none, none, none};
    // Each makes something under the test's folder and names the base folder to use.
    struct {
        const char* name;
        fs::path (*make)(const fs::path& root);
    } cases[] = {
        {"open to everyone",
         [](const fs::path& root) {
             fs::create_directory(root / "open");
             // fs::perms::all is 0777: read, write and enter for everyone.
             fs::permissions(root / "open", fs::perms::all);
             return root / "open";
         }},
        {"a link to a private folder",
         [](const fs::path& root) {
             fs::create_directory(root / "target");
             fs::permissions(root / "target", fs::perms::owner_all);
             // The link leads to an owner-only folder and must be refused all the same.
             fs::create_directory_symlink(root / "target", root / "link");
             return root / "link";
         }},
        {"a file",
         [](const fs::path& root) {
             std::ofstream(root / "plain") << "x";
             return root / "plain";
         }},
        {"under a file",
         [](const fs::path& root) {
             // The base would have to be made inside a plain file.
             std::ofstream(root / "parent") << "x";
             return root / "parent" / "base";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path base = c.make(root_);

        // A refusal is an empty folder name.
        EXPECT_EQ(WriteDaemonSettings(base.string(), fast), "");
        // Even when refused, the variable must still name the user folder.
        EXPECT_EQ(Environment("AOKIRI_CONFIG_DIR"), (root_ / "user").string());
    }
}

}  // namespace
