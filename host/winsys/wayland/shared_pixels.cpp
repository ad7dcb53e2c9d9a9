/*
 * Keeps one memfd holding a number of equal XRGB frames, hands it to the compositor as a wl_shm
 * pool with one wl_buffer per frame, and tracks each buffer's busy flag, which MarkAttached sets
 * and the release listener clears. Start maps the memory lazily and keeps the mapping in the
 * mutable memory_, so const readers such as Source may map it. Unmap drops the mapping while the
 * file keeps the pixels, and WriteRows fills rows through pwrite without any mapping.
 */
#include "shared_pixels.h"

#include <sys/mman.h>
#include <unistd.h>

namespace winsys {
namespace {

// The name a memfd shows in /proc/PID/maps, the compositor's too.
constexpr char MEMORY_NAME[] = "aokiri-pixels";

// The listener's data is the slot's busy flag, so buffers_ must not reallocate after Make takes
// these addresses.
const wl_buffer_listener BUFFER_LISTENER = {[](void* slot, wl_buffer* buffer) {
    static_cast<void>(buffer);
    *static_cast<bool*>(slot) = false;
}};

}  // namespace

std::unique_ptr<SharedPixels> SharedPixels::Make(wl_shm* shm, wl_event_queue* releases, int32_t width, int32_t height,
                                                 int buffers)
{
    // Keeps width*height*4*buffers within int32, the type of the pool size and offsets: 1920 by
    // 1080 with 2 buffers gives 16,588,800 bytes.
    if (width <= 0 || height <= 0 || buffers <= 0 || width > INT32_MAX / 4 / height / buffers) return nullptr;
    const size_t size = static_cast<size_t>(width) * height * 4 * buffers;
    const int file = memfd_create(MEMORY_NAME, MFD_CLOEXEC);
    if (file < 0) return nullptr;
    if (ftruncate(file, static_cast<off_t>(size)) != 0) {
        close(file);
        return nullptr;
    }
    std::unique_ptr<SharedPixels> pixels(new SharedPixels(width, height, file, size));
    // Maps once now, so memory that cannot be had fails here; the destructor closes the file.
    if (!pixels->Start(0)) return nullptr;
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<int32_t>(size));
    pixels->buffers_.resize(static_cast<size_t>(buffers));
    for (int i = 0; i < buffers; ++i) {
        Slot& slot = pixels->buffers_[static_cast<size_t>(i)];
        slot.buffer = wl_shm_pool_create_buffer(pool, i * width * height * 4, width, height, width * 4,
                                                WL_SHM_FORMAT_XRGB8888);
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(slot.buffer), releases);
        wl_buffer_add_listener(slot.buffer, &BUFFER_LISTENER, &slot.busy);
    }
    // The buffers keep the pool's memory for as long as they live.
    wl_shm_pool_destroy(pool);
    return pixels;
}

SharedPixels::SharedPixels(int32_t width, int32_t height, int file, size_t size)
    : width_(width), height_(height), file_(file), size_(size)
{
}

SharedPixels::~SharedPixels()
{
    for (Slot& slot : buffers_) wl_buffer_destroy(slot.buffer);
    Unmap();
    close(file_);
}

void SharedPixels::Unmap() const
{
    if (memory_) munmap(memory_, size_);
    memory_ = nullptr;
}

uint32_t* SharedPixels::Start(int buffer) const
{
    if (!memory_) {
        void* memory = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, file_, 0);
        if (memory == MAP_FAILED) return nullptr;
        memory_ = memory;
    }
    return static_cast<uint32_t*>(memory_) + static_cast<size_t>(buffer) * width_ * height_;
}

bool SharedPixels::WriteRows(int buffer, int32_t first, int32_t count, const uint32_t* rows)
{
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    // Byte offset of row `first` in the buffer: width 100, height 50, buffer 1 and first 10 give
    // (50 + 10) * 400 = 24000.
    const off_t at = static_cast<off_t>((static_cast<size_t>(buffer) * height_ + first) * rowBytes);
    const size_t size = rowBytes * count;
    // A short write counts as a failure.
    return pwrite(file_, rows, size, at) == static_cast<ssize_t>(size);
}

// A mapping that failed leaves no pixels to draw on or read.
PixelView SharedPixels::View(int buffer)
{
    uint32_t* start = Start(buffer);
    return start ? PixelView(width_, height_, start) : PixelView(0, 0, nullptr);
}

SourcePixels SharedPixels::Source(int buffer) const
{
    const uint32_t* start = Start(buffer);
    return start ? SourcePixels(width_, height_, start) : SourcePixels(0, 0, nullptr);
}

}  // namespace winsys
