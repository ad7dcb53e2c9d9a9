#include "virtual_root.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// A child may be destroyed between listing and asking it: that is no
// reason to end the program, the child simply names no virtual root.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

Window VirtualRootNamedBy(Display* display, Window child, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, child, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));  // format 32 arrives as longs
    if (data) XFree(data);
    return named;
}

Window FindIn(Display* display)
{
    Window root = DefaultRootWindow(display);
    // Only asks for the atom: a server where no one made it has no virtual root.
    Atom property = XInternAtom(display, "__SWM_VROOT", True);
    if (property == None) return root;

    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == None; ++i)
            found = VirtualRootNamedBy(display, children[i], property);
    }
    if (children) XFree(children);
    return found != None ? found : root;
}

}  // namespace

unsigned long FindVirtualRoot()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    Window found = FindIn(display);
    XSync(display, False);  // errors of the lookup arrive while it is still ignored
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found;
}
