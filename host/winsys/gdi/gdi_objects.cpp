// The GDI calls: bitmaps, brushes, icons and device contexts in one table
// of handles, and the drawing calls on them. Memory device contexts draw
// into their bitmap's pixels, which the program holds; window device
// contexts (and the screen's, GetDC(NULL)) draw through the backend, which
// keeps the bitmaps copied to windows where the windows' pixels are, so
// that a tick sends a request, not a frame.
//
// Where Windows and Wine disagree on a rule, this follows Wine: deleting a
// selected bitmap or brush succeeds and takes effect when it is selected
// out; a bitmap of width or height 0 is the stock 1 x 1 monochrome bitmap.

#include "../winsys.h"
#include "../kernel/ansi_text.h"
#include "../backend.h"
#include "bitmap_resource.h"
#include "gdi_objects.h"
#include "../kernel/modules.h"
#include "pixels.h"
#include "../user/window_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace winsys {
namespace {

constexpr int STOCK_BRUSHES = NULL_BRUSH + 1;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t STOCK_BRUSH_PIXELS[STOCK_BRUSHES] = {WHITE, 0xC0C0C0, 0x808080, 0x404040, 0x000000, 0};
// What GDI refuses to allocate, as Wine does: a side of 2^27 - 1 pixels or
// more, or more than 2 GB of pixels.
constexpr int64_t LARGEST_SIDE = 0x7FFFFFE;
constexpr int64_t LARGEST_BITMAP_BYTES = INT32_MAX;

struct Bitmap {
    PixelBuffer pixels;  // only its size while the backend keeps the pixels
    bool monochrome;
    HDC selectedInto;  // null when not selected, and for the stock bitmap, which any number share
    uintptr_t image = 0;  // the backend's copy, which then is the only one
};

struct Brush {
    uint32_t pixel;
    bool hollow;
};

struct Icon {
    IconImage image;
};

struct DeviceContext {
    bool memory;
    HWND window;  // a window's context, or the screen's when null (and not memory)
    HGDIOBJ bitmap;
    HGDIOBJ brush;
    bool drawnOn;
    int stretchMode = BLACKONWHITE;
    POINT brushOrigin = {0, 0};
};

struct GdiObject {
    std::variant<Bitmap, Brush, Icon, DeviceContext> body;
    bool stock;
    bool deletePending;
    unsigned selections;  // device contexts that have it selected
};

// Where a device context draws: its (0, 0) at `origin`, drawing and
// reading limited to `clip`, in the coordinates of its bitmap's pixels, or
// of the screen for a window's context, whose pixels the backend has.
struct Surface {
    PixelBuffer* pixels;  // null for a window's or the screen's context
    POINT origin;
    RECT clip;
    Bitmap* bitmap;  // null for a window's or the screen's context
};

class GdiTable {
public:
    // Out of line: inlined into Table(), the building would cost every use
    // a full prologue, dozens of times a tick.
    [[gnu::noinline]] GdiTable()
    {
        for (int i = 0; i < STOCK_BRUSHES; ++i)
            stockBrushes_[i] = AddStock(Brush{STOCK_BRUSH_PIXELS[i], i == NULL_BRUSH});
        defaultBitmap_ = AddStock(Bitmap{PixelBuffer{1, 1, {0}}, true, nullptr});
    }

    // A handle names a slot and the slot's generation, so that a deleted
    // object's handle never finds the object that takes its slot later,
    // while a device context made and deleted every tick costs no
    // allocation. Null when the table is full.
    uintptr_t Add(GdiObject object)
    {
        uintptr_t index;
        if (!freeSlots_.empty()) {
            index = freeSlots_.back();
            freeSlots_.pop_back();
        } else if (slots_.size() < SLOTS) {
            index = slots_.size();
            slots_.push_back(std::make_unique<Slot>());
        } else {
            return 0;
        }
        Slot& slot = *slots_[index];
        ++slot.generation;
        slot.object.emplace(std::move(object));
        return slot.generation << INDEX_BITS | index;
    }

