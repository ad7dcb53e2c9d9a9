// PNG output through libpng. libpng reports errors by longjmp, so nothing
// that needs destroying lives on the stack between setjmp and the writes.

#include "png_file.h"

#include "../library_calls.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace winsys {
namespace {

#define PNG_CALLS(CALL)                                                                                        \
    CALL(png_create_write_struct) CALL(png_create_info_struct) CALL(png_destroy_write_struct)                   \
    CALL(png_set_longjmp_fn) CALL(png_init_io) CALL(png_set_IHDR) CALL(png_write_info) CALL(png_write_image)   \
    CALL(png_write_end)

struct PngCalls {
    PNG_CALLS(WINSYS_CALL_SLOT)
};

// libpng, loaded with the first picture: only runs that dump them need it.
const PngCalls* Png()
{
    return LoadCalls<PngCalls>("libpng16.so.16", [](LibraryBinder& binder, PngCalls& calls) { PNG_CALLS(WINSYS_BIND_CALL) });
}

std::vector<png_byte> RgbRow(const PixelBuffer& image, int32_t y)
{
    std::vector<png_byte> row(static_cast<size_t>(image.width) * 3);
    const uint32_t* pixel = &image.pixels[static_cast<size_t>(y) * image.width];
    for (int32_t x = 0; x < image.width; ++x) {
        row[3 * x] = static_cast<png_byte>(pixel[x] >> 16);
        row[3 * x + 1] = static_cast<png_byte>(pixel[x] >> 8);
        row[3 * x + 2] = static_cast<png_byte>(pixel[x]);
    }
    return row;
}

// The rows are converted before libpng starts, so that a longjmp out of it
// leaves only plain memory behind, freed by the caller's vectors.
bool WriteRows(std::FILE* file, const PixelBuffer& image, std::vector<std::vector<png_byte>>& rows)
{
    png_structp png = Png()->png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? Png()->png_create_info_struct(png) : nullptr;
    if (!info) {
        Png()->png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rowPointers(rows.size());
    for (size_t y = 0; y < rows.size(); ++y) rowPointers[y] = rows[y].data();
    // png_jmpbuf, through the loaded library.
    if (setjmp(*Png()->png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
        Png()->png_destroy_write_struct(&png, &info);
        return false;
    }
    Png()->png_init_io(png, file);
    Png()->png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    Png()->png_write_info(png, info);
    Png()->png_write_image(png, rowPointers.data());
    Png()->png_write_end(png, nullptr);
    Png()->png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const PixelBuffer& image, const char* path)
{
    if (image.width <= 0 || image.height <= 0 || !path || !Png()) return false;
    std::vector<std::vector<png_byte>> rows;
    for (int32_t y = 0; y < image.height; ++y) rows.push_back(RgbRow(image, y));
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const bool written = WriteRows(file, image, rows);
    return std::fclose(file) == 0 && written;
}

}  // namespace winsys
