// Profile (INI) files on the local file system.

#include "../winsys.h"
#include "ansi_text.h"
#include "lock_files.h"
#include "profile_document.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <time.h>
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

// No settings file comes near this (Windows reads lines of 100,000
// characters, and so does this); a larger file is no settings file.
constexpr off_t LARGEST_PROFILE = 1024 * 1024;
// The longest a writer waits for another one of the user's to finish.
constexpr DWORD FOLDER_LOCK_MS = 3000;
// A writer's temporary file older than this was left by a writer that was
// killed; a live one is written in milliseconds. Any writer may meet it,
// under another lock or none (su, another machine sharing the home).
constexpr long long LEFT_TEMPORARY_SECONDS = 60;
// A file written within this time of being read may be written again
// under the same time stamp (time stamps are coarse: a kernel tick, two
// seconds on FAT), so it is read anew the next time.
constexpr long long SETTLED_NANOSECONDS = 3000000000LL;

enum class FileText { MISSING, READ, UNUSABLE };

long long Nanoseconds(const timespec& time) { return time.tv_sec * 1000000000LL + time.tv_nsec; }

// The file's text, when it is a plain file of a settings file's size. Any
// other thing at the path (a FIFO, a device, a folder, a huge file) is
// unusable, and is found so without waiting on it.
FileText ReadProfileFile(const std::string& path, std::string& text, struct stat& info)
{
    text.clear();
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return errno == ENOENT ? FileText::MISSING : FileText::UNUSABLE;
    bool whole = fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= LARGEST_PROFILE;
    if (whole) {
        text.resize(static_cast<size_t>(LARGEST_PROFILE) + 1);
        size_t done = 0;
        for (ssize_t got; done < text.size(); done += static_cast<size_t>(got)) {
            got = read(file, &text[done], text.size() - done);
            if (got == 0) break;
            if (got < 0 && errno == EINTR) got = 0;
            else if (got < 0) {
                whole = false;
                break;
            }
        }
        whole = whole && done <= static_cast<size_t>(LARGEST_PROFILE);  // it may have grown since fstat
        text.resize(done);
    }
    close(file);
    if (!whole) text.clear();
    return whole ? FileText::READ : FileText::UNUSABLE;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           Nanoseconds(a.st_mtim) == Nanoseconds(b.st_mtim) && Nanoseconds(a.st_ctim) == Nanoseconds(b.st_ctim);
}

bool SettledWhenRead(const struct stat& info)
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now) - Nanoseconds(info.st_mtim) >= SETTLED_NANOSECONDS;
}

// The saver reads its keys one call at a time: the document read for the
// first serves the others while the file is the same one, unchanged.
class ReadDocuments {
public:
    winsys::ProfileDocument Read(const std::string& path)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        struct stat now;
        if (kept_ && path == keptPath_ && stat(path.c_str(), &now) == 0 && SameFile(now, keptFile_)) return *kept_;
        std::string text;
        struct stat read;
        const bool usable = ReadProfileFile(path, text, read) == FileText::READ;
        winsys::ProfileDocument document(std::move(text));
        kept_.reset();
        if (usable && SettledWhenRead(read)) {
            kept_ = document;
            keptPath_ = path;
            keptFile_ = read;
        }
        return document;
    }

private:
    std::mutex mutex_;
    std::optional<winsys::ProfileDocument> kept_;
    std::string keptPath_;
    struct stat keptFile_ = {};
};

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

