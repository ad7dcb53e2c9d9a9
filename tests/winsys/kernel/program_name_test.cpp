// The Windows command line that the layer builds from the program's
// arguments: whatever the program's path (blanks, quotes, Japanese whose
// UTF-8 bytes read as Shift JIS lead bytes, characters outside code page
// 932, bytes that are no UTF-8), the saver finds the same tail, and so the
// same mode, as under a plain name.

#include "command_line.h"
#include "platform.h"
#include "winsys/kernel/kernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tail and mode the saver reads from the line built for these arguments.
struct Reading {
    std::string tail;
    SaverMode mode;
};

Reading ReadLine(std::vector<std::string> arguments)
{
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    winsys::SetProgramArguments(static_cast<int>(pointers.size()), pointers.data());
    LPCSTR tail = FindCommandTail(GetCommandLineA(), CharNextA);
    return {tail, ChooseSwitch(tail).mode};
}

TEST(ProgramName, NeverChangesTheTailOrTheMode)
{
    const char* names[] = {
        "/usr/bin/aokiri",
        "/opt/my savers/aokiri",
        "/opt/a\"b/aokiri",
        "\"aokiri\"",
        "滝",                          // its last UTF-8 byte is a lead byte of Shift JIS
        "/opt/滝 の 音/滝",
        "表",                          // code page 932 spells it with a backslash as its second byte
        "/home/u/\xF0\x9F\x8C\x8A",   // outside code page 932
        "/tmp/\xFF\xFE\x81",          // no UTF-8
        "/tmp/\xE6\xBB",              // UTF-8 cut short
        "a\tb",
        "a\x01s",
        "ends with a backslash\\",
        "",
    };
    const std::vector<std::vector<std::string>> tails = {
        {"/s"}, {"/p", "1234"}, {"/c:42"}, {}, {"-a", "7"}, {"/p 99"}, {"x"},
    };
    for (const std::vector<std::string>& tail : tails) {
        std::vector<std::string> plain = {"aokiri"};
        plain.insert(plain.end(), tail.begin(), tail.end());
        const Reading expected = ReadLine(plain);
        for (const char* name : names) {
            std::vector<std::string> arguments = plain;
            arguments[0] = name;
            const Reading read = ReadLine(arguments);
            SCOPED_TRACE(std::string("program \"") + name + "\", tail \"" + expected.tail + "\"");
            EXPECT_EQ(read.tail, expected.tail) << "in the line " << GetCommandLineA();
            EXPECT_EQ(read.mode, expected.mode);
        }
    }
    winsys::SetProgramArguments(0, nullptr);  // the process's own line again
}

}  // namespace
