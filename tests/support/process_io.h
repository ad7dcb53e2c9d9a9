// What this process has read and written through files and sockets so far,
// as the kernel counts it in /proc/self/io: bytes (rchar, wchar) and calls
// (syscr, syscw). Xlib sends its requests with writev, which counts there.
#pragma once

#include <cstdio>
#include <cstring>

struct IoCounters {
    bool read = false;  // false where the kernel does not tell
    long long rchar = 0, wchar = 0, syscr = 0, syscw = 0;
};

inline IoCounters ReadIo()
{
    IoCounters io;
    if (FILE* file = std::fopen("/proc/self/io", "r")) {
        char key[32];
        long long value;
        while (std::fscanf(file, "%31[^:]: %lld\n", key, &value) == 2) {
            io.read = true;
            if (!std::strcmp(key, "rchar")) io.rchar = value;
            if (!std::strcmp(key, "wchar")) io.wchar = value;
            if (!std::strcmp(key, "syscr")) io.syscr = value;
            if (!std::strcmp(key, "syscw")) io.syscw = value;
        }
        std::fclose(file);
    }
    return io;
}