    GdiObject* Find(const void* handle)
    {
        const auto value = reinterpret_cast<uintptr_t>(handle);
        const uintptr_t index = value & (SLOTS - 1);
        if (index >= slots_.size()) return nullptr;
        Slot& slot = *slots_[index];
        return slot.object && slot.generation == value >> INDEX_BITS ? &*slot.object : nullptr;
    }

    void Remove(const void* handle)
    {
        if (!Find(handle)) return;
        const uintptr_t index = reinterpret_cast<uintptr_t>(handle) & (SLOTS - 1);
        slots_[index]->object.reset();
        freeSlots_.push_back(index);
    }

    HGDIOBJ StockBrush(int index) const { return stockBrushes_[index]; }
    HGDIOBJ DefaultBitmap() const { return defaultBitmap_; }

    std::unordered_map<HRSRC, HICON>& SharedIcons() { return sharedIcons_; }

    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const auto& slot : slots_)
            if (slot->object) visit(*slot->object);
    }

private:
    template <typename Body>
    HGDIOBJ AddStock(Body body)
    {
        return reinterpret_cast<HGDIOBJ>(Add(GdiObject{std::move(body), true, false, 0}));
    }

    struct Slot {
        std::optional<GdiObject> object;
        uintptr_t generation = 0;
    };

    // Generations start at 1, so every handle is above the small numbers
    // that Win32 callers pass in handles' places, such as a system colour
    // index + 1 for a brush.
    static constexpr int INDEX_BITS = 16;
    static constexpr uintptr_t SLOTS = uintptr_t{1} << INDEX_BITS;
    std::vector<std::unique_ptr<Slot>> slots_;  // objects stay where they are as it grows
    std::vector<uintptr_t> freeSlots_;
    HGDIOBJ stockBrushes_[STOCK_BRUSHES] = {};
    HGDIOBJ defaultBitmap_ = nullptr;
    std::unordered_map<HRSRC, HICON> sharedIcons_;
};

// Inlined: every call of the layer's drawing looks objects up here, many
// times a tick, and the first use's building is out of line.
[[gnu::always_inline]] inline GdiTable& Table()
{
    static GdiTable table;
    return table;
}

template <typename Body>
Body* FindBody(const void* handle)
{
    GdiObject* object = Table().Find(handle);
    return object ? std::get_if<Body>(&object->body) : nullptr;
}

template <typename Body, typename Handle>
Handle AddObject(Body body)
{
    return reinterpret_cast<Handle>(Table().Add(GdiObject{std::move(body), false, false, 0}));
}

// ---- Colours ----

// A COLORREF as drawing calls take it: an RGB value, or one marked with
// 0x02 in its high byte. Palette indices and anything else are black: the
// layer has no palettes.
uint32_t RequestedPixel(COLORREF colour)
{
    const DWORD kind = colour >> 24;
    return kind == 0 || kind == 2 ? PixelOfColour(colour & 0xFFFFFF) : 0;
}

// The nearer of black and white.
uint32_t NearestMonochrome(uint32_t pixel)
{
    const uint32_t sum = (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF);
    return sum > 3 * 255 / 2 ? WHITE : 0;
}

// A colour blitted onto a monochrome bitmap is white only where it is the
// source's background colour, white; anything else is black.
void KeepWhiteOnly(PixelBuffer& pixels)
{
    for (uint32_t& pixel : pixels.pixels) pixel = pixel == WHITE ? WHITE : 0;
}

// ---- Selection and deletion ----

void Destroy(const void* handle)
{
    GdiObject* object = Table().Find(handle);
    if (!object || object->stock) return;
    if (Bitmap* bitmap = std::get_if<Bitmap>(&object->body); bitmap && bitmap->image)
        TheBackend().ForgetImage(bitmap->image);
    Table().Remove(handle);
}

