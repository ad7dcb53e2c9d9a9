// The native program's entry: the X screen-saver daemons' words are turned
// into the Windows switches first (daemon_front.h), then the layer's
// start-up runs WinMain as the C run time does on Windows.
#include "command_line.h"
#include "daemon_front.h"
#include "daemon_settings.h"
#include "display_names.h"
#include "idle/idle_mode.h"
#include "translation.h"
#include "virtual_root.h"
#include "winsys/private_folder.h"
#include "winsys/program_entry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* USAGE = ForTranslation(
    "usage: aokiri [/s | /p <window> | /c | /c:<window>]   (the Windows switches)\n"
    "       aokiri [-root | -window-id <id>] [-speed fast|normal|slow] [-direction 0..6]\n"
    "              [-sound on|off] [-view far|near]          (the X screen-saver daemons)\n"
    "       aokiri --idle [SECONDS]   (starts the saver once the desk is idle; 300 s when left out)\n"
    "       aokiri --help | --version\n");

// As Windows ends a command line that names no usable mode.
constexpr int UNUSABLE_EXIT_CODE = -1;

// What a person types first: true when the first argument asked for the
// usage or the version, which are then printed.
bool AnsweredQuestion(int argumentCount, char** arguments)
{
    if (argumentCount < 2) return false;
    const std::string first = arguments[1];
    if (first == "--help" || first == "-h") {
        std::fputs(Translated(USAGE), stdout);
        return true;
    }
    if (first == "--version") {
        std::printf("aokiri %s\n", AOKIRI_VERSION);
        return true;
    }
    return false;
}

// The command tail as one printable line: control characters would break
// the message or the terminal.
std::string Printable(LPCSTR text)
{
    std::string line;
    for (const char* c = text; *c; ++c) line += (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) ? '?' : *c;
    return line;
}

// Why the Windows switches name nothing that can run here, in one line;
// empty when they do. The saver would end with -1 all the same, silently,
// as on Windows.
std::string UnusableReason(const SwitchChoice& choice, LPCSTR tail)
{
    switch (choice.mode) {
    case MODE_NONE:
        return TranslatedFormat("\"%s\" names no mode: /s, /p <window>, /c or the daemons' options (--help)",
                                Printable(tail).c_str());
    case MODE_PREVIEW: {
        const DWORD number = ReadWindowNumber(choice.argument);
        if (number == 0) return Translated("/p needs the decimal number of the window to draw in");
        if (!IsWindow(ParseWindowNumber(choice.argument)))
            return TranslatedFormat("there is no window %lu (0x%lx) to draw in", static_cast<unsigned long>(number),
                                    static_cast<unsigned long>(number));
        return std::string();
    }
    case MODE_CHANGE_PASSWORD:
        return Translated("/a changes the screen saver's password of Windows 95, 98 and Me, and only there");
    default:
        return std::string();
    }
}

// Points the saver at a settings file with the options laid over the
// user's values. When that cannot be done safely the saver still runs, with
// the user's own settings: a screen saver that shows is better than none.
void UseOverriddenSettings(const DaemonCommand& command)
{
    const std::string base = WinsysPrivateFolder();
    const std::string folder = base.empty() ? base : WriteDaemonSettings(base, command.settings);
    if (folder.empty()) {
        std::fprintf(stderr, "aokiri: %s\n",
                     TranslatedFormat("could not write the options' settings under %s; using your own",
                                      base.empty() ? Translated("a private folder of yours") : base.c_str())
                         .c_str());
        return;
    }
    setenv("AOKIRI_CONFIG_DIR", folder.c_str(), 1);
}

// aokiri --idle [SECONDS]: stays in the session and starts the saver when
// the desk is idle.
int StartIdleMode(int argumentCount, char** arguments)
{
    unsigned seconds = IDLE_DEFAULT_DELAY_SECONDS;
    if (argumentCount > 3 || (argumentCount == 3 && !ReadIdleDelay(arguments[2], seconds))) {
        std::fprintf(stderr, "aokiri: %s (--help)\n",
                     Translated("--idle takes the seconds the desk must be idle: a whole number from 1"));
        return UNUSABLE_EXIT_CODE;
    }
    return RunIdleMode(seconds);
}

// The saver and its preview are pictures for a person: with no display to
// show them on, they end at once rather than run unseen.
int StartWindowsProgram(int argumentCount, char** arguments)
{
    WinsysSetProgramArguments(argumentCount, arguments);
    const LPCSTR tail = FindCommandTail(GetCommandLineA(), CharNextA);
    const SwitchChoice choice = ChooseSwitch(tail);
    if (choice.mode == MODE_PREVIEW) WinsysNeedOtherProgramsWindows();
    if (choice.mode == MODE_PREVIEW && !WinsysWindowsCanBeSeen() && NamesDisplay("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "aokiri: %s\n",
                     Translated("/p, -root and -window-id name X windows, and this Wayland session has no X "
                                "display (DISPLAY) to find them on"));
        return UNUSABLE_EXIT_CODE;
    }
    if ((choice.mode == MODE_FULL_SCREEN || choice.mode == MODE_PREVIEW) && !WinsysWindowsCanBeSeen()) {
        std::fprintf(stderr, "aokiri: %s\n",
                     Translated("no display could be opened (WAYLAND_DISPLAY, DISPLAY); AOKIRI_VIDEO=headless runs without one"));
        return WINSYS_CANNOT_GO_ON_EXIT_CODE;  // as when no display backend can start at all
    }
    const std::string reason = UnusableReason(choice, tail);
    if (!reason.empty()) {
        std::fprintf(stderr, "aokiri: %s\n", reason.c_str());
        return UNUSABLE_EXIT_CODE;
    }
    return WinsysStartProgram();
}

}  // namespace

int main(int argumentCount, char** arguments)
{
    UseTranslations();
    if (AnsweredQuestion(argumentCount, arguments)) return 0;
    if (argumentCount >= 2 && std::string(arguments[1]) == "--idle") return StartIdleMode(argumentCount, arguments);
    DaemonCommand command =
        TranslateDaemonArguments(argumentCount, arguments, std::getenv("XSCREENSAVER_WINDOW"), FindVirtualRoot);
    if (command.outcome == DAEMON_NOT_ASKED) return StartWindowsProgram(argumentCount, arguments);
    if (command.outcome == DAEMON_REFUSED) {
        std::fprintf(stderr, "aokiri: %s (--help)\n", command.problem.c_str());
        return UNUSABLE_EXIT_CODE;
    }
    if (OverridesSettings(command)) UseOverriddenSettings(command);

    std::vector<char*> translated;
    for (std::string& word : command.arguments) translated.push_back(word.data());
    translated.push_back(nullptr);
    return StartWindowsProgram(static_cast<int>(command.arguments.size()), translated.data());
}
