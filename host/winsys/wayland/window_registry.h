// The program's top-level windows on one Wayland display, listed for its
// other processes: Wayland shows a client nothing of another's windows, so
// that FindWindowA would never find a saver already running. Each window
// is a file in the user's private folder, naming its class and title, held
// locked while the window lives: a process that dies lets go of its lock,
// and its files no longer count.
#pragma once

#include "../backend.h"

#include <map>
#include <string>

namespace winsys {

class WindowRegistry {
public:
    // `display`: the Wayland display's name, so that sessions do not mix.
    explicit WindowRegistry(const std::string& display);
    ~WindowRegistry();
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    void Add(HWND window, const std::string& className, const std::string& title);
    void Remove(HWND window);

    // A live window of another process, by class and title (null: any),
    // as a handle that only Describe knows; null when there is none, and
    // then another process's search waits until this one has added a
    // window (or for two seconds at most). Only the latest FOUND_KEPT
    // handles stay known: a program that keeps looking does not grow.
    HWND Find(LPCSTR className, LPCSTR title);
    static constexpr size_t FOUND_KEPT = 16;
    bool Describe(HWND window, ForeignWindow& description);

private:
    struct Entry {
        std::string className;
        std::string title;
    };

    struct Listed {
        int file;  // open and locked
        std::string path;
    };

    void List(HWND window, const std::string& className, const std::string& title);
    void HoldSearch();
    void LetSearchGo();
    std::string Prefix() const;
    std::string NameOf(HWND window);
    // The entry in that file, when a live process holds it; a file that
    // nobody holds is removed.
    bool ReadLive(const std::string& path, Entry& entry);

    std::string folder_;
    std::string display_;
    std::map<HWND, Listed> own_;
    unsigned long lastListed_ = 0;
    std::map<HWND, std::string> found_;
    uintptr_t lastFound_ = 0;
    int searchLock_ = -1;  // held from a search that found nothing until a window is added
};

}  // namespace winsys
