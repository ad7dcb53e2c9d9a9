// The X screen-saver daemons' command line, read on Linux before the saver
// starts: their words become the Windows switches the saver already knows,
// so the saver itself never learns about the daemons.
//
//   -root, --root               draw into $XSCREENSAVER_WINDOW, else the virtual root  -> /p <id>
//   -window-id <id>, --window-id <id>, -window-id=<id>
//                               draw into window <id> (decimal or 0x hex)               -> /p <id>
//   -speed fast|normal|slow     SPEED 4, 2, 1
//   -direction 0..6             MOVING, the seven motion patterns
//   -sound on|off               SOUND 0, 1
//   -view far|near              DISTANCE 1, 0
//
// Every option also takes two dashes and "=value". Without a window option
// the saver runs full screen (/s). The last of repeated options counts.
// A command line whose first argument is not one of these options (a
// Windows switch such as /s, -s, /p 1234, /c:1234, or none at all) is left
// exactly as it is.
#pragma once

#include "saver_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The X id of the screen's virtual root window; 0 when there is no display.
typedef unsigned long (*VirtualRootLookup)();

enum DaemonOutcome {
    DAEMON_NOT_ASKED,   // not the daemons' words: the command line stays as it is
    DAEMON_TRANSLATED,  // run with `arguments`; `settings` override the user's file
    DAEMON_REFUSED,     // unusable: `problem` says why
};

struct DaemonCommand {
    DaemonOutcome outcome = DAEMON_NOT_ASKED;
    std::vector<std::string> arguments;         // program name, then the Windows switch words
    std::optional<int16_t> settings[4];         // indexed by SettingKey; empty: the user's value
    std::string problem;
};

// screensaverWindow is the value of XSCREENSAVER_WINDOW, or null when unset.
// findVirtualRoot is called only for -root without a usable variable.
DaemonCommand TranslateDaemonArguments(int count, const char* const* arguments, const char* screensaverWindow,
                                       VirtualRootLookup findVirtualRoot);

// True when any option overrides a setting.
bool OverridesSettings(const DaemonCommand& command);

// An X window id: decimal digits, or 0x/0X and hex digits, nothing else;
// nonzero and within 32 bits. False for anything else.
bool ReadXWindowId(const char* text, unsigned long& id);