// The program's own copy of a bitmap's pixels, taken back from the backend
// for drawing on a memory bitmap or reading it; the backend's copy, and
// what it made of it, goes.
PixelBuffer& ClientPixels(Bitmap& bitmap)
{
    if (bitmap.image) {
        TheBackend().ReadImage(bitmap.image, bitmap.pixels);
        TheBackend().ForgetImage(bitmap.image);
        bitmap.image = 0;
    }
    return bitmap.pixels;
}

// Hands a bitmap's pixels to the backend, to be copied to windows from there.
void KeepImage(Bitmap& bitmap)
{
    if (bitmap.image) return;
    bitmap.image = TheBackend().KeepImage(BufferRows(bitmap.pixels));
    if (bitmap.image) bitmap.pixels.pixels = std::vector<uint32_t>();
}

// A device context lets go of one of its objects, which goes now if it was
// deleted while selected.
void Deselect(HGDIOBJ handle)
{
    GdiObject* object = Table().Find(handle);
    if (!object) return;
    if (Bitmap* bitmap = std::get_if<Bitmap>(&object->body)) bitmap->selectedInto = nullptr;
    if (object->selections > 0) --object->selections;
    if (object->selections == 0 && object->deletePending) Destroy(handle);
}

HGDIOBJ SelectInto(HGDIOBJ& slot, HGDIOBJ handle, GdiObject& object)
{
    const HGDIOBJ previous = slot;
    slot = handle;
    ++object.selections;
    Deselect(previous);
    return previous;
}

HGDIOBJ SelectBitmap(HDC dcHandle, DeviceContext& dc, HGDIOBJ handle, GdiObject& object, Bitmap& bitmap)
{
    if (!dc.memory) return nullptr;
    if (dc.bitmap == handle) return handle;
    if (bitmap.selectedInto) return nullptr;
    if (!object.stock) bitmap.selectedInto = dcHandle;
    return SelectInto(dc.bitmap, handle, object);
}

// Memory contexts go with their selections; window and screen contexts
// are given back, and the screen shows what was drawn on them.
BOOL EndDeviceContext(HDC handle)
{
    DeviceContext* dc = FindBody<DeviceContext>(handle);
    if (!dc) return FALSE;
    const DeviceContext ended = *dc;
    Table().Remove(handle);
    if (ended.memory) Deselect(ended.bitmap);
    Deselect(ended.brush);
    if (!ended.memory && ended.drawnOn) TheBackend().Present();
    return TRUE;
}

// ---- Surfaces ----

bool FindSurface(HDC handle, Surface& surface)
{
    DeviceContext* dc = FindBody<DeviceContext>(handle);
    if (!dc) return false;
    if (dc->memory) {
        Bitmap* bitmap = FindBody<Bitmap>(dc->bitmap);
        PixelBuffer& pixels = ClientPixels(*bitmap);
        surface = Surface{&pixels, POINT{0, 0}, RECT{0, 0, pixels.width, pixels.height}, bitmap};
        return true;
    }
    const DrawArea area = WindowDrawArea(dc->window);
    surface = Surface{nullptr, POINT{area.client.left, area.client.top}, area.visible, nullptr};
    return true;
}

void MarkDrawn(HDC handle) { FindBody<DeviceContext>(handle)->drawnOn = true; }

