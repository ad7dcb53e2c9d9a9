// Named mutexes as lock files (lock_files.h): each handle is an open file
// description of the name's file, so that two handles exclude each other.

#include "../winsys.h"
#include "lock_files.h"

#include <map>
#include <memory>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace winsys {
namespace {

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
    const int file = winsys::OpenLockFile(std::string("mutex-") + name);
    if (file < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto owned = std::make_unique<NamedMutex>(NamedMutex{file});
    NamedMutex* const mutex = owned.get();
    const HANDLE handle = mutex;
    winsys::Mutexes().emplace(handle, std::move(owned));
    // Windows never waits here: a mutex that another holds is opened unowned.
    if (initialOwner && winsys::LockWithin(file, 0)) mutex->holds = 1;
    else if (initialOwner) SetLastError(ERROR_ALREADY_EXISTS);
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
