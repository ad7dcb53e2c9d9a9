// The native program's entry: the X screen-saver daemons' words are turned
// into the Windows switches first (daemon_front.h), then the layer's
// start-up runs WinMain as the C run time does on Windows.
#include "daemon_front.h"
#include "daemon_settings.h"
#include "virtual_root.h"
#include "winsys/program_entry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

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
        DaemonSettingsBase(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), static_cast<unsigned>(getuid()));
    const std::string folder = WriteDaemonSettings(base, command.settings);
    if (folder.empty()) {
        std::fprintf(stderr, "aokiri: could not write the options' settings under %s; using your own\n", base.c_str());
        return;
    }
    setenv("AOKIRI_CONFIG_DIR", folder.c_str(), 1);
}

}  // namespace

int main(int argumentCount, char** arguments)
{
    DaemonCommand command =
        TranslateDaemonArguments(argumentCount, arguments, std::getenv("XSCREENSAVER_WINDOW"), FindVirtualRoot);
    if (command.outcome == DAEMON_NOT_ASKED) return WinsysStartProgram(argumentCount, arguments);
    if (command.outcome == DAEMON_REFUSED) {
        std::fprintf(stderr, "aokiri: %s\n%s", command.problem.c_str(), kUsage);
        return -1;  // as for a Windows command line that names no usable mode
    }
    if (OverridesSettings(command)) UseOverriddenSettings(command);

    std::vector<char*> translated;
    for (std::string& word : command.arguments) translated.push_back(word.data());
    translated.push_back(nullptr);
    return WinsysStartProgram(static_cast<int>(command.arguments.size()), translated.data());
}
