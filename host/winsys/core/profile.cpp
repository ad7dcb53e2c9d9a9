// Profile (INI) files on the local file system.

#include "../winsys.h"
#include "ansi_text.h"
#include "profile_document.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string WindowsDirectory()
{
    if (const char* dir = std::getenv("AOKIRI_CONFIG_DIR"); dir && *dir) return dir;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/aokiri";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/aokiri";
}

std::string ProfilePath(LPCSTR fileName)
{
    if (std::strchr(fileName, '/')) return fileName;
    return WindowsDirectory() + "/" + fileName;
}

// The file's text; false when it is there but cannot be read whole (a
// folder, no permission, an I/O error). A missing file is an empty text.
bool ReadExistingFile(const std::string& path, std::string& text)
{
    text.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return errno == ENOENT;
    char chunk[4096];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, count);
    const bool whole = !std::ferror(file);
    std::fclose(file);
    return whole;
}

// A missing or unreadable file reads as an empty one, as on Windows.
std::string ReadWholeFile(const std::string& path)
{
    std::string text;
    if (!ReadExistingFile(path, text)) text.clear();
    return text;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A symbolic link the user made to the file stays: the file it leads to is
// the one replaced. False for a loop of links; a link to a file not made
// yet leads to where that file is made.
bool FollowLinks(std::string& path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link;
        if (lstat(path.c_str(), &link) != 0) return errno == ENOENT;
        if (!S_ISLNK(link.st_mode)) return true;
        std::string target(PATH_MAX, '\0');
        ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<size_t>(length) >= target.size()) return false;
        target.resize(static_cast<size_t>(length));
        path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
    }
    return false;
}

// Writers of the folder's files in any process take turns: a key that one
// writes is not lost to another's older copy of the file. A folder that
// cannot be opened is written without the lock.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0) close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

bool MakeDirectories(const std::string& dir)
{
    for (size_t slash = dir.find('/', 1); ; slash = dir.find('/', slash + 1)) {
        std::string prefix = dir.substr(0, slash);
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

mode_t NewFileMode(const std::string& path)
{
    struct stat existing;
    if (stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// Writes beside the file, then renames over it, so that a reader never
// sees half a file and a failure leaves the old one whole.
bool ReplaceFile(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    bool written = fchmod(fd, NewFileMode(path)) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    std::string dir = WindowsDirectory();
    if (!buffer || size <= dir.size()) return static_cast<UINT>(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<UINT>(dir.size());
}

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size)
{
    const std::wstring dir = winsys::WideOfUtf8(WindowsDirectory());
    if (!buffer || size <= dir.size()) return static_cast<UINT>(dir.size() + 1);
    std::wmemcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<UINT>(dir.size());
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    if (!section || !key || !fileName) return static_cast<UINT>(defaultValue);
    winsys::ProfileDocument document(ReadWholeFile(ProfilePath(fileName)));
    std::optional<std::string> value = document.Find(section, key);
    return winsys::ProfileValueToInt(value.value_or(""), defaultValue);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section || !key || !*key || !value || !fileName) return FALSE;
    std::string path = ProfilePath(fileName);
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) return FALSE;
    if (!FollowLinks(path)) return FALSE;

    FolderLock lock(FolderOf(path));
    // A file that is there but cannot be read is not replaced by one that
    // lacks its other lines.
    std::string text;
    if (!ReadExistingFile(path, text)) return FALSE;
    winsys::ProfileDocument document(std::move(text));
    document.Set(section, key, value);
    return ReplaceFile(path, document.Text()) ? TRUE : FALSE;
}
