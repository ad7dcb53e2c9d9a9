// Named mutexes as lock files: each handle is an open file description of
// the name's file, held with flock(), so that the lock is the system's and
// goes with a process that ends while it holds it.

#include "../winsys.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace winsys {
namespace {

// How often a wait with a time limit tries the lock again.
constexpr long RETRY_NANOSECONDS = 1000000;

struct NamedMutex {
    int file;
    unsigned holds = 0;  // waits that have not been released yet
};

std::map<HANDLE, std::unique_ptr<NamedMutex>>& Mutexes()
{
    static std::map<HANDLE, std::unique_ptr<NamedMutex>> mutexes;
    return mutexes;
}

NamedMutex* FindMutex(HANDLE handle)
{
    auto found = Mutexes().find(handle);
    return found == Mutexes().end() ? nullptr : found->second.get();
}

// The user's runtime folder, else /tmp with the user's number in the name.
std::string LockFilePath(const char* name)
{
    std::string file = name;
    for (char& c : file)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/aokiri-mutex-" + file;
    return "/tmp/aokiri-" + std::to_string(getuid()) + "-mutex-" + file;
}

bool TryLock(int file) { return flock(file, LOCK_EX | LOCK_NB) == 0; }

bool LockWithin(int file, DWORD milliseconds)
{
    if (milliseconds == INFINITE) {
        while (flock(file, LOCK_EX) != 0)
            if (errno != EINTR) return false;
        return true;
    }
    const timespec pause = {0, RETRY_NANOSECONDS};
    for (DWORD waited = 0;; ++waited) {
        if (TryLock(file)) return true;
        if (waited >= milliseconds) return false;
        nanosleep(&pause, nullptr);
    }
}

}  // namespace
}  // namespace winsys

using winsys::FindMutex;
using winsys::NamedMutex;

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Not a link that someone else left in a shared folder.
    const int file = open(winsys::LockFilePath(name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto mutex = std::make_unique<NamedMutex>(NamedMutex{file});
    const HANDLE handle = mutex.get();
    winsys::Mutexes().emplace(handle, std::move(mutex));
    if (initialOwner) WaitForSingleObject(handle, INFINITE);
    return handle;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    NamedMutex* mutex = FindMutex(object);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (mutex->holds == 0 && !winsys::LockWithin(mutex->file, milliseconds)) return WAIT_TIMEOUT;
    ++mutex->holds;
    return WAIT_OBJECT_0;
}

BOOL ReleaseMutex(HANDLE object)
{
    NamedMutex* mutex = FindMutex(object);
    if (!mutex || mutex->holds == 0) {
        SetLastError(mutex ? ERROR_NOT_OWNER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--mutex->holds == 0) flock(mutex->file, LOCK_UN);
    return TRUE;
}

BOOL CloseHandle(HANDLE object)
{
    auto found = winsys::Mutexes().find(object);
    if (found == winsys::Mutexes().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    close(found->second->file);  // lets go of the lock with it, as an ended owner does
    winsys::Mutexes().erase(found);
    return TRUE;
}
