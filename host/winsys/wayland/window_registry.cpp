#include "window_registry.h"

#include "../kernel/lock_files.h"
#include "../private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace winsys {
namespace {

// The handles of other processes' windows: far from the core's own.
constexpr uintptr_t FOUND_HANDLES = 0x7A000000;
constexpr size_t LONGEST_ENTRY = 4096;
// The longest a search waits for another process's search to be followed
// by its window.
constexpr DWORD SEARCH_WAIT_MS = 2000;

// A display name as part of a file name.
std::string FileNamePart(const std::string& display)
{
    std::string part = display.empty() ? "wayland-0" : display;
    for (char& c : part)
        if (c == '/') c = '_';
    return part;
}

bool Matches(LPCSTR wanted, const std::string& value) { return !wanted || strcasecmp(wanted, value.c_str()) == 0; }

}  // namespace

WindowRegistry::WindowRegistry(const std::string& display)
    : folder_(WinsysPrivateFolder()), display_(FileNamePart(display))
{
}

WindowRegistry::~WindowRegistry()
{
    while (!own_.empty()) Remove(own_.begin()->first);
    LetSearchGo();
}

// A search that finds nothing is held until this process has listed a
// window of its own: two savers started together would otherwise both
// find none and both go on to cover the screen. (The result of the wait is
// deliberately ignored: past it, the search goes on unheld.)
void WindowRegistry::HoldSearch()
{
    if (searchLock_ >= 0) return;
    const std::string path = folder_ + "/search." + display_;
    searchLock_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (searchLock_ >= 0) LockWithin(searchLock_, SEARCH_WAIT_MS);
}

void WindowRegistry::LetSearchGo()
{
    if (searchLock_ < 0) return;
    close(searchLock_);
    searchLock_ = -1;
}

std::string WindowRegistry::Prefix() const { return "window." + display_ + "."; }

// window.DISPLAY.PID.HANDLE.SERIAL: a name is never used twice, so that a
// search that found a file unlocked removes that file and no later one.
std::string WindowRegistry::NameOf(HWND window)
{
    char name[64];
    std::snprintf(name, sizeof name, "%d.%lx.%lu", static_cast<int>(getpid()),
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)), ++lastListed_);
    return Prefix() + name;
}

void WindowRegistry::Add(HWND window, const std::string& className, const std::string& title)
{
    List(window, className, title);
    LetSearchGo();  // only once the window can be found
}

// Written and locked before it takes its name, under a hidden one that no
// search reads: a search never sees it unlocked, as a dead process's.
void WindowRegistry::List(HWND window, const std::string& className, const std::string& title)
{
    if (folder_.empty() || own_.count(window)) return;
    const std::string name = NameOf(window);
    const std::string pending = folder_ + "/." + name, path = folder_ + "/" + name;
    const int file = open(pending.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0) return;
    const std::string text = className + "\n" + title + "\n";
    if (flock(file, LOCK_EX | LOCK_NB) != 0 || write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        rename(pending.c_str(), path.c_str()) != 0) {
        close(file);
        unlink(pending.c_str());
        return;
    }
    own_[window] = Listed{file, path};
}

// Unnamed while still locked.
void WindowRegistry::Remove(HWND window)
{
    auto found = own_.find(window);
    if (found == own_.end()) return;
    unlink(found->second.path.c_str());
    close(found->second.file);
    own_.erase(found);
}

bool WindowRegistry::ReadLive(const std::string& path, Entry& entry)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (file < 0) return false;
    if (flock(file, LOCK_SH | LOCK_NB) == 0) {
        unlink(path.c_str());  // its process has gone
        close(file);
        return false;
    }
    char text[LONGEST_ENTRY];
    const ssize_t size = read(file, text, sizeof text);
    close(file);
    if (size <= 0) return false;
    const std::string all(text, static_cast<size_t>(size));
    const size_t end = all.find('\n');
    if (end == std::string::npos) return false;
    entry.className = all.substr(0, end);
    const size_t titleEnd = all.find('\n', end + 1);
    entry.title = all.substr(end + 1, titleEnd == std::string::npos ? std::string::npos : titleEnd - end - 1);
    return true;
}

HWND WindowRegistry::Find(LPCSTR className, LPCSTR title)
{
    if (folder_.empty()) return nullptr;
    HoldSearch();
    DIR* folder = opendir(folder_.c_str());
    if (!folder) return nullptr;
    const std::string prefix = Prefix();
    const std::string ownPrefix = prefix + std::to_string(getpid()) + ".";
    HWND result = nullptr;
    while (const dirent* item = readdir(folder)) {
        const std::string name = item->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0 || name.compare(0, ownPrefix.size(), ownPrefix) == 0) continue;
        Entry entry;
        const std::string path = folder_ + "/" + name;
        if (!ReadLive(path, entry) || !Matches(className, entry.className) || !Matches(title, entry.title)) continue;
        result = reinterpret_cast<HWND>(FOUND_HANDLES + ++lastFound_);
        found_[result] = path;
        if (found_.size() > FOUND_KEPT) found_.erase(found_.begin());  // the oldest handle
        break;
    }
    closedir(folder);
    if (result) LetSearchGo();
    return result;
}

bool WindowRegistry::Describe(HWND window, ForeignWindow& description)
{
    auto found = found_.find(window);
    Entry entry;
    if (found == found_.end() || !ReadLive(found->second, entry)) return false;
    description.rect = RECT{0, 0, 0, 0};  // Wayland does not say where another client's window is
    description.className = entry.className;
    description.title = entry.title;
    return true;
}

}  // namespace winsys
