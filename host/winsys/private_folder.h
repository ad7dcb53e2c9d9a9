// The user's private folder for the program's run-time files: the locks of
// the settings file and the settings that the X screen-saver daemons'
// options choose. It is $XDG_RUNTIME_DIR/aokiri, or, without an absolute
// runtime folder (su, ssh, startx without logind), <TMPDIR or /tmp>/aokiri-<uid>.
// A folder there is used only if it is a real folder of the user's that
// nobody else may enter: in a shared /tmp another user may have made it first.
#pragma once

#include <string>

std::string WinsysPrivateFolderPath(const char* runtimeDir, const char* tempDir, unsigned uid);

// The folder for this process's environment and user, made when it is not
// there yet; empty when it is not safe to use.
std::string WinsysPrivateFolder();

// Makes a folder only this user may enter, or checks the one that is
// there: false when it is not such a folder (another user's, a link, open
// to others).
bool WinsysMakePrivateFolder(const std::string& path);
