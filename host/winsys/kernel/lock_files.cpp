/*
 * Provides exclusive locks shared across processes, each backed by a file in the user's private
 * folder and held with flock(). OpenLockFile builds the file's path from the name and keeps the
 * file only if it is a single-linked regular file owned by the user. LockWithin then either blocks
 * or polls a non-blocking lock every millisecond until the limit has passed.
 */
#include "lock_files.h"

#include "../private_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace winsys {
namespace {

// How often a wait with a time limit tries the lock again.
constexpr long RETRY_NANOSECONDS = 1000000;

// Slashes and control bytes become '_' so the name stays one file directly inside the folder:
// "a/b" gives "lock-a_b".
std::string SafeFileName(const std::string& name)
{
    std::string file = name;
    for (char& c : file)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
    return file;
}

// A link count of one means no hard link from elsewhere shares this file.
bool IsOwnPlainFile(int file)
{
    struct stat info;
    return fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid() && info.st_nlink == 1;
}

bool TryLock(int file) { return flock(file, LOCK_EX | LOCK_NB) == 0; }

}  // namespace

int OpenLockFile(const std::string& name)
{
    const std::string folder = WinsysPrivateFolder();
    if (folder.empty()) return -1;
    const std::string path = folder + "/lock-" + SafeFileName(name);
    // Not a link, nor a FIFO that would keep the open waiting.
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (file < 0) return -1;
    if (!IsOwnPlainFile(file)) {
        close(file);
        return -1;
    }
    return file;
}

bool LockWithin(int file, DWORD milliseconds)
{
    if (milliseconds == INFINITE) {
        // A signal interrupting the blocking wait is not a failure; the lock is asked for again.
        while (flock(file, LOCK_EX) != 0)
            if (errno != EINTR) return false;
        return true;
    }
    const timespec pause = {0, RETRY_NANOSECONDS};
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        // With a limit of zero the lock is tried once: the elapsed time is then at least zero and
        // the loop returns false.
        if (TryLock(file)) return true;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Whole seconds plus the nanosecond difference, which may be negative: from 5.9 s to 6.1 s
        // gives 1000 + (100000000 − 900000000) / 1000000 = 200 ms.
        const long long waited = (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (waited >= milliseconds) return false;
        nanosleep(&pause, nullptr);
    }
}

}  // namespace winsys
