// The tests' compositor without a shell as a program of its own, for the
// end-to-end scripts: it listens on the socket named by its argument in
// XDG_RUNTIME_DIR, says "ready", and runs until it is sent SIGTERM or SIGINT.

#include "shell_less_compositor.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOCKET\n", argv[0]);
        return 2;
    }
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    // Blocked before the compositor's thread starts, so that it inherits
    // the mask and the signal comes to sigwait here.
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    winsys::ShellLessCompositor compositor(argv[1]);
    if (!compositor.Listening()) {
        std::fprintf(stderr, "cannot listen on %s\n", argv[1]);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&ending, &signal);
    return 0;
}