bool IsInside(const RECT& rect, int64_t x, int64_t y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// A window's context: the backend copies from the bitmap's image, kept
// where the window's pixels are.
BOOL BlitToWindow(DeviceContext& target, const PixelBlock& to, Bitmap& source, const PixelBlock& from)
{
    KeepImage(source);
    if (!source.image) return TRUE;
    TheBackend().DrawImage(target.window, source.image, from, to, target.stretchMode);
    target.drawnOn = true;
    return TRUE;
}

// A memory context: the program copies between the bitmaps' pixels.
BOOL BlitToBitmap(HDC target, const PixelBlock& to, HDC source, const PixelBlock& from, int mode)
{
    Surface targetSurface, sourceSurface;
    FindSurface(target, targetSurface);
    FindSurface(source, sourceSurface);
    // A copy within one bitmap reads the pixels as they were before it.
    PixelBuffer before;
    const PixelBuffer* sourcePixels = sourceSurface.pixels;
    if (sourcePixels == targetSurface.pixels) sourcePixels = &(before = *sourceSurface.pixels);
    if (!StretchPixels(*targetSurface.pixels, targetSurface.clip, to, *sourcePixels, sourceSurface.clip, from, mode))
        return TRUE;
    if (targetSurface.bitmap->monochrome) KeepWhiteOnly(*targetSurface.pixels);
    MarkDrawn(target);
    return TRUE;
}

// The source is a bitmap: copies from windows and the screen are not
// needed by the saver.
BOOL Blit(HDC target, const PixelBlock& to, HDC source, const PixelBlock& from, DWORD operation)
{
    DeviceContext* targetDC = FindBody<DeviceContext>(target);
    const DeviceContext* sourceDC = FindBody<DeviceContext>(source);
    if (operation != SRCCOPY || !targetDC || !sourceDC || !sourceDC->memory) return FALSE;
    if (to.width == 0 || to.height == 0 || from.width == 0 || from.height == 0) return TRUE;
    // Mirroring, which negative sizes ask for, is not needed by the saver.
    if (to.width < 0 || to.height < 0 || from.width < 0 || from.height < 0) return FALSE;
    if (targetDC->memory) return BlitToBitmap(target, to, source, from, targetDC->stretchMode);
    return BlitToWindow(*targetDC, to, *FindBody<Bitmap>(sourceDC->bitmap), from);
}

// ---- Creation ----

HDC NewDeviceContext(bool memory, HWND window)
{
    const HGDIOBJ bitmap = memory ? Table().DefaultBitmap() : nullptr;
    const HGDIOBJ brush = Table().StockBrush(WHITE_BRUSH);
    if (bitmap) ++Table().Find(bitmap)->selections;
    ++Table().Find(brush)->selections;
    return AddObject<DeviceContext, HDC>(DeviceContext{memory, window, bitmap, brush, false});
}

bool IsMonochromeContext(HDC handle)
{
    DeviceContext* dc = FindBody<DeviceContext>(handle);
    Bitmap* bitmap = dc && dc->memory ? FindBody<Bitmap>(dc->bitmap) : nullptr;
    return bitmap && bitmap->monochrome;
}

// A colour bitmap goes to the backend at once, as Windows makes device
// bitmaps in the display driver; a monochrome one is drawn on by the
// program first, as a mask.
HBITMAP NewBitmap(PixelBuffer pixels, bool monochrome)
{
    Bitmap bitmap{std::move(pixels), monochrome, nullptr};
    if (!monochrome) KeepImage(bitmap);
    return AddObject<Bitmap, HBITMAP>(std::move(bitmap));
}

// The resource's data, or null.
const uint8_t* ResourceData(HINSTANCE instance, LPCSTR name, LPCSTR type, size_t& size, HRSRC* found = nullptr)
{
    HRSRC resource = FindResourceA(instance, name, type);
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    if (!loaded) return nullptr;
    size = SizeofResource(instance, resource);
    if (found) *found = resource;
    return static_cast<const uint8_t*>(LockResource(loaded));
}

HICON DecodeIcon(HINSTANCE instance, const uint8_t* group, size_t groupSize)
{
    const WORD id = ChooseIconImage(group, groupSize, ICON_SIZE, ICON_SIZE);
    size_t size = 0;
    const uint8_t* data = id ? ResourceData(instance, MAKEINTRESOURCEA(id), RT_ICON, size) : nullptr;
    Icon icon;
    if (!data || !DecodeIconResource(data, size, icon.image)) return nullptr;
    return AddObject<Icon, HICON>(std::move(icon));
}

// An inverted side, as Wine takes it: from the pixel after the far edge up
// to and with the near one.
RECT Normalised(const RECT& rect)
{
    RECT result = rect;
    if (rect.right < rect.left) result.left = SaturatedSum(rect.right, 1), result.right = SaturatedSum(rect.left, 1);
    if (rect.bottom < rect.top) result.top = SaturatedSum(rect.bottom, 1), result.bottom = SaturatedSum(rect.top, 1);
    return result;
}

// A fill of one pixel value, as FillRect fills with a solid brush.
void FillWithPixel(HDC dc, const RECT& rect, uint32_t pixel)
{
    Surface surface;
    if (!FindSurface(dc, surface)) return;
    if (!surface.pixels) {
        TheBackend().FillWindow(FindBody<DeviceContext>(dc)->window, Normalised(rect), pixel);
        MarkDrawn(dc);
        return;
    }
    const RECT area = Translated(Normalised(rect), surface.origin);
    if (FillPixels(*surface.pixels, surface.clip, area, surface.bitmap->monochrome ? NearestMonochrome(pixel) : pixel))
        MarkDrawn(dc);
}

// The window of a window's device context; null for memory contexts and
// for the screen's.
HWND WindowOfContext(HDC dc)
{
    const DeviceContext* context = FindBody<DeviceContext>(dc);
    return context && !context->memory ? context->window : nullptr;
}

}  // namespace

