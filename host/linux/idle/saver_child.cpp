/*
 * Starts this same program again with /s as a child, keeping its pid and a pidfd that becomes
 * readable when it ends. Stop only sends SIGTERM, and Ended must still be called once the pidfd is
 * readable: it reaps the child and sets both fields back to -1.
 */
#include "saver_child.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

SaverChild::~SaverChild()
{
    // The watcher going (a signal, the session's end) takes its saver along.
    if (Running()) {
        Stop();
        Ended();
    }
}

bool SaverChild::Start()
{
    char program[] = "aokiri";
    char fullScreen[] = "/s";
    char* arguments[] = {program, fullScreen, nullptr};
    // The watcher blocks the signals it waits on; the saver must not.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // A spawned child inherits the caller's signal mask, and the watcher has blocked SIGTERM,
    // SIGINT and SIGHUP, so the child's mask is emptied.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // /proc/self/exe runs this very binary again, whatever its path.
    const int spawned = posix_spawn(&pid, "/proc/self/exe", nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return false;
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        // Without a pidfd the loop could not see the child end, so it is killed and reaped at
        // once.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    pid_ = pid;
    pidfd_ = pidfd;
    return true;
}

void SaverChild::Stop()
{
    if (Running()) kill(pid_, SIGTERM);
}

int SaverChild::Ended()
{
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    close(pidfd_);
    pid_ = -1;
    pidfd_ = -1;
    // A child killed by SIGTERM (15) gives 143.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
