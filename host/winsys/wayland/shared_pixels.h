// Pixels in memory shared with the compositor: one memfd holding a few
// equal buffers, one wl_shm pool over it and a wl_buffer on each. The
// compositor reads a buffer from the moment it is attached until it
// releases it; until then it must not be written. The memory is mapped
// when made (Make tries it, so that memory that cannot be had fails there).
// Pixels that the program only shows (a frame) need not stay in its
// address space: unmapped (Unmap), they are the compositor's to hold, as an
// X server holds a pixmap, and are mapped again for the moment they are read.
#pragma once

#include "../gdi/pixels.h"

#include <wayland-client.h>

#include <memory>
#include <vector>

namespace winsys {

class SharedPixels {
public:
    // Null when the memory cannot be had; mapped otherwise. The buffers'
    // releases come on the queue `releases`.
    static std::unique_ptr<SharedPixels> Make(wl_shm* shm, wl_event_queue* releases, int32_t width, int32_t height,
                                              int buffers);
    ~SharedPixels();
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Mapped when they are not; empty pixels when that fails.
    PixelView View(int buffer);
    SourcePixels Source(int buffer) const;
    void Unmap() const;
    // Writes whole rows of a buffer without mapping them here; false when
    // the memory refused them.
    bool WriteRows(int buffer, int32_t first, int32_t count, const uint32_t* rows);
    wl_buffer* Buffer(int buffer) const { return buffers_[buffer].buffer; }

    // The compositor may be reading it: attached, not released since.
    bool Busy(int buffer) const { return buffers_[buffer].busy; }
    void MarkAttached(int buffer) { buffers_[buffer].busy = true; }

private:
    struct Slot {
        wl_buffer* buffer = nullptr;
        bool busy = false;
    };

    SharedPixels(int32_t width, int32_t height, int file, size_t size);
    uint32_t* Start(int buffer) const;

    int32_t width_;
    int32_t height_;
    int file_;
    mutable void* memory_ = nullptr;
    size_t size_;
    std::vector<Slot> buffers_;
};

}  // namespace winsys