void CountGdiObjects(unsigned& objects, unsigned& deviceContexts)
{
    objects = deviceContexts = 0;
    Table().ForEach([&](const GdiObject& object) {
        if (object.stock) return;
        ++objects;
        if (std::holds_alternative<DeviceContext>(object.body)) ++deviceContexts;
    });
}

bool DrawIconImage(HDC dc, int x, int y, HICON handle)
{
    Icon* icon = FindBody<Icon>(handle);
    Surface surface;
    if (!icon || !FindSurface(dc, surface)) return false;
    if (!surface.pixels) {
        TheBackend().DrawMaskedImage(FindBody<DeviceContext>(dc)->window, icon->image.colours,
                                     icon->image.opaque.data(), POINT{x, y});
        MarkDrawn(dc);
        return true;
    }
    const POINT at = {SaturatedSum(x, surface.origin.x), SaturatedSum(y, surface.origin.y)};
    if (DrawMaskedPixels(*surface.pixels, surface.clip, at, icon->image.colours, icon->image.opaque.data()))
        MarkDrawn(dc);
    return true;
}


void FillSolid(HDC dc, const RECT& rect, COLORREF colour) { FillWithPixel(dc, rect, RequestedPixel(colour)); }

bool DrawAnsiText(HDC dc, const RECT& area, const std::string& ansi, COLORREF colour, UINT format)
{
    const HWND window = WindowOfContext(dc);
    if (!window) return false;
    TheBackend().DrawText(window, area, Utf8OfAnsi(ansi), RequestedPixel(colour), format);
    MarkDrawn(dc);
    return true;
}

SIZE MeasureAnsiText(const std::string& ansi) { return TheBackend().MeasureText(Utf8OfAnsi(ansi)); }

}  // namespace winsys

using namespace winsys;

// ---- Device contexts ----

HDC GetDC(HWND window)
{
    if (window && window != GetDesktopWindow() && !FindLiveWindow(window)) return nullptr;
    return NewDeviceContext(false, window);
}

int ReleaseDC(HWND, HDC dc)
{
    DeviceContext* context = FindBody<DeviceContext>(dc);
    return context && !context->memory ? EndDeviceContext(dc) : 0;
}

HDC CreateCompatibleDC(HDC dc)
{
    if (dc && !FindBody<DeviceContext>(dc)) return nullptr;
    return NewDeviceContext(true, nullptr);
}

