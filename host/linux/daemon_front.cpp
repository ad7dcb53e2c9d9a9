#include "daemon_front.h"

#include "translation.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

enum OptionKind { OPTION_ROOT, OPTION_WINDOW_ID, OPTION_SETTING };

struct ValueName {
    const char* name;
    int16_t value;
};

// The dialog's choices, by the names the daemons' settings programs pass.
constexpr ValueName SPEEDS[] = {{"fast", 4}, {"normal", 2}, {"slow", 1}};
constexpr ValueName DIRECTIONS[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}};
constexpr ValueName SOUNDS[] = {{"on", 0}, {"off", 1}};
constexpr ValueName VIEWS[] = {{"far", 1}, {"near", 0}};

struct DaemonOption {
    const char* name;
    OptionKind kind;
    SettingKey key;
    const ValueName* values;
    size_t valueCount;
    const char* valueHelp;
};

constexpr DaemonOption OPTIONS[] = {
    {"root", OPTION_ROOT, SETTING_SPEED, nullptr, 0, nullptr},
    {"window-id", OPTION_WINDOW_ID, SETTING_SPEED, nullptr, 0, ForTranslation("a window number (decimal or 0x hex)")},
    {"speed", OPTION_SETTING, SETTING_SPEED, SPEEDS, 3, ForTranslation("fast, normal or slow")},
    {"direction", OPTION_SETTING, SETTING_MOVING, DIRECTIONS, 7, ForTranslation("0 to 6")},
    {"sound", OPTION_SETTING, SETTING_SOUND, SOUNDS, 2, ForTranslation("on or off")},
    {"view", OPTION_SETTING, SETTING_DISTANCE, VIEWS, 2, ForTranslation("far or near")},
};

// One argument taken apart: "-name", "--name", "-name=value", "--name=value".
struct OptionWord {
    const DaemonOption* option;  // null: not one of ours
    const char* inlineValue;     // the text after '=', or null
};

OptionWord ReadOptionWord(const char* argument)
{
    if (argument[0] != '-') return {nullptr, nullptr};
    const char* name = argument + (argument[1] == '-' ? 2 : 1);
    const char* equals = std::strchr(name, '=');
    size_t length = equals ? static_cast<size_t>(equals - name) : std::strlen(name);
    for (const DaemonOption& option : OPTIONS)
        if (std::strlen(option.name) == length && std::strncmp(option.name, name, length) == 0)
            return {&option, equals ? equals + 1 : nullptr};
    return {nullptr, nullptr};
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

unsigned HexValue(char c)
{
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// Where the saver is to draw, once all arguments are read.
enum WindowChoice { WINDOW_NONE, WINDOW_ROOT, WINDOW_GIVEN };

struct Reading {
    DaemonCommand command;
    WindowChoice window = WINDOW_NONE;
    unsigned long givenId = 0;
};

DaemonCommand Refuse(std::string problem)
{
    DaemonCommand command;
    command.outcome = DAEMON_REFUSED;
    command.problem = std::move(problem);
    return command;
}

// Reads one option's value into the reading; the problem text when it is not usable.
std::string ApplyValue(Reading& reading, const DaemonOption& option, const char* value)
{
    if (option.kind == OPTION_WINDOW_ID) {
        if (!ReadXWindowId(value, reading.givenId))
            return TranslatedFormat("-window-id needs %s, not \"%s\"", Translated(option.valueHelp), value);
        reading.window = WINDOW_GIVEN;
        return std::string();
    }
    for (size_t i = 0; i < option.valueCount; ++i) {
        if (std::strcmp(option.values[i].name, value) == 0) {
            reading.command.settings[option.key] = option.values[i].value;
            return std::string();
        }
    }
    return TranslatedFormat("-%s takes %s, not \"%s\"", option.name, Translated(option.valueHelp), value);
}

// The window named by the daemon's variable, else the virtual root; 0 when neither.
unsigned long RootTarget(const char* screensaverWindow, VirtualRootLookup findVirtualRoot)
{
    unsigned long id = 0;
    if (screensaverWindow && ReadXWindowId(screensaverWindow, id)) return id;
    return findVirtualRoot();
}

// The Windows switch words for where the saver draws.
std::vector<std::string> SwitchWords(unsigned long windowId)
{
    if (windowId == 0) return {"/s"};
    return {"/p", std::to_string(windowId)};
}

}  // namespace

bool ReadXWindowId(const char* text, unsigned long& id)
{
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    if (*digits == '\0') return false;
    unsigned long long value = 0;
    for (const char* c = digits; *c; ++c) {
        if (hex ? !IsHexDigit(*c) : !(*c >= '0' && *c <= '9')) return false;
        value = value * (hex ? 16 : 10) + (hex ? HexValue(*c) : static_cast<unsigned>(*c - '0'));
        if (value > 0xFFFFFFFFull) return false;
    }
    if (value == 0) return false;
    id = static_cast<unsigned long>(value);
    return true;
}

bool OverridesSettings(const DaemonCommand& command)
{
    for (const std::optional<int16_t>& setting : command.settings)
        if (setting) return true;
    return false;
}

DaemonCommand TranslateDaemonArguments(int count, const char* const* arguments, const char* screensaverWindow,
                                       VirtualRootLookup findVirtualRoot)
{
    if (count < 2 || !ReadOptionWord(arguments[1]).option) return DaemonCommand();

    Reading reading;
    for (int i = 1; i < count; ++i) {
        OptionWord word = ReadOptionWord(arguments[i]);
        if (!word.option) return Refuse(TranslatedFormat("unknown argument \"%s\"", arguments[i]));
        if (word.option->kind == OPTION_ROOT) {
            if (word.inlineValue) return Refuse(Translated("-root takes no value"));
            reading.window = WINDOW_ROOT;
            continue;
        }
        const char* value = word.inlineValue;
        if (!value) {
            if (i + 1 == count) return Refuse(TranslatedFormat("-%s needs %s", word.option->name, Translated(word.option->valueHelp)));
            value = arguments[++i];
        }
        std::string problem = ApplyValue(reading, *word.option, value);
        if (!problem.empty()) return Refuse(problem);
    }

    unsigned long windowId = 0;
    if (reading.window == WINDOW_GIVEN) windowId = reading.givenId;
    if (reading.window == WINDOW_ROOT) {
        windowId = RootTarget(screensaverWindow, findVirtualRoot);
        if (windowId == 0) return Refuse(Translated("-root: no X display to draw on"));
    }
    DaemonCommand& command = reading.command;
    command.outcome = DAEMON_TRANSLATED;
    command.arguments.push_back(arguments[0]);
    for (std::string& word : SwitchWords(windowId)) command.arguments.push_back(std::move(word));
    return command;
}
