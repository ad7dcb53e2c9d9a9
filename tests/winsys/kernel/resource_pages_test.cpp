// What the program's resources cost in memory: a frame, once loaded, lets
// its pages go, and a look at one resource maps no more than 64 KB around
// it, however large the kernel's page-cache folios of the file are. Pages
// mapped into the process are read from /proc/self/pagemap.

#include "platform.h"
#include "winsys/kernel/modules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr uint64_t PAGE_PRESENT = uint64_t{1} << 63;
// A page at each end of the resources may be shared with other data.
constexpr size_t EDGE_PAGES = 2;
constexpr size_t PAGES_IN_64_KB = 65536 / 4096;

// How many pages of [begin, end) are mapped into this process now; -1 when
// the kernel does not tell.
long MappedPages(const uint8_t* begin, const uint8_t* end)
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    std::FILE* pagemap = std::fopen("/proc/self/pagemap", "rb");
    if (!pagemap) return -1;
    long mapped = 0;
    for (uintptr_t at = reinterpret_cast<uintptr_t>(begin) / page; at <= (reinterpret_cast<uintptr_t>(end) - 1) / page;
         ++at) {
        uint64_t entry = 0;
        if (std::fseek(pagemap, static_cast<long>(at * sizeof entry), SEEK_SET) != 0 ||
            std::fread(&entry, sizeof entry, 1, pagemap) != 1) {
            mapped = -1;
            break;
        }
        mapped += (entry & PAGE_PRESENT) != 0;
    }
    std::fclose(pagemap);
    return mapped;
}

TEST(ResourcePages, ALoadedFrameLeavesNoResourcePageMapped)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HBITMAP frame = LoadBitmapA(module, "BITMAP00");
    ASSERT_TRUE(frame);
    const long mapped = MappedPages(module->resources, module->resourcesEnd);
    if (mapped < 0) GTEST_SKIP() << "no /proc/self/pagemap";
    EXPECT_LE(mapped, long{EDGE_PAGES});
    DeleteObject(frame);
}

TEST(ResourcePages, ALookAtOneByteMapsAtMost64KB)
{
    HMODULE module = GetModuleHandleA(nullptr);
    ASSERT_GT(module->resourcesEnd - module->resources, 1 << 20) << "the frames are in the resources";
    winsys::ReleaseResourcePages(module);
    const volatile uint8_t* middle = module->resources + (module->resourcesEnd - module->resources) / 2;
    (void)*middle;
    const long mapped = MappedPages(module->resources, module->resourcesEnd);
    if (mapped < 0) GTEST_SKIP() << "no /proc/self/pagemap";
    EXPECT_GE(mapped, 1);
    EXPECT_LE(mapped, long{PAGES_IN_64_KB + EDGE_PAGES});
}

}  // namespace
