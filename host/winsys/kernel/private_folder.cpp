#include "../private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsPrivateFolder(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

}  // namespace

std::string WinsysPrivateFolderPath(const char* runtimeDir, const char* tempDir, unsigned uid)
{
    if (runtimeDir && runtimeDir[0] == '/') return std::string(runtimeDir) + "/aokiri";
    const std::string temporary = tempDir && tempDir[0] == '/' ? tempDir : "/tmp";
    return temporary + "/aokiri-" + std::to_string(uid);
}

std::string WinsysPrivateFolder()
{
    const std::string path = WinsysPrivateFolderPath(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"),
                                                     static_cast<unsigned>(getuid()));
    return WinsysMakePrivateFolder(path) ? path : std::string();
}

bool WinsysMakePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(path);
}
