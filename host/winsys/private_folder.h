// The user's private folder for the program's run-time files: the locks of
// the settings file, the settings that the X screen-saver daemons' options
// choose, and the Wayland backend's list of the program's windows (a file
// for each window, named after the display, and the lock that holds a
// search: wayland/window_registry.h).
//
// It is $XDG_RUNTIME_DIR/aokiri where the runtime folder is the user's own
// and closed to others, as logind makes it. One that is not (set by hand to
// /tmp, or inherited by root through sudo -E or su without -) is never
// used: the folder is then aokiri in the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache), taken only where that is the user's own
// too; never a name in /tmp that another user could make first.
#pragma once

#include <string>

// The folder for this process's environment and user, made when it is not
// there yet; empty when no safe place is found.
std::string WinsysPrivateFolder();

// Makes a folder only this user may enter, or checks the one that is
// there: false when it is not such a folder (another user's, a link, open
// to others).
bool WinsysMakePrivateFolder(const std::string& path);
