// The command line, built as a Windows program's start-up would find it
// from the program's arguments.

#include "kernel.h"

#include "../winsys.h"
#include "ansi_text.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace winsys {
namespace {

std::vector<std::string> programArguments;
std::string commandLine;

std::vector<std::string> ArgumentsOfThisProcess()
{
    // Plain reads, not a stream: streams would bring the C++ locales along.
    std::string all;
    const int file = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    char chunk[4096];
    for (ssize_t got; file >= 0 && (got = read(file, chunk, sizeof chunk)) > 0;) all.append(chunk, static_cast<size_t>(got));
    if (file >= 0) close(file);
    std::vector<std::string> arguments;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

// How a Windows program's start-up quotes an argument, so that parsing the
// line gives it back: backslashes only matter before a quote.
std::string Quoted(const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

// The program's name as a Windows command line holds it: in the ANSI code
// page, with '?' for what a name there cannot hold (a quote, a control
// character, a character outside code page 932, damaged UTF-8), and quoted
// when it has a blank. So no name, however it is spelt, moves the start of
// the tail: a double-byte character never takes the quote or the blank
// after it along, as a UTF-8 byte read as a lead byte would.
std::string ProgramNameOnLine(const std::string& utf8)
{
    std::string name = AnsiOfUtf8(utf8);
    for (size_t at = 0; at < name.size(); ++at) {
        const auto byte = static_cast<unsigned char>(name[at]);
        if (IsLeadByte(byte) && at + 1 < name.size() && IsTrailByte(static_cast<unsigned char>(name[at + 1]))) {
            ++at;
        } else if (byte == '"' || byte < 0x20 || byte == 0x7F || IsLeadByte(byte)) {
            name[at] = '?';
        }
    }
    return name.empty() || name.find(' ') != std::string::npos ? "\"" + name + "\"" : name;
}

}  // namespace

void SetProgramArguments(int count, char** arguments)
{
    programArguments.assign(arguments, arguments + count);
    commandLine.clear();
}

}  // namespace winsys

LPSTR GetCommandLineA()
{
    std::string& line = winsys::commandLine;
    if (line.empty()) {
        if (winsys::programArguments.empty()) winsys::programArguments = winsys::ArgumentsOfThisProcess();
        const std::vector<std::string>& arguments = winsys::programArguments;
        line = winsys::ProgramNameOnLine(arguments.empty() ? std::string() : arguments[0]);
        for (size_t i = 1; i < arguments.size(); ++i) line += ' ' + winsys::Quoted(arguments[i]);
    }
    return &line[0];
}
