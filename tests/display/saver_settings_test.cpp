// The settings file read and written through the platform's profile calls:
// Windows (under Wine) and the Linux layer must agree on every case.

#include "platform.h"
#include "saver_settings.h"
#include "support/settings_file.h"
#include "support/import_hook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace std::string_literals;

namespace {

// Fixture that leaves no settings file before and after each test, so every test starts from the
// defaults and leaves none behind for the next.
class SettingsFile : public testing::Test {
protected:
    void SetUp() override { RemoveSettingsFile(); }
    void TearDown() override { RemoveSettingsFile(); }
};

// Compares the four fields one by one with EXPECT rather than ASSERT, so one failed read reports
// every field that differs.
void ExpectSettings(const SaverSettings& actual, const SaverSettings& expected)
{
    EXPECT_EQ(actual.speed, expected.speed);
    EXPECT_EQ(actual.moveMode, expected.moveMode);
    EXPECT_EQ(actual.soundOff, expected.soundOff);
    EXPECT_EQ(actual.distance, expected.distance);
}

TEST_F(SettingsFile, MissingFileGivesTheDefaults)
{
    // With no file, each field takes its default: speed 2, moving mode 0, sound off 1, distance 1.
    ExpectSettings(ReadSaverSettings(), SaverSettings{2, 0, 1, 1});
    // A read that failed to find the file must leave the disk as it was, since later tests rely on
    // a missing file giving the defaults.
    EXPECT_FALSE(std::filesystem::exists(SettingsFilePath())) << "reading must not create the file";
}

TEST_F(SettingsFile, MissingSectionOrKeyGivesThatKeysDefault)
{
    // In the first case the moving section exists but holds only OTHER, so moveMode still falls
    // back to its default 0 while speed reads 4.
    struct {
        const char* file;
        SaverSettings settings;
    } cases[] = {
        {"[SPEED_SECTION]\nSPEED=4\n[MOVING_SECTION]\nOTHER=3\n", {4, 0, 1, 1}},
        // Sound and view apart: each field takes its own key.
        {"[SOUND_SECTION]\nSOUND=0\n", {2, 0, 0, 1}},
    };
    // Each case expects only its own contents, so it relies on WriteSettingsFile replacing the
    // previous case's file; SCOPED_TRACE puts the file text into any failure message.
    for (const auto& c : cases) {
        WriteSettingsFile(c.file);
        SCOPED_TRACE(c.file);
        ExpectSettings(ReadSaverSettings(), c.settings);
    }
}

// The file is a std::string rather than a C string so that embedded NUL bytes (the "s" literal
// below) and values built by concatenation keep their full length.
struct ReadCase {
    const char* name;
    std::string file;
    int16_t speed;
};

// Prints only the case name, which keeps the 100000-byte and garbage files out of gtest's failure
// output.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// Inherits SettingsFile so each parameter runs with a fresh file.
class ReadSpeed : public SettingsFile, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadSpeed, AsWindowsReadsIt)
{
    WriteSettingsFile(GetParam().file);
    // The expected values follow one pattern: 2 is the speed default, given whenever the key or
    // its value is not found or is empty, while 0 means a value was found but no digits could be
    // read from it.
    EXPECT_EQ(ReadSetting(SETTING_SPEED), GetParam().speed);
}

// A fixed byte sequence, the same on every run, so both platforms see identical garbage.
const std::string kGarbage = [] {
    std::string bytes;
    for (int i = 0; i < 4096; ++i) {
        // Bytes from 0xEF up are replaced as well, so the garbage can never start with the first
        // byte of a UTF-8 byte-order mark.
        unsigned char byte = static_cast<unsigned char>((i * 167 + 13) % 256);
        // Keep line ends, brackets and '=' out so that the garbage cannot
        // form a line of its own; a leading byte-order mark is avoided too.
        if (byte == '\n' || byte == '\r' || byte == '[' || byte == ']' || byte == '=' || byte >= 0xEF) byte = 'x';
        bytes += static_cast<char>(byte);
    }
    return bytes;
}();

