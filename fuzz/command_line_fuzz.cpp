// Feeds arbitrary command lines to the tail finder, the switch choice and
// the window number, stepping by bytes and by the layer's CharNextA (code
// page 932): the tail and the chosen argument must lie inside the line,
// and the two steps must agree on a line without double-byte lead bytes.
// The same bytes as the program's arguments: no program name changes the
// tail or the mode that the line the layer builds gives.

#include "command_line.h"
#include "winsys/kernel/kernel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

LPSTR WINAPI ByteStep(LPCSTR position) { return const_cast<LPSTR>(*position ? position + 1 : position); }

LPSTR WINAPI Cp932Step(LPCSTR position) { return CharNextA(position); }

bool HasLeadByte(const char* line, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) return true;
    }
    return false;
}

bool Inside(LPCSTR position, LPCSTR begin, LPCSTR end) { return position >= begin && position <= end; }

// The leading decimal digits, wrapping at 32 bits.
DWORD Digits(LPCSTR text)
{
    uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = (value * 10 + static_cast<uint64_t>(*text - '0')) & 0xFFFFFFFFu;
    return static_cast<DWORD>(value);
}

void CheckSwitch(LPCSTR tail, LPCSTR end)
{
    const SwitchChoice choice = ChooseSwitch(tail);
    LPCSTR letter = tail;
    while (*letter == ' ' || *letter == '-' || *letter == '/') ++letter;
    if ((choice.mode == MODE_SETTINGS) != (*letter == '\0')) std::abort();
    if (choice.argument) {
        // The argument follows the switch letter, inside the tail.
        if (!Inside(choice.argument, letter + 1, end)) std::abort();
        if (choice.mode != MODE_PREVIEW && choice.mode != MODE_CHANGE_PASSWORD && choice.mode != MODE_SETTINGS_OWNED)
            std::abort();
        if (choice.mode != MODE_SETTINGS_OWNED && *choice.argument == ' ') std::abort();
        const DWORD number = ReadWindowNumber(choice.argument);
        if (number != Digits(choice.argument)) std::abort();
        if (ParseWindowNumber(choice.argument) != reinterpret_cast<HWND>(static_cast<UINT_PTR>(number))) std::abort();
    } else if (choice.mode == MODE_PREVIEW || choice.mode == MODE_CHANGE_PASSWORD) {
        std::abort();
    }
}

LPCSTR CheckTail(LPCSTR line, LPCSTR end, CharStep step)
{
    LPCSTR tail = FindCommandTail(line, step);
    if (!Inside(tail, line, end)) std::abort();
    // Blanks and control bytes before the tail are skipped.
    if (*tail != '\0' && static_cast<unsigned char>(*tail) <= 0x20) std::abort();
    CheckSwitch(tail, end);
    return tail;
}

// The line the layer builds from arguments, and what the saver reads in it.
std::pair<std::string, SaverMode> ReadLineOf(std::vector<std::string> arguments)
{
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    winsys::SetProgramArguments(static_cast<int>(pointers.size()), pointers.data());
    LPCSTR tail = FindCommandTail(GetCommandLineA(), Cp932Step);
    return {tail, ChooseSwitch(tail).mode};
}

// The bytes as arguments, separated by NULs: the first is the program's
// name. Under that name the saver reads the same tail, and so the same
// mode, as under a plain one.
void CheckProgramName(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) arguments.emplace_back();
        else arguments.back() += static_cast<char>(data[i]);
    }
    const auto named = ReadLineOf(arguments);
    arguments[0] = "aokiri";
    if (named != ReadLineOf(arguments)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The line ends at its first NUL, as a command line does; the copy has
    // exactly the room it needs, so that a step past the end is seen.
    const size_t length = strnlen(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<char[]> line(new char[length + 1]);
    std::memcpy(line.get(), data, length);
    line[length] = '\0';
    LPCSTR end = line.get() + length;

    LPCSTR byTheByte = CheckTail(line.get(), end, ByteStep);
    LPCSTR byCharacter = CheckTail(line.get(), end, Cp932Step);
    if (!HasLeadByte(line.get(), length) && byTheByte != byCharacter) std::abort();

    // The switch alone, on the whole line as a tail.
    CheckSwitch(line.get(), end);
    CheckProgramName(data, size);
    return 0;
}