// The user's writers of the folder's files take turns, in any process: a
// key that one writes is not lost to another's older copy of the file.
// Past the time a writer waits, or where no lock can be had, the folder is
// written without the lock: a holder that never lets go must not lose the
// write, and a lock once found stuck is not waited for again.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
    {
        struct stat info;
        if (stat(folder.c_str(), &info) != 0) return;
        file_ = Open(folder, info);
        if (file_ < 0) return;
        const FolderId id{info.st_dev, info.st_ino};
        if (!winsys::LockWithin(file_, IsStuck(id) ? 0 : FOLDER_LOCK_MS)) SetStuck(id);
    }
    ~FolderLock()
    {
        if (file_ >= 0) close(file_);  // lets go of the lock with it
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    using FolderId = std::pair<dev_t, ino_t>;

    // A folder closed to others is locked itself, so that the many folders
    // the daemons' runs stage their settings in leave no lock file behind.
    // One that others may open is locked through a lock file of the user's
    // own (lock_files.h), which no other user can hold.
    static int Open(const std::string& folder, const struct stat& info)
    {
        if (info.st_uid == getuid() && (info.st_mode & 077) == 0)
            return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return winsys::OpenLockFile("folder-" + std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino));
    }

    static bool IsStuck(const FolderId& id)
    {
        const std::lock_guard<std::mutex> hold(stuckLock_);
        return stuck_.count(id) != 0;
    }
    static void SetStuck(const FolderId& id)
    {
        const std::lock_guard<std::mutex> hold(stuckLock_);
        stuck_.insert(id);
    }

    int file_ = -1;
    static std::mutex stuckLock_;
    static std::set<FolderId> stuck_;
};

std::mutex FolderLock::stuckLock_;
std::set<FolderLock::FolderId> FolderLock::stuck_;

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
    // The permissions only: a set-user-ID bit on a settings file is no one's intent.
    if (stat(path.c_str(), &existing) == 0) return existing.st_mode & 0777;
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

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The temporary files of the file's writers are hidden beside it.
std::string TemporaryPrefix(const std::string& path) { return "." + NameOf(path) + ".new-"; }

bool IsLeftTemporary(const struct stat& info)
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return S_ISREG(info.st_mode) && info.st_uid == getuid() && now.tv_sec - info.st_mtim.tv_sec > LEFT_TEMPORARY_SECONDS;
}

void RemoveLeftTemporaries(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string prefix = TemporaryPrefix(path);
    DIR* entries = opendir(folder.c_str());
    if (!entries) return;
    while (const dirent* entry = readdir(entries)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        const std::string left = folder + "/" + entry->d_name;
        struct stat info;
        if (lstat(left.c_str(), &info) == 0 && IsLeftTemporary(info)) unlink(left.c_str());
    }
    closedir(entries);
}

// A file that nobody may write, or that this user may not, as the
// read-only attribute is on Windows, where even an administrator's write
// of it is refused.
bool IsReadOnly(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && ((info.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0);
}

// The rename is made durable too, so that after a crash the folder holds
// the new file and not the old one or none. Some file systems cannot sync
// a folder; the file itself is safe then all the same.
void SyncFolder(const std::string& folder)
{
    const int file = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file < 0) return;
    fsync(file);
    close(file);
}

// Writes beside the file, then renames over it, so that a reader never
// sees half a file and a failure leaves the old one whole.
bool ReplaceFile(const std::string& path, const std::string& text)
{
    std::string temporary = FolderOf(path) + "/" + TemporaryPrefix(path) + "XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool written = fchmod(fd, NewFileMode(path)) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(FolderOf(path));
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
    static ReadDocuments documents;
    std::optional<std::string> value = documents.Read(ProfilePath(fileName)).Find(section, key);
    return winsys::ProfileValueToInt(value.value_or(""), defaultValue);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section || !key || !*key || !value || !fileName) return FALSE;
    std::string path = ProfilePath(fileName);
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) return FALSE;
    if (!FollowLinks(path)) return FALSE;
    if (IsReadOnly(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }

    FolderLock lock(FolderOf(path));
    RemoveLeftTemporaries(path);
    // A file that is there but cannot be read is not replaced by one that
    // lacks its other lines; nor is anything that is not a settings file.
    std::string text;
    struct stat read;
    if (ReadProfileFile(path, text, read) == FileText::UNUSABLE) return FALSE;
    winsys::ProfileDocument document(std::move(text));
    document.Set(section, key, value);
    return ReplaceFile(path, document.Text()) ? TRUE : FALSE;
}
