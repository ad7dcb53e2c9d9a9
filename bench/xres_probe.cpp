// What the X server holds for a process: the pixmap bytes and the
// resources (by type) of every client connection whose peer is that
// process, as the X-Resource extension (1.2) reports them.
//   aokiri_xres_probe PID   prints: pixmap_bytes=N resources=N clients=N types=window:1,pixmap:3,...

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PID\n", argv[0]);
        return 2;
    }
    const pid_t pid = static_cast<pid_t>(std::atol(argv[1]));
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    int event, error;
    if (!XResQueryExtension(display, &event, &error)) {
        std::fprintf(stderr, "no X-Resource extension\n");
        return 2;
    }
    XResClientIdSpec all = {0, XRES_CLIENT_ID_PID_MASK};
    long idCount = 0;
    XResClientIdValue* ids = nullptr;
    XResQueryClientIds(display, 1, &all, &idCount, &ids);
    unsigned long pixmapBytes = 0;
    long resources = 0;
    int clients = 0;
    std::map<std::string, long> byType;
    for (long i = 0; i < idCount; ++i) {
        if (XResGetClientPid(&ids[i]) != pid) continue;
        ++clients;
        const auto& [identity, size, value] = ids[i];
        const XID client = identity.client;
        unsigned long bytes = 0;
        if (XResQueryClientPixmapBytes(display, client, &bytes)) pixmapBytes += bytes;
        int typeCount = 0;
        XResType* types = nullptr;
        XResQueryClientResources(display, client, &typeCount, &types);
        for (int t = 0; t < typeCount; ++t) {
            resources += types[t].count;
            char* name = XGetAtomName(display, types[t].resource_type);
            byType[name ? name : "?"] += types[t].count;
            if (name) XFree(name);
        }
        if (types) XFree(types);
    }
    XResClientIdsDestroy(idCount, ids);
    std::printf("pixmap_bytes=%lu resources=%ld clients=%d types=", pixmapBytes, resources, clients);
    const char* separator = "";
    for (const auto& entry : byType) {
        std::printf("%s%s:%ld", separator, entry.first.c_str(), entry.second);
        separator = ",";
    }
    std::printf("\n");
    XCloseDisplay(display);
    return clients ? 0 : 1;
}
