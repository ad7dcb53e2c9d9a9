// What the tests' Wayland clients share: binding globals, reporting to the
// script that waits for them, and buffers of one colour.
#pragma once

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace helper {

template <typename Interface>
Interface* Bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t version)
{
    return static_cast<Interface*>(wl_registry_bind(registry, name, &interface, version));
}

// The compositor of WAYLAND_DISPLAY, its globals told to LISTENER in one
// round trip; null, saying so, when there is none.
inline wl_display* ConnectAndListGlobals(const wl_registry_listener& listener)
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display to connect to (WAYLAND_DISPLAY)\n");
        return nullptr;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &listener, nullptr);
    wl_display_roundtrip(display);
    return display;
}

// A line for the script, at once: it waits for it in the helper's output.
inline void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// A buffer of WIDTH x HEIGHT pixels of one XRGB colour (0xRRGGBB), or null
// without shared memory.
inline wl_buffer* SolidBuffer(wl_shm* shm, int width, int height, uint32_t colour)
{
    const int stride = width * 4, size = stride * height;
    const int file = memfd_create("aokiri-tests-solid", MFD_CLOEXEC);
    if (file < 0 || ftruncate(file, size) != 0) {
        if (file >= 0) close(file);
        return nullptr;
    }
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (pixels == MAP_FAILED) {
        close(file);
        return nullptr;
    }
    for (int i = 0; i < width * height; ++i) static_cast<uint32_t*>(pixels)[i] = colour;
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(file);
    return buffer;
}

}  // namespace helper