// The name generator uses each case's name, so names must be unique and usable as gtest
// identifiers. Worked wraps: 65540 - 65536 = 4; 32768 as a signed 16-bit value is -32768;
// 99999999999 taken modulo 2^32 is 1215752191, whose low 16 bits are 59391, or -6145 signed. The
// length cases show the cut: 29 characters give 123, while 30 lose the last digit and give 12.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadSpeed,
    testing::Values(
        ReadCase{"plain", "[SPEED_SECTION]\nSPEED=4\n", 4},
        ReadCase{"crlf", "[SPEED_SECTION]\r\nSPEED=1\r\n", 1},
        ReadCase{"noFinalNewline", "[SPEED_SECTION]\nSPEED=4", 4},
        ReadCase{"blanksAroundEquals", "[SPEED_SECTION]\n  SPEED  =  4  \n", 4},
        ReadCase{"otherLetterCase", "[speed_section]\nspeed=4\n", 4},
        ReadCase{"utf8ByteOrderMark", "\xEF\xBB\xBF[SPEED_SECTION]\nSPEED=4\n", 4},
        // Tab, carriage return and Control-Z are blanks around a name; a
        // backspace is not, and a NUL byte ends the name.
        ReadCase{"tabBeforeKey", "[SPEED_SECTION]\n\tSPEED=4\n", 4},
        ReadCase{"carriageReturnBeforeKey", "[SPEED_SECTION]\n\rSPEED=4\n", 4},
        ReadCase{"controlZBeforeKey", "[SPEED_SECTION]\n\x1ASPEED=4\n", 4},
        ReadCase{"backspaceBeforeKey", "[SPEED_SECTION]\n\bSPEED=4\n", 2},
        ReadCase{"nulEndsTheKey", "[SPEED_SECTION]\nSPEED\0x=4\n"s, 4},
        ReadCase{"blanksBeforeSection", "  [SPEED_SECTION]\nSPEED=4\n", 4},
        ReadCase{"blanksInsideTheBrackets", "[ SPEED_SECTION\t]\nSPEED=4\n", 4},
        ReadCase{"sectionNameRunsToTheLastBracket", "[SPEED_SECTION]x]\nSPEED=4\n", 2},
        ReadCase{"valueHoldsEquals", "[SPEED_SECTION]\nSPEED=4=5\n", 4},
        ReadCase{"blankValue", "[SPEED_SECTION]\nSPEED=   \n", 2},
        ReadCase{"negative", "[SPEED_SECTION]\nSPEED=-3\n", -3},
        ReadCase{"plusSign", "[SPEED_SECTION]\nSPEED=+5\n", 5},
        ReadCase{"twoSigns", "[SPEED_SECTION]\nSPEED=--4\n", 0},
        ReadCase{"blankAfterSign", "[SPEED_SECTION]\nSPEED=- 4\n", 0},
        ReadCase{"bangBeforeDigits", "[SPEED_SECTION]\nSPEED=!4\n", 0},
        ReadCase{"highByteBeforeDigits", "[SPEED_SECTION]\nSPEED=\xE9" "4\n", 0},
        ReadCase{"digitsThenBlank", "[SPEED_SECTION]\nSPEED=4 5\n", 4},
        ReadCase{"low16BitsOf65540", "[SPEED_SECTION]\nSPEED=65540\n", 4},
        ReadCase{"low16BitsSigned", "[SPEED_SECTION]\nSPEED=32768\n", -32768},
        ReadCase{"beyond32BitsWraps", "[SPEED_SECTION]\nSPEED=99999999999\n", -6145},
        ReadCase{"twoTo32MinusOne", "[SPEED_SECTION]\nSPEED=4294967295\n", -1},
        ReadCase{"twoTo32", "[SPEED_SECTION]\nSPEED=4294967296\n", 0},
        ReadCase{"low16BitsOfANegative", "[SPEED_SECTION]\nSPEED=-32769\n", 32767},
        // Lower-case prefixes only; a digit at or past the base ends the number.
        ReadCase{"hexPrefix", "[SPEED_SECTION]\nSPEED=0x10\n", 16},
        ReadCase{"hexLettersInEitherCase", "[SPEED_SECTION]\nSPEED=0xAa\n", 170},
        ReadCase{"negativeHex", "[SPEED_SECTION]\nSPEED=-0x10\n", -16},
        ReadCase{"binaryPrefix", "[SPEED_SECTION]\nSPEED=0b101\n", 5},
        ReadCase{"binaryStopsAtTwo", "[SPEED_SECTION]\nSPEED=0b12\n", 1},
        ReadCase{"octalPrefix", "[SPEED_SECTION]\nSPEED=0o17\n", 15},
        ReadCase{"upperCasePrefixIsNoPrefix", "[SPEED_SECTION]\nSPEED=0X10\n", 0},
        // The bytes just past '9' and just before 'A' and 'a' are no digits.
        ReadCase{"hexDigitThenColon", "[SPEED_SECTION]\nSPEED=0x1:\n", 1},
        ReadCase{"digitThenAt", "[SPEED_SECTION]\nSPEED=1@\n", 1},
        ReadCase{"digitThenBackquote", "[SPEED_SECTION]\nSPEED=1`\n", 1},
        ReadCase{"digitsThenText", "[SPEED_SECTION]\nSPEED=12abc\n", 12},
        ReadCase{"notANumber", "[SPEED_SECTION]\nSPEED=fast\n", 0},
        ReadCase{"quoted", "[SPEED_SECTION]\nSPEED=\"4\"\n", 4},
        ReadCase{"singleQuoted", "[SPEED_SECTION]\nSPEED='4'\n", 4},
        ReadCase{"oneQuote", "[SPEED_SECTION]\nSPEED=\"\n", 0},
        ReadCase{"emptyQuotes", "[SPEED_SECTION]\nSPEED=\"\"\n", 2},
        ReadCase{"mismatchedQuotes", "[SPEED_SECTION]\nSPEED=\"4'\n", 0},
        ReadCase{"blankInsideQuotes", "[SPEED_SECTION]\nSPEED=\" 4\"\n", 4},
        ReadCase{"blanksAroundQuotes", "[SPEED_SECTION]\nSPEED=  \"4\"  \n", 4},
        ReadCase{"emptyValue", "[SPEED_SECTION]\nSPEED=\n", 2},
        ReadCase{"lineWithoutEquals", "[SPEED_SECTION]\nSPEED\n", 2},
        ReadCase{"firstOfRepeatedKeys", "[SPEED_SECTION]\nSPEED=4\nSPEED=1\n", 4},
        ReadCase{"onlyFirstOfRepeatedSections", "[SPEED_SECTION]\nX=1\n[SPEED_SECTION]\nSPEED=4\n", 2},
        ReadCase{"keyOutsideAnySection", "SPEED=4\n[SPEED_SECTION]\n", 2},
        ReadCase{"keyInAnotherSection", "[MOVING_SECTION]\nSPEED=4\n", 2},
        ReadCase{"sectionWithoutClosingBracket", "[SPEED_SECTION\nSPEED=4\n", 2},
        ReadCase{"longValueIsCutAt29Characters", "[SPEED_SECTION]\nSPEED=" + std::string(100000, '7') + "\n", 7281},
        ReadCase{"value29Characters", "[SPEED_SECTION]\nSPEED=" + std::string(26, '0') + "123\n", 123},
        ReadCase{"value30Characters", "[SPEED_SECTION]\nSPEED=" + std::string(27, '0') + "123\n", 12},
        // Inside quotes the closing quote takes a place in the 30 as well.
        ReadCase{"quoted28Characters", "[SPEED_SECTION]\nSPEED=\"" + std::string(25, '0') + "123\"\n", 123},
        ReadCase{"quoted29Characters", "[SPEED_SECTION]\nSPEED=\"" + std::string(26, '0') + "123\"\n", 12},
        ReadCase{"quoted30Characters", "[SPEED_SECTION]\nSPEED=\"" + std::string(27, '0') + "123\"\n", 12},
        ReadCase{"longLineBefore", "X=" + std::string(100000, 'a') + "\n[SPEED_SECTION]\nSPEED=4\n", 4},
        ReadCase{"binaryGarbageBefore", kGarbage + "\n[SPEED_SECTION]\nSPEED=4\n", 4},
        ReadCase{"onlyBinaryGarbage", kGarbage, 2}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Nothing before the '=' is a name of its own, which an empty key asks for.
TEST_F(SettingsFile, AnEmptyKeyReadsALineWithNothingBeforeTheEquals)
{
    // The SPEED line comes first so that a plain read of SPEED would still succeed; the "=5" line
    // is only reached by asking for the empty key.
    WriteSettingsFile("[SPEED_SECTION]\nSPEED=4\n=5\n");
    // Calls the profile function directly because GetPrivateProfileIntA returns an unsigned UINT,
    // hence the 5u.
    EXPECT_EQ(GetPrivateProfileIntA("SPEED_SECTION", "", 2, SETTINGS_FILE), 5u);
}

TEST_F(SettingsFile, DialogOrderWritesCreateOneSectionPerKeyInThatOrder)
{
    // Each case lists the exact lines expected, so the test checks the order of sections and keys
    // as well as their values.
    struct {
        SaverSettings settings;
        std::vector<std::string> lines;
    } cases[] = {
        {{4, 5, 0, 0},
         {"[SPEED_SECTION]", "SPEED=4", "[MOVING_SECTION]", "MOVING=5", "[SOUND_SECTION]", "SOUND=0",
          "[DISTANCE_SECTION]", "DISTANCE=0"}},
        // Silent and near: sound and view must not trade places.
        {{1, 6, 1, 0},
         {"[SPEED_SECTION]", "SPEED=1", "[MOVING_SECTION]", "MOVING=6", "[SOUND_SECTION]", "SOUND=1",
          "[DISTANCE_SECTION]", "DISTANCE=0"}},
    };
    for (const auto& c : cases) {
        // The fixture clears the file only once per test, so each case removes it here to start
        // from an empty file.
        RemoveSettingsFile();
        // ASSERT rather than EXPECT, because checking the lines of a failed write would only add
        // noise.
        ASSERT_TRUE(WriteSaverSettings(c.settings));
        EXPECT_EQ(SettingsFileLines(), c.lines);
        ExpectSettings(ReadSaverSettings(), c.settings);
    }
}

TEST_F(SettingsFile, ValuesRoundTripAsDecimalText)
{
    // The values include both ends of the int16_t range, zero, and a negative, so the sign and
    // every digit must survive the round trip.
    for (int16_t value : {int16_t{-4}, int16_t{-32768}, int16_t{32767}, int16_t{0}}) {
        ASSERT_TRUE(WriteSetting(SETTING_MOVING, value));
        EXPECT_EQ(ReadSetting(SETTING_MOVING), value);
        // Every pass rewrites the same key, so the MOVING line is the file's last and holds only
        // the newest value, written in decimal with a leading minus for negatives.
        EXPECT_EQ(SettingsFileLines().back(), "MOVING=" + std::to_string(value));
    }
}

TEST_F(SettingsFile, WriteKeepsEveryOtherSectionAndLine)
{
    // The file holds other sections, a comment line, and an unknown key inside SPEED_SECTION, all
    // of which must come through unchanged.
    WriteSettingsFile("[Other]\r\nfoo=bar\r\n;comment\r\n[SPEED_SECTION]\r\nSPEED=1\r\nextra=9\r\n[Last]\r\nz=1\r\n");
    ASSERT_TRUE(WriteSetting(SETTING_SPEED, 4));
    ASSERT_TRUE(WriteSetting(SETTING_SOUND, 0));
    // SPEED is replaced where it stands, while the missing SOUND_SECTION is appended after the
    // last section.
    EXPECT_EQ(SettingsFileLines(),
              (std::vector<std::string>{"[Other]", "foo=bar", ";comment", "[SPEED_SECTION]", "SPEED=4", "extra=9",
                                        "[Last]", "z=1", "[SOUND_SECTION]", "SOUND=0"}));
}

TEST_F(SettingsFile, WriteReplacesAKeyWrittenInAnotherStyle)
{
    // Section and key differ from the expected names only in letter case and in the blanks around
    // '='.
    WriteSettingsFile("[speed_section]\nSpeed = 1\n");
    ASSERT_TRUE(WriteSetting(SETTING_SPEED, 4));
    EXPECT_EQ(ReadSetting(SETTING_SPEED), 4);
    // The names keep the file's spelling.
    EXPECT_EQ(SettingsFileLines(), (std::vector<std::string>{"[speed_section]", "Speed=4"}));
}

TEST_F(SettingsFile, WriteAddsAMissingKeyToItsSection)
{
    WriteSettingsFile("[SPEED_SECTION]\nOTHER=7\n[Next]\nx=1\n");
    ASSERT_TRUE(WriteSetting(SETTING_SPEED, 1));
    // The new key goes after the section's existing line and before the next section, not at the
    // end of the file.
    EXPECT_EQ(SettingsFileLines(),
              (std::vector<std::string>{"[SPEED_SECTION]", "OTHER=7", "SPEED=1", "[Next]", "x=1"}));
}

TEST_F(SettingsFile, WriteKeepsAUtf8ByteOrderMark)
{
    WriteSettingsFile("\xEF\xBB\xBF[SPEED_SECTION]\nSPEED=1\n");
    ASSERT_TRUE(WriteSetting(SETTING_SPEED, 4));
    // The mark must stay at the very start, and the read that follows must still find the section
    // behind it.
    EXPECT_EQ(ReadSettingsFile().substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(ReadSetting(SETTING_SPEED), 4);
}

// A write that fails for one key only, as a passing fault would.
const char* failingKey = nullptr;
// Globals, because the hook must be a plain function pointer and cannot capture state.
decltype(&WritePrivateProfileStringA) realWrite = nullptr;

BOOL WINAPI WriteFailingForOneKey(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    // Calls with a null key pass straight through; failingKey must be set before any write reaches
    // this hook.
    if (key && std::strcmp(key, failingKey) == 0) return FALSE;
    return realWrite(section, key, value, file);
}

TEST_F(SettingsFile, OneFailedKeyIsReportedAndTheOthersAreStillWritten)
{
    struct {
        const char* failing;
        std::vector<std::string> lines;
    } cases[] = {
        {"SPEED", {"[MOVING_SECTION]", "MOVING=5", "[SOUND_SECTION]", "SOUND=0", "[DISTANCE_SECTION]", "DISTANCE=0"}},
        {"SOUND", {"[SPEED_SECTION]", "SPEED=4", "[MOVING_SECTION]", "MOVING=5", "[DISTANCE_SECTION]", "DISTANCE=0"}},
        {"DISTANCE", {"[SPEED_SECTION]", "SPEED=4", "[MOVING_SECTION]", "MOVING=5", "[SOUND_SECTION]", "SOUND=0"}},
    };
    ImportHook hook("KERNEL32.dll", "WritePrivateProfileStringA", reinterpret_cast<void*>(&WriteFailingForOneKey));
    // Keys that do not fail still reach the real write, so the other sections land in the file.
    realWrite = hook.Original<decltype(realWrite)>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        RemoveSettingsFile();
        failingKey = c.failing;
        // The failure of one key is reported, yet the lines show the other three sections were
        // still written in order.
        EXPECT_FALSE(WriteSaverSettings(SaverSettings{4, 5, 0, 0}));
        EXPECT_EQ(SettingsFileLines(), c.lines);
    }
}

TEST_F(SettingsFile, FailedWriteIsReportedAndChangesNothing)
{
    // A folder where the file should be: no platform can write the file there.
    std::filesystem::create_directories(SettingsFilePath());
    // Both the single-key write and the full write must report failure.
    EXPECT_FALSE(WriteSetting(SETTING_SPEED, 4));
    EXPECT_FALSE(WriteSaverSettings(SaverSettings{4, 5, 0, 0}));
    // The failed writes must not remove or replace the directory.
    EXPECT_TRUE(std::filesystem::is_directory(SettingsFilePath()));
    // No file can be read from the directory, so the read gives the speed default of 2.
    EXPECT_EQ(ReadSetting(SETTING_SPEED), 2);
}

}  // namespace
