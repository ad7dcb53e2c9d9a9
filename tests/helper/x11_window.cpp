// An X client that the end-to-end scripts start beside the native saver.
//   parent   keeps a 320 x 240 window at (100, 100) and prints its number;
//            when a line arrives on its standard input it prints each
//            child window it holds ("child X Y WIDTH HEIGHT") and
//            destroys itself
//   focus    shows a window and takes the keyboard focus, as another
//            program coming up does; stays until killed
//   send WINDOW  sends the window a key, a button, a pointer motion far
//            away and a loss of focus, all made up with XSendEvent, as any
//            other client could
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

Window MakeWindow(Display* display, int x, int y, unsigned width, unsigned height)
{
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width, height, 0,
                                        WhitePixel(display, screen), WhitePixel(display, screen));
    XMapRaised(display, window);
    XSync(display, False);
    return window;
}

void PrintChildren(Display* display, Window window)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, window, &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, children[i], &attributes);
        std::printf("child %d %d %d %d\n", attributes.x, attributes.y, attributes.width, attributes.height);
    }
    if (children) XFree(children);
    std::fflush(stdout);
}

int Parent(Display* display)
{
    Window window = MakeWindow(display, 100, 100, 320, 240);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return 1;
    PrintChildren(display, window);
    XDestroyWindow(display, window);
    XSync(display, False);
    return 0;
}

int Focus(Display* display)
{
    Window window = MakeWindow(display, 10, 10, 100, 100);
    // The window must be viewable before it can take the focus.
    for (int attempt = 0; attempt < 50; ++attempt) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        if (attributes.map_state == IsViewable) break;
        usleep(20 * 1000);
    }
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    pause();
    return 0;
}

// Each kind of input the saver watches, as another client would make it up.
int Send(Display* display, Window window)
{
    XEvent event = {};
    event.xany.window = window;
    event.type = KeyPress;
    event.xkey.keycode = XKeysymToKeycode(display, 'a');
    event.xkey.root = DefaultRootWindow(display);
    XSendEvent(display, window, True, KeyPressMask, &event);
    event.type = ButtonPress;
    event.xbutton.button = Button1;
    XSendEvent(display, window, True, ButtonPressMask, &event);
    event.type = MotionNotify;
    event.xmotion.x = event.xmotion.x_root = 900;
    event.xmotion.y = event.xmotion.y_root = 700;
    XSendEvent(display, window, True, PointerMotionMask, &event);
    event = {};
    event.xfocus.type = FocusOut;
    event.xfocus.window = window;
    event.xfocus.mode = NotifyNormal;
    event.xfocus.detail = NotifyNonlinear;
    XSendEvent(display, window, True, FocusChangeMask, &event);
    XSync(display, False);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_window: no X display\n");
        return 2;
    }
    int result = 2;
    if (argc == 2 && std::strcmp(argv[1], "parent") == 0) result = Parent(display);
    else if (argc == 2 && std::strcmp(argv[1], "focus") == 0) result = Focus(display);
    else if (argc == 3 && std::strcmp(argv[1], "send") == 0) result = Send(display, std::strtoul(argv[2], nullptr, 0));
    else std::fprintf(stderr, "usage: x11_window parent | focus | send WINDOW\n");
    // Closed, so that a build under the leak checker ends with the mode's own code.
    XCloseDisplay(display);
    return result;
}
