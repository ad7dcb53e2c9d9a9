#include "../private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char PROGRAM_FOLDER[] = "/aokiri";

// A real folder (not a link) of this user's; with `closed`, one that nobody
// else may enter either.
bool IsOwnFolder(const std::string& path, bool closed)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (!closed || (info.st_mode & 077) == 0);
}

// An absolute path from the environment, or empty.
std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

std::string RuntimeFolder()
{
    const std::string runtime = AbsoluteVariable("XDG_RUNTIME_DIR");
    return !runtime.empty() && IsOwnFolder(runtime, true) ? runtime : "";
}

// $HOME, unless it is someone else's (sudo -E keeps the user's for root);
// then the home that the user database gives.
std::string HomeFolder()
{
    const std::string home = AbsoluteVariable("HOME");
    if (!home.empty() && IsOwnFolder(home, false)) return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir && IsOwnFolder(user->pw_dir, false) ? user->pw_dir : "";
}

// The folder, made when it is missing, where it is the user's own.
std::string OwnFolderMade(const std::string& path)
{
    if (path.empty() || (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)) return "";
    return IsOwnFolder(path, false) ? path : "";
}

std::string CacheFolder()
{
    const std::string cache = OwnFolderMade(AbsoluteVariable("XDG_CACHE_HOME"));
    if (!cache.empty()) return cache;
    const std::string home = HomeFolder();
    return home.empty() ? "" : OwnFolderMade(home + "/.cache");
}

std::string PrivateFolderPath()
{
    const std::string runtime = RuntimeFolder();
    if (!runtime.empty()) return runtime + PROGRAM_FOLDER;
    const std::string cache = CacheFolder();
    return cache.empty() ? "" : cache + PROGRAM_FOLDER;
}

}  // namespace

std::string WinsysPrivateFolder()
{
    const std::string path = PrivateFolderPath();
    return !path.empty() && WinsysMakePrivateFolder(path) ? path : std::string();
}

bool WinsysMakePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsOwnFolder(path, true);
}
