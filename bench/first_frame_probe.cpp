// Start to first frame: starts a command and polls one pixel of the X
// screen until it shows the expected colour, then ends the command.
//   aokiri_first_frame_probe X Y RRGGBB TIMEOUT_S -- COMMAND [ARG...]
// prints the milliseconds from just before fork() to the first poll that
// saw the colour (about 1 ms apart: one 1 x 1 GetImage round trip each),
// or "timeout". The command runs in a process group of its own, which is
// ended afterwards; the probe returns once the pixel has changed back.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Milliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

unsigned long PixelAt(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

bool Ended(pid_t child, double until)
{
    while (Milliseconds() < until) {
        if (waitpid(child, nullptr, WNOHANG) == child) return true;
        usleep(10000);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 7 || std::string_view(argv[5]) != "--") {
        std::fprintf(stderr, "usage: %s X Y RRGGBB TIMEOUT_S -- COMMAND [ARG...]\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const unsigned long expected = std::strtoul(argv[3], nullptr, 16);
    const double timeout = std::atof(argv[4]) * 1e3;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;

    const double start = Milliseconds();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[6], argv + 6);
        _exit(127);
    }
    setpgid(child, child);
    double seen = -1;
    while (Milliseconds() - start < timeout) {
        if (PixelAt(display, x, y) == expected) {
            seen = Milliseconds() - start;
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) break;
        usleep(1000);
    }
    if (seen >= 0)
        std::printf("%.1f\n", seen);
    else
        std::printf("timeout (pixel %06lx)\n", PixelAt(display, x, y));
    std::fflush(stdout);

    kill(-child, SIGTERM);
    if (!Ended(child, Milliseconds() + 3000)) {
        kill(-child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    // The window goes with its connection; wait until the screen shows it.
    const double until = Milliseconds() + 5000;
    while (PixelAt(display, x, y) == expected && Milliseconds() < until) usleep(10000);
    XCloseDisplay(display);
    return seen >= 0 ? 0 : 1;
}