BOOL DeleteDC(HDC dc) { return EndDeviceContext(dc); }

// ---- Bitmaps ----

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (!FindBody<DeviceContext>(dc)) return nullptr;
    if (width == 0 || height == 0) return Table().DefaultBitmap();
    const int64_t columns = std::llabs(width), rows = std::llabs(height);
    if (columns >= LARGEST_SIDE || rows >= LARGEST_SIDE || columns * rows * 4 > LARGEST_BITMAP_BYTES) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    PixelBuffer pixels{static_cast<int32_t>(columns), static_cast<int32_t>(rows),
                       std::vector<uint32_t>(static_cast<size_t>(columns * rows), 0)};
    return NewBitmap(std::move(pixels), IsMonochromeContext(dc));
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    // A null instance asks for the system's own bitmaps, of which the layer has none.
    size_t size = 0;
    const uint8_t* data = instance ? ResourceData(instance, name, RT_BITMAP, size) : nullptr;
    if (!data) return nullptr;
    const BitmapResourceRows rows(data, size);
    if (!rows.IsValid()) return nullptr;
    // The backend takes the rows as they are decoded; if it cannot keep
    // them, the program does.
    const SIZE extent = rows.Size();
    Bitmap bitmap{PixelBuffer{extent.cx, extent.cy, {}}, false, nullptr, TheBackend().KeepImage(rows)};
    if (!bitmap.image) {
        bitmap.pixels.pixels.resize(static_cast<size_t>(extent.cx) * extent.cy);
        rows.Read(0, extent.cy, bitmap.pixels.pixels.data());
    }
    ReleaseResourcePages(instance);
    return AddObject<Bitmap, HBITMAP>(std::move(bitmap));
}

int GetObjectA(HANDLE handle, int size, LPVOID buffer)
{
    const Bitmap* bitmap = FindBody<Bitmap>(handle);
    if (!bitmap) return 0;
    if (!buffer) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    const LONG width = bitmap->pixels.width;
    // Monochrome rows are counted in 16-bit words, colour rows in pixels.
    const LONG rowBytes = bitmap->monochrome ? (width + 15) / 16 * 2 : width * 4;
    *static_cast<BITMAP*>(buffer) = BITMAP{0, width, bitmap->pixels.height, rowBytes, 1,
                                           static_cast<WORD>(bitmap->monochrome ? 1 : 32), nullptr};
    return sizeof(BITMAP);
}

// ---- Objects ----

HGDIOBJ SelectObject(HDC dcHandle, HGDIOBJ handle)
{
    DeviceContext* dc = FindBody<DeviceContext>(dcHandle);
    GdiObject* object = Table().Find(handle);
    if (!dc || !object) return nullptr;
    if (Bitmap* bitmap = std::get_if<Bitmap>(&object->body)) return SelectBitmap(dcHandle, *dc, handle, *object, *bitmap);
    if (std::holds_alternative<Brush>(object->body)) return SelectInto(dc->brush, handle, *object);
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ handle)
{
    GdiObject* object = Table().Find(handle);
    if (!object || std::holds_alternative<Icon>(object->body)) return FALSE;
    if (object->stock) return TRUE;
    if (std::holds_alternative<DeviceContext>(object->body)) return EndDeviceContext(reinterpret_cast<HDC>(handle));
    if (object->selections > 0)
        object->deletePending = true;
    else
        Destroy(handle);
    return TRUE;
}

HGDIOBJ GetStockObject(int index)
{
    return index >= 0 && index < STOCK_BRUSHES ? Table().StockBrush(index) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF colour) { return AddObject<Brush, HBRUSH>(Brush{RequestedPixel(colour), false}); }

// ---- Icons ----

