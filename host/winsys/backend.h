// The seam between the layer's core and a backend (headless, X11, Wayland): the
// few things that depend on where the windows really are. The core keeps
// every window, message, timer and GDI object itself; a backend gives it a
// clock, a screen to draw on and the bitmaps drawn there, and input. Sound
// has a seam of its own (sound.h).
// A backend never calls the saver's code: input reaches it only through the
// core (input.h).
#pragma once

#include "types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace winsys {

// 32-bit pixels, 0x00RRGGBB, rows from the top.
struct PixelBuffer {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// An image's rows, read a strip at a time, so that an image on its way to a
// display server need never be whole in the program's memory.
class ImageRows {
public:
    virtual SIZE Size() const = 0;
    // Rows first .. first + count - 1, from the top, Size().cx pixels each.
    virtual void Read(int32_t first, int32_t count, uint32_t* out) const = 0;

protected:
    ~ImageRows() = default;
};

// The rows of pixels the program has whole.
class BufferRows final : public ImageRows {
public:
    explicit BufferRows(const PixelBuffer& pixels) : pixels_(pixels) {}
    SIZE Size() const override { return SIZE{pixels_.width, pixels_.height}; }
    void Read(int32_t first, int32_t count, uint32_t* out) const override
    {
        const size_t width = static_cast<size_t>(pixels_.width);
        std::copy_n(pixels_.pixels.data() + first * width, count * width, out);
    }

private:
    const PixelBuffer& pixels_;
};

// A rectangle of pixels given by its corner and its size.
struct PixelBlock {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// A window of another program, as a backend sees it.
struct ForeignWindow {
    RECT rect;  // on the screen
    std::string className;
    std::string title;
};

// How DrawText places the text in its area, with DrawTextA's values.
constexpr UINT TEXT_LEFT = 0x00;
constexpr UINT TEXT_CENTRE = 0x01;
constexpr UINT TEXT_VERTICAL_CENTRE = 0x04;  // with TEXT_SINGLE_LINE only
constexpr UINT TEXT_WORD_BREAK = 0x10;
constexpr UINT TEXT_SINGLE_LINE = 0x20;

// What the screen shows where no window is.
constexpr COLORREF DESKTOP_COLOUR = RGB(58, 110, 165);

class Backend {
public:
    virtual ~Backend() = default;

    // The clock of GetTickCount and the timers, in milliseconds.
    virtual DWORD Now() = 0;
    // Returns once input may have been handed to the core, or the clock
    // has reached deadline (INFINITE: none). With no deadline the thread
    // has nothing left to do until input comes: a backend with no source
    // of input may give some, as a person would; it returns false when
    // nothing can ever arrive, and the core then ends the process.
    virtual bool Wait(DWORD deadline) = 0;
    virtual void Sleep(DWORD milliseconds) = 0;

    // The virtual screen in screen coordinates: the rectangle that holds
    // every monitor, and where windows can be.
    virtual RECT VirtualScreen() = 0;
    // The monitors in screen coordinates, the primary first; the core lists
    // each once, and takes the virtual screen for the one monitor when
    // there are none.
    virtual const std::vector<RECT>& Monitors() = 0;
    // A window's device context was given back after drawing on it.
    virtual void Present() = 0;
    // Returns once the display has done all that was asked of it.
    virtual void Synchronise() {}

    // The core's windows as they come, change and go.
    virtual void WindowCreated(HWND window) {}
    virtual void WindowShown(HWND window, bool shown) {}
    virtual void WindowMoved(HWND window) {}
    virtual void WindowDestroyed(HWND window) {}
    // The pointer's shape over the program's windows: SetCursor(NULL) hides it.
    virtual void CursorShown(bool shown) {}

    // Windows of other programs, by their number or by class and title.
    virtual bool DescribeForeignWindow(HWND window, ForeignWindow& description) { return false; }
    virtual HWND FindForeignWindow(LPCSTR className, LPCSTR title) { return nullptr; }
    virtual void RaiseForeignWindow(HWND window) {}

    // Device bitmaps, kept where the windows' pixels are (a display
    // server's pixmap, a buffer beside an in-memory screen), so that a tick
    // draws one from where it already is. KeepImage takes the pixels and
    // gives back the image, or 0 when it cannot keep them; ReadImage gives
    // them back whole.
    virtual uintptr_t KeepImage(const ImageRows& rows) = 0;
    virtual void ReadImage(uintptr_t image, PixelBuffer& pixels) = 0;
    virtual void ForgetImage(uintptr_t image) = 0;

    // Drawing on a window's client area, in client pixels, clipped to what
    // of it shows; a null window stands for the screen's device context,
    // which a backend whose screen belongs to a display server leaves alone.
    //
    // Copies a block of a kept image, stretched as StretchBlt stretches in
    // that stretch mode when the sizes differ.
    virtual void DrawImage(HWND window, uintptr_t image, const PixelBlock& from, const PixelBlock& to, int mode) = 0;
    virtual void FillWindow(HWND window, const RECT& area, uint32_t pixel) = 0;
    // Puts `image` at `at`, only where `opaque` (one entry a pixel, rows
    // from the top) is not 0: an icon.
    virtual void DrawMaskedImage(HWND window, const PixelBuffer& image, const uint8_t* opaque, POINT at) = 0;
    // Text in the font of dialogs, with Japanese glyphs: `format` is made of
    // the TEXT_ flags above; the text is clipped to `area`.
    virtual void DrawText(HWND window, const RECT& area, const std::string& utf8, uint32_t pixel, UINT format) = 0;
    // The pixel that the window shows at `at`, which the core has found to
    // be inside what it shows; false when it cannot be read.
    virtual bool ReadWindowPixel(HWND window, POINT at, uint32_t& pixel) = 0;
    // The extent of the text in that font: its widest line, and its lines'
    // height ('\n' separates lines).
    virtual SIZE MeasureText(const std::string& utf8) = 0;

    virtual POINT CursorPosition() = 0;
    virtual void MoveCursor(POINT to) = 0;
    // Where the pointer was when last seen, as every message carries it: a
    // backend that asks a server for CursorPosition answers this from what
    // it already knows, so that a timer's tick costs no round trip.
    virtual POINT LastCursorPosition() { return CursorPosition(); }

    // A window procedure has handled a WM_TIMER: for an animation, a frame
    // has been drawn, and a backend that counts frames or keeps pictures of
    // them looks now.
    virtual void TimerHandled() {}
};

// The backend of this process, chosen on first use: AOKIRI_VIDEO names it
// (wayland, x11 or headless); without it, wayland when WAYLAND_DISPLAY is
// set, then x11 when DISPLAY is, else headless.
Backend& TheBackend();
// The program is to draw in a window of another program (a preview, in an
// X window): unless one is named, only a backend that sees other programs'
// windows is taken, which Wayland's is not. Before the first TheBackend().
void NeedOtherProgramsWindows();
// The backend if one has been chosen yet, else null.
Backend* ChosenBackend();
// Whether the chosen backend was taken only because no other could run
// (the headless one, when no display could be opened and none was named).
bool BackendIsFallback();

// The real clock, for backends' Now(): milliseconds that only go forward.
DWORD MonotonicMilliseconds();
// Milliseconds from `now` until `deadline` as poll takes them: -1 for
// none (INFINITE), 0 once it has passed.
int PollTimeout(DWORD deadline, DWORD now);

}  // namespace winsys
