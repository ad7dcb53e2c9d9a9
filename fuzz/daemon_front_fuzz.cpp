// Feeds arbitrary argument lists to the daemons' front: whatever it is
// given, it leaves the command line alone, refuses it with a reason, or
// turns it into a Windows switch that the saver's own command-line reader
// reads back as full screen or as a preview of the same window, with
// settings the dialog could have chosen.

#include "command_line.h"
#include "linux/daemon_front.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

unsigned long virtualRoot;
unsigned long VirtualRoot() { return virtualRoot; }

LPSTR WINAPI ByteStep(LPCSTR position) { return const_cast<LPSTR>(*position ? position + 1 : position); }

bool OneOf(int16_t value, std::initializer_list<int16_t> allowed)
{
    for (int16_t a : allowed)
        if (a == value) return true;
    return false;
}

void CheckTranslation(const DaemonCommand& command)
{
    const std::vector<std::string>& words = command.arguments;
    if (words.size() < 2 || words[0] != "aokiri") std::abort();
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    const SwitchChoice choice = ChooseSwitch(FindCommandTail(line.c_str(), ByteStep));
    if (words.size() == 2) {
        if (words[1] != "/s" || choice.mode != MODE_FULL_SCREEN) std::abort();
    } else {
        unsigned long id = 0;
        if (words.size() != 3 || words[1] != "/p" || !ReadXWindowId(words[2].c_str(), id)) std::abort();
        if (choice.mode != MODE_PREVIEW || !choice.argument || ReadWindowNumber(choice.argument) != id) std::abort();
    }
    const std::optional<int16_t>* s = command.settings;
    if (s[SETTING_SPEED] && !OneOf(*s[SETTING_SPEED], {4, 2, 1})) std::abort();
    if (s[SETTING_MOVING] && !OneOf(*s[SETTING_MOVING], {0, 1, 2, 3, 4, 5, 6})) std::abort();
    if (s[SETTING_SOUND] && !OneOf(*s[SETTING_SOUND], {0, 1})) std::abort();
    if (s[SETTING_DISTANCE] && !OneOf(*s[SETTING_DISTANCE], {0, 1})) std::abort();
    if (!command.problem.empty()) std::abort();
}

}  // namespace

// The first byte picks the virtual root (0: no display) and whether
// XSCREENSAVER_WINDOW is set; then NUL-separated words: the variable's
// value when set, then the arguments after the program name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    virtualRoot = data[0] & 1 ? 0x1A2 : 0;
    const bool variableSet = data[0] & 2;
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    words.push_back(word);

    std::string variable;
    if (variableSet) {
        variable = words.front();
        words.erase(words.begin());
    }
    std::vector<const char*> arguments{"aokiri"};
    for (const std::string& w : words) arguments.push_back(w.c_str());

    const DaemonCommand command = TranslateDaemonArguments(static_cast<int>(arguments.size()), arguments.data(),
                                                           variableSet ? variable.c_str() : nullptr, VirtualRoot);
    switch (command.outcome) {
    case DAEMON_NOT_ASKED:
        if (!command.arguments.empty() || OverridesSettings(command) || !command.problem.empty()) std::abort();
        // Never when the first word is one of the daemons' options.
        if (arguments.size() >= 2 && (std::string(arguments[1]) == "-root" || std::string(arguments[1]) == "--root"))
            std::abort();
        break;
    case DAEMON_REFUSED:
        if (!command.arguments.empty() || command.problem.empty()) std::abort();
        break;
    case DAEMON_TRANSLATED:
        CheckTranslation(command);
        break;
    default:
        std::abort();
    }
    for (const std::string& w : words) {
        unsigned long id = 0;
        if (ReadXWindowId(w.c_str(), id) && (id == 0 || id > 0xFFFFFFFFul)) std::abort();
    }
    return 0;
}