// Icons that LoadIconA gives are shared: one handle for each resource, for
// the life of the process, as Windows shares them.
HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    size_t size = 0;
    HRSRC group = nullptr;
    const uint8_t* data = instance ? ResourceData(instance, name, RT_GROUP_ICON, size, &group) : nullptr;
    if (!data) return nullptr;
    auto& shared = Table().SharedIcons();
    auto found = shared.find(group);
    if (found != shared.end()) return found->second;
    HICON icon = DecodeIcon(instance, data, size);
    if (icon) shared.emplace(group, icon);
    return icon;
}

// A shared icon stays: destroying one succeeds and changes nothing.
BOOL DestroyIcon(HICON icon) { return FindBody<Icon>(icon) ? TRUE : FALSE; }

// ---- Drawing ----

int GetClipBox(HDC dc, LPRECT rect)
{
    Surface surface;
    if (!rect || !FindSurface(dc, surface)) return ERROR;
    const RECT& clip = surface.clip;
    if (clip.left >= clip.right || clip.top >= clip.bottom) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *rect = Translated(clip, POINT{-surface.origin.x, -surface.origin.y});
    return SIMPLEREGION;
}

// Returns TRUE whatever it could draw, as Wine does.
int FillRect(HDC dc, const RECT* rect, HBRUSH brushHandle)
{
    const Brush* brush = FindBody<Brush>(brushHandle);
    if (!rect) return FALSE;
    if (brush && !brush->hollow) FillWithPixel(dc, *rect, brush->pixel);
    return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    Surface surface;
    if (!FindSurface(dc, surface)) return CLR_INVALID;
    const int64_t column = int64_t{x} + surface.origin.x, row = int64_t{y} + surface.origin.y;
    if (!IsInside(surface.clip, column, row)) return CLR_INVALID;
    uint32_t pixel;
    if (!surface.pixels)
        return TheBackend().ReadWindowPixel(FindBody<DeviceContext>(dc)->window, POINT{x, y}, pixel)
                   ? ColourOfPixel(pixel)
                   : CLR_INVALID;
    const RECT bounds = {0, 0, surface.pixels->width, surface.pixels->height};
    if (!IsInside(bounds, column, row)) return CLR_INVALID;
    return ColourOfPixel(surface.pixels->pixels[static_cast<size_t>(row) * surface.pixels->width + column]);
}

// Returns the colour that the pixel takes, also where there is no pixel.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    if (!FindBody<DeviceContext>(dc)) return CLR_INVALID;
    uint32_t pixel = RequestedPixel(colour);
    if (IsMonochromeContext(dc)) pixel = NearestMonochrome(pixel);
    FillWithPixel(dc, RECT{x, y, SaturatedSum(x, 1), SaturatedSum(y, 1)}, pixel);
    return ColourOfPixel(pixel);
}

BOOL GdiFlush()
{
    TheBackend().Synchronise();
    return TRUE;
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD operation)
{
    return Blit(target, PixelBlock{x, y, width, height}, source, PixelBlock{sourceX, sourceY, width, height},
                operation);
}

// The modes the program uses; WHITEONBLACK is not one of them.
int SetStretchBltMode(HDC dc, int mode)
{
    DeviceContext* context = FindBody<DeviceContext>(dc);
    if (!context || (mode != BLACKONWHITE && mode != COLORONCOLOR && mode != HALFTONE)) return 0;
    return std::exchange(context->stretchMode, mode);
}

int GetStretchBltMode(HDC dc)
{
    const DeviceContext* context = FindBody<DeviceContext>(dc);
    return context ? context->stretchMode : 0;
}

// Brushes are solid colours here: the origin is kept, and changes nothing.
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    DeviceContext* context = FindBody<DeviceContext>(dc);
    if (!context) return FALSE;
    if (previous) *previous = context->brushOrigin;
    context->brushOrigin = POINT{x, y};
    return TRUE;
}

BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD operation)
{
    return Blit(target, PixelBlock{x, y, width, height}, source,
                PixelBlock{sourceX, sourceY, sourceWidth, sourceHeight}, operation);
}
