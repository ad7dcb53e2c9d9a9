// The native program's entry: the X screen-saver daemons' words are turned
// into the Windows switches first (daemon_front.h), then the layer's
// start-up runs WinMain as the C run time does on Windows.
#include "command_line.h"
#include "daemon_front.h"
#include "daemon_settings.h"
#include "virtual_root.h"
#include "winsys/private_folder.h"
#include "winsys/program_entry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// As when no display backend can start at all.
constexpr int kNoDisplayExitCode = 2;

constexpr char kUsage[] =
    "usage: aokiri [/s | /p <window> | /c | /c:<window>]   (the Windows switches)\n"
    "       aokiri [-root | -window-id <id>] [-speed fast|normal|slow] [-direction 0..6]\n"
    "              [-sound on|off] [-view far|near]          (the X screen-saver daemons)\n";

// Points the saver at a settings file with the options laid over the
// user's values. When that cannot be done safely the saver still runs, with
// the user's own settings: a screen saver that shows is better than none.
void UseOverriddenSettings(const DaemonCommand& command)
{
    const std::string base =
        WinsysPrivateFolderPath(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), static_cast<unsigned>(getuid()));
    const std::string folder = WriteDaemonSettings(base, command.settings);
    if (folder.empty()) {
        std::fprintf(stderr, "aokiri: could not write the options' settings under %s; using your own\n", base.c_str());
        return;
    }
    setenv("AOKIRI_CONFIG_DIR", folder.c_str(), 1);
}

// The saver and its preview are pictures for a person: with no display to
// show them on, they end at once rather than run unseen.
int StartWindowsProgram(int argumentCount, char** arguments)
{
    WinsysSetProgramArguments(argumentCount, arguments);
    const SaverMode mode = ChooseSwitch(FindCommandTail(GetCommandLineA(), CharNextA)).mode;
    if ((mode == MODE_FULL_SCREEN || mode == MODE_PREVIEW) && !WinsysWindowsCanBeSeen()) {
        std::fprintf(stderr, "aokiri: no display could be opened (DISPLAY); AOKIRI_VIDEO=headless runs without one\n");
        return kNoDisplayExitCode;
    }
    return WinsysStartProgram();
}

}  // namespace

int main(int argumentCount, char** arguments)
{
    DaemonCommand command =
        TranslateDaemonArguments(argumentCount, arguments, std::getenv("XSCREENSAVER_WINDOW"), FindVirtualRoot);
    if (command.outcome == DAEMON_NOT_ASKED) return StartWindowsProgram(argumentCount, arguments);
    if (command.outcome == DAEMON_REFUSED) {
        std::fprintf(stderr, "aokiri: %s\n%s", command.problem.c_str(), kUsage);
        return -1;  // as for a Windows command line that names no usable mode
    }
    if (OverridesSettings(command)) UseOverriddenSettings(command);

    std::vector<char*> translated;
    for (std::string& word : command.arguments) translated.push_back(word.data());
    translated.push_back(nullptr);
    return StartWindowsProgram(static_cast<int>(command.arguments.size()), translated.data());
}
