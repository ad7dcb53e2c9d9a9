// The Wayland backend: a full-screen window (a popup without a caption,
// the saver) is one pane on each output, on the overlay layer where the
// compositor has layer-shell and full screen elsewhere; any other top-level
// window is a toplevel of its own, and child windows are drawn into their
// top-level window's pane. Kept images live in memory shared with the
// compositor, so that one drawn whole is shown from where it is. Input
// comes from the seat; the outputs are the monitors, followed as they come
// and go.

#include "wayland_backend.h"

#include "../freetype/freetype_text.h"
#include "../kernel/ansi_text.h"
#include "../user/input.h"
#include "../user/window_manager.h"
#include "gnome_shell.h"
#include "shared_pixels.h"
#include "wayland_connection.h"
#include "wayland_input.h"
#include "wayland_outputs.h"
#include "wayland_panes.h"
#include "window_registry.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace winsys {
namespace {

constexpr uint32_t COMPOSITOR_VERSION = 4;  // damage in buffer pixels
constexpr uint32_t SEAT_VERSION = 5;
constexpr uint32_t XDG_OUTPUT_VERSION = 2;
constexpr uint32_t LAYER_SHELL_VERSION = 1;
// Rows of an image passed on to shared memory at a time.
constexpr int32_t IMAGE_STRIP_ROWS = 32;
// A frame on monitors of two sizes, and room for a change.
constexpr size_t STRETCHED_COPIES = 4;

// A popup without a caption is the program's own business: the saver
// covering the screen.
bool IsScreenWindow(const Window& window)
{
    return !window.parent && (window.style & WS_POPUP) && (window.style & WS_CAPTION) != WS_CAPTION;
}

bool SameBlock(const PixelBlock& a, const PixelBlock& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

template <typename Interface>
Interface* Bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t offered, uint32_t wanted)
{
    return static_cast<Interface*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

class WaylandBackend : public Backend {
public:
    explicit WaylandBackend(wl_display* display)
        : connection_(display),
          input_([this](wl_surface* surface) { return PaneOf(surface); }),
          windows_(std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "")
    {
        wl_registry_add_listener(connection_.Registry(), &REGISTRY_LISTENER, this);
    }

    // The globals, then what the outputs and the seat say of themselves.
    bool Start()
    {
        wl_display* display = Display();
        if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) return Failed();
        outputs_.TakeChange();
        const WaylandShell& shell = connection_.shell;
        if (!shell.compositor || !shell.shm || (!shell.layerShell && !shell.windowManager)) {
            std::fprintf(stderr, "aokiri: the Wayland compositor offers no %s\n",
                         !shell.compositor ? "wl_compositor" : !shell.shm ? "wl_shm" : "shell for windows");
            return false;
        }
        return true;
    }

    DWORD Now() override { return MonotonicMilliseconds(); }

    // A connection that failed, here or while drawing, ends the waiting:
    // the core ends the program.
    bool Wait(DWORD deadline) override
    {
        if (failed_) return false;
        wl_display* display = Display();
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0) return Failed();
        if (!connection_.Flush()) {
            wl_display_cancel_read(display);
            return Failed();
        }
        pollfd connection = {wl_display_get_fd(display), POLLIN, 0};
        const int timeout = input_.KeysWaiting() ? 0 : PollTimeout(deadline, Now());
        if (poll(&connection, 1, timeout) > 0 && (connection.revents & (POLLIN | POLLHUP | POLLERR))) {
            if (wl_display_read_events(display) < 0) return Failed();
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0 ||
            wl_display_dispatch_queue_pending(display, connection_.shell.releases) < 0)
            return Failed();
        AfterEvents();
        return !failed_;
    }

    void Sleep(DWORD milliseconds) override { usleep(static_cast<useconds_t>(milliseconds) * 1000); }

    RECT VirtualScreen() override { return outputs_.Screen(); }
    const std::vector<RECT>& Monitors() override { return outputs_.Monitors(); }

    void Present() override
    {
        for (auto& pane : panes_) pane->Present();
        Flush();
    }

    // Only the buffers' queue is dispatched: nothing else comes in the
    // middle of a drawing.
    void Synchronise() override
    {
        Present();
        if (!failed_ && wl_display_roundtrip_queue(Display(), connection_.shell.releases) < 0) Fail();
    }

    // Wayland says where the pointer is only once it is over one of the
    // program's surfaces, and that is never waited for: asked before, the
    // centre of the screen, for which the place said first then stands.
    POINT CursorPosition() override { return input_.Position(CentreOf(outputs_.Screen())); }

    // Wayland lets no client move the pointer: the program's idea of it moves.
    void MoveCursor(POINT to) override { input_.SetPosition(to); }
    POINT LastCursorPosition() override { return input_.LastPosition(); }

    void CursorShown(bool shown) override
    {
        input_.ShowCursor(shown);
        Flush();
    }

    // A full-screen window shows from its creation, so that the pointer's
    // place is known when the window first asks for it: Wayland says where
    // the pointer is only over a client's own surfaces.
    void WindowCreated(HWND handle) override
    {
        const Window* window = FindLiveWindow(handle);
        if (window->parent) return;
        windows_.Add(handle, window->windowClass->name, window->title);
        if (!IsScreenWindow(*window)) return;
        // Full-screen toplevels are GNOME's case, where the overview would hold them.
        if (!connection_.shell.layerShell) CloseGnomeOverview();
        CoverOutputs(handle);
    }

    void WindowShown(HWND handle, bool shown) override
    {
        const Window* window = FindLiveWindow(handle);
        if (!window || window->parent) return;
        if (!shown) {
            DropPanes(handle);
        } else if (IsScreenWindow(*window)) {
            CoverOutputs(handle);
        } else if (!HasPane(handle)) {
            panes_.push_back(Pane::ForWindow(connection_.shell, handle, ClientRectOnScreen(handle),
                                             Utf8OfAnsi(window->title), OwnedByScreenWindow(*window)));
            InvalidateRect(handle, nullptr, TRUE);
        }
        Present();
    }

    void WindowMoved(HWND handle) override
    {
        const Window* window = FindLiveWindow(handle);
        if (!window || window->parent || IsScreenWindow(*window)) return;
        for (auto& pane : panes_)
            if (pane->Window() == handle) pane->MoveTo(ClientRectOnScreen(handle));
    }

    void WindowDestroyed(HWND handle) override
    {
        DropPanes(handle);
        windows_.Remove(handle);
        Flush();
    }

    HWND FindForeignWindow(LPCSTR className, LPCSTR title) override { return windows_.Find(className, title); }
    bool DescribeForeignWindow(HWND handle, ForeignWindow& description) override
    {
        return windows_.Describe(handle, description);
    }

    uintptr_t KeepImage(const ImageRows& rows) override
    {
        const SIZE size = rows.Size();
        std::unique_ptr<SharedPixels> pixels = MakePixels(size);
        if (!pixels || !WriteImage(rows, *pixels)) return 0;
        images_[++lastImage_] = Image{std::move(pixels), {}};
        return lastImage_;
    }

    void ReadImage(uintptr_t image, PixelBuffer& pixels) override
    {
        auto found = images_.find(image);
        if (found == images_.end()) return;
        const SourcePixels source = found->second.pixels->Source(0);
        if (!source.pixels) return;
        pixels = PixelBuffer{source.width, source.height,
                             std::vector<uint32_t>(source.pixels, source.pixels + size_t{1} * source.width * source.height)};
        found->second.pixels->Unmap();
    }

    void ForgetImage(uintptr_t image) override
    {
        auto found = images_.find(image);
        if (found == images_.end()) return;
        for (auto& pane : panes_) {
            pane->ImageForgotten(*found->second.pixels);
            for (const StretchedCopy& copy : found->second.stretched) pane->ImageForgotten(*copy.pixels);
        }
        images_.erase(found);
    }

    void DrawImage(HWND window, uintptr_t image, const PixelBlock& from, const PixelBlock& to, int mode) override
    {
        auto found = images_.find(image);
        if (found == images_.end()) return;
        const SharedPixels* shown = WholeImageFor(found->second, from, to, mode);
        const DrawArea area = WindowDrawArea(window);
        const POINT at = {area.client.left + to.x, area.client.top + to.y};
        if (shown && ShowWhole(window, area, *shown, at)) return;
        const SharedPixels& source = shown ? *shown : *found->second.pixels;
        const PixelBlock sourceBlock = shown ? PixelBlock{0, 0, shown->Width(), shown->Height()} : from;
        const RECT reach = {at.x, at.y, SaturatedSum(at.x, to.width), SaturatedSum(at.y, to.height)};
        DrawOnPanes(window, area, reach, [&](PixelView canvas, const RECT& clip, POINT shift) {
            StretchPixels(canvas, clip, PixelBlock{at.x + shift.x, at.y + shift.y, to.width, to.height},
                          source.Source(0), RECT{0, 0, source.Width(), source.Height()}, sourceBlock, mode);
        });
        source.Unmap();
    }

    // A fill of a whole pane (the saver's black, painted as it shows)
    // keeps no pixels.
    void FillWindow(HWND window, const RECT& rect, uint32_t pixel) override
    {
        const DrawArea area = WindowDrawArea(window);
        const RECT reach = Translated(rect, POINT{area.client.left, area.client.top});
        const RECT filled = Intersection(reach, area.visible);
        const std::vector<Pane*> panes = PanesOf(window);
        const bool whole = !panes.empty() && std::all_of(panes.begin(), panes.end(), [&](Pane* pane) {
            return Contains(filled, pane->Area());
        });
        if (whole && std::all_of(panes.begin(), panes.end(), [&](Pane* pane) { return pane->FillWhole(pixel); })) return;
        DrawOnPanes(window, area, reach, [&](PixelView canvas, const RECT& clip, POINT shift) {
            FillPixels(canvas, clip, Translated(reach, shift), pixel);
        });
    }

    void DrawMaskedImage(HWND window, const PixelBuffer& image, const uint8_t* opaque, POINT at) override
    {
        const DrawArea area = WindowDrawArea(window);
        const POINT onScreen = {SaturatedSum(at.x, area.client.left), SaturatedSum(at.y, area.client.top)};
        const RECT reach = {onScreen.x, onScreen.y, SaturatedSum(onScreen.x, image.width),
                            SaturatedSum(onScreen.y, image.height)};
        DrawOnPanes(window, area, reach, [&](PixelView canvas, const RECT& clip, POINT shift) {
            DrawMaskedPixels(canvas, clip, POINT{onScreen.x + shift.x, onScreen.y + shift.y}, image, opaque);
        });
    }

    void DrawText(HWND window, const RECT& rect, const std::string& utf8, uint32_t pixel, UINT format) override
    {
        const DrawArea area = WindowDrawArea(window);
        const RECT reach = Translated(rect, POINT{area.client.left, area.client.top});
        DrawOnPanes(window, area, reach, [&](PixelView canvas, const RECT& clip, POINT shift) {
            text_.Draw(canvas, clip, Translated(reach, shift), utf8, pixel, format);
        });
    }

    // Without a font, the cell of Wine's dialog font, so that dialogs still
    // lay out.
    SIZE MeasureText(const std::string& utf8) override
    {
        return text_.Usable() ? text_.Measure(utf8) : FixedTextExtent(utf8, DIALOG_TEXT_CELL);
    }

    bool ReadWindowPixel(HWND window, POINT at, uint32_t& pixel) override
    {
        const DrawArea area = WindowDrawArea(window);
        const POINT onScreen = {area.client.left + at.x, area.client.top + at.y};
        for (Pane* pane : PanesOf(window))
            if (pane->ReadPixel(onScreen, pixel)) return true;
        return false;
    }

private:
    struct StretchedCopy {
        PixelBlock from;
        SIZE size;
        int mode;
        std::unique_ptr<SharedPixels> pixels;
    };

    struct Image {
        std::unique_ptr<SharedPixels> pixels;
        std::vector<StretchedCopy> stretched;
    };

    // A strip at a time, so that the image is never whole in the program's
    // memory: it is the compositor's to map.
    static bool WriteImage(const ImageRows& rows, SharedPixels& pixels)
    {
        const SIZE size = rows.Size();
        std::vector<uint32_t> strip(static_cast<size_t>(size.cx) * IMAGE_STRIP_ROWS);
        for (int32_t first = 0; first < size.cy; first += IMAGE_STRIP_ROWS) {
            const int32_t count = std::min(IMAGE_STRIP_ROWS, size.cy - first);
            rows.Read(first, count, strip.data());
            if (!pixels.WriteRows(0, first, count, strip.data())) return false;
        }
        return true;
    }

    static const wl_registry_listener REGISTRY_LISTENER;
    static const xdg_wm_base_listener WINDOW_MANAGER_LISTENER;

    void Global(uint32_t name, const char* interface, uint32_t version)
    {
        const std::string kind = interface;
        wl_registry* registry = connection_.Registry();
        WaylandShell& shell = connection_.shell;
        if (kind == wl_compositor_interface.name) {
            shell.compositor = Bind<wl_compositor>(registry, name, wl_compositor_interface, version, COMPOSITOR_VERSION);
        } else if (kind == wl_subcompositor_interface.name) {
            shell.subcompositor = Bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, version, 1);
        } else if (kind == wl_shm_interface.name) {
            shell.shm = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
        } else if (kind == xdg_wm_base_interface.name) {
            shell.windowManager = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 1);
            xdg_wm_base_add_listener(shell.windowManager, &WINDOW_MANAGER_LISTENER, this);
        } else if (kind == zwlr_layer_shell_v1_interface.name && !std::getenv("AOKIRI_WAYLAND_NO_LAYER_SHELL")) {
            shell.layerShell =
                Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, LAYER_SHELL_VERSION);
        } else if (kind == wp_viewporter_interface.name) {
            shell.viewporter = Bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
        } else if (kind == zxdg_output_manager_v1_interface.name) {
            outputs_.SetXdgOutputManager(Bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface,
                                                                      version, XDG_OUTPUT_VERSION));
        } else if (kind == wl_output_interface.name) {
            outputs_.Add(registry, name, version);
        } else if (kind == wl_seat_interface.name) {
            input_.SetSeat(Bind<wl_seat>(registry, name, wl_seat_interface, version, SEAT_VERSION));
        }
    }

    void GlobalRemoved(uint32_t name)
    {
        const size_t before = panes_.size();
        for (const Output* output : outputs_.Described())
            if (output->name == name) DropPanesOn(output->output);
        outputs_.Remove(name);
        if (panes_.size() != before) KeyboardAfterPanesWent();
    }

    // A pane that goes may take the keyboard with it, and sway 1.7 then
    // gives it to no surface: the panes left ask for it anew.
    void KeyboardAfterPanesWent()
    {
        for (const auto& pane : panes_) pane->AskForKeyboard();
    }

    // What the events of one batch add up to. A pane the compositor closed
    // goes before anything draws on it again.
    void AfterEvents()
    {
        const size_t before = panes_.size();
        DropPanesWhere([](const Pane& pane) { return pane.Closed(); });
        if (panes_.size() != before) KeyboardAfterPanesWent();
        if (outputs_.TakeChange()) {
            for (HWND window : ScreenWindows()) CoverOutputs(window);
            DeliverDisplayChange();
        }
        input_.DeliverNextKey();
        if (input_.TakeFocusLoss()) DeliverFocusLoss();
        Present();
    }

    std::vector<HWND> ScreenWindows() const
    {
        std::vector<HWND> windows;
        for (const auto& pane : panes_)
            if (pane->OnOutput() && std::find(windows.begin(), windows.end(), pane->Window()) == windows.end())
                windows.push_back(pane->Window());
        return windows;
    }

    // One pane on each output, and none on an output that went.
    void CoverOutputs(HWND window)
    {
        const std::vector<const Output*> outputs = outputs_.Described();
        DropPanesWhere([&](const Pane& pane) {
            if (pane.Window() != window) return false;
            auto on = std::find_if(outputs.begin(), outputs.end(),
                                   [&](const Output* output) { return output->output == pane.OnOutput(); });
            if (on == outputs.end()) return true;
            const RECT rect = (*on)->Rect(), area = pane.Area();
            return !EqualRect(&rect, &area);
        });
        for (const Output* output : outputs) {
            const bool covered = std::any_of(panes_.begin(), panes_.end(), [&](const std::unique_ptr<Pane>& pane) {
                return pane->Window() == window && pane->OnOutput() == output->output;
            });
            if (!covered) panes_.push_back(Pane::ForScreen(connection_.shell, window, *output));
        }
        Present();
    }

    template <typename Which>
    void DropPanesWhere(Which which)
    {
        panes_.erase(std::remove_if(panes_.begin(), panes_.end(),
                                    [&](const std::unique_ptr<Pane>& pane) {
                                        if (!which(*pane)) return false;
                                        input_.Forget(*pane);
                                        return true;
                                    }),
                     panes_.end());
    }

    void DropPanes(HWND window)
    {
        DropPanesWhere([&](const Pane& pane) { return pane.Window() == window; });
    }

    void DropPanesOn(wl_output* output)
    {
        DropPanesWhere([&](const Pane& pane) { return pane.OnOutput() == output; });
    }

    static bool OwnedByScreenWindow(const Window& window)
    {
        const Window* owner = window.owner ? FindLiveWindow(window.owner) : nullptr;
        return owner && IsScreenWindow(*owner);
    }

    bool HasPane(HWND window) const
    {
        return std::any_of(panes_.begin(), panes_.end(),
                           [&](const std::unique_ptr<Pane>& pane) { return pane->Window() == window; });
    }

    Pane* PaneOf(wl_surface* surface) const
    {
        for (const auto& pane : panes_)
            if (pane->Owns(surface)) return pane.get();
        return nullptr;
    }

    std::vector<Pane*> PanesOf(HWND window) const
    {
        const HWND top = GetAncestor(window, GA_ROOT);
        std::vector<Pane*> panes;
        for (const auto& pane : panes_)
            if (pane->Window() == top) panes.push_back(pane.get());
        return panes;
    }

    static RECT ClientRectOnScreen(HWND handle)
    {
        RECT client;
        GetClientRect(handle, &client);
        POINT origin = {0, 0};
        ClientToScreen(handle, &origin);
        return Translated(client, origin);
    }

    // Draws on the canvas of each pane that `reach` (screen coordinates)
    // meets inside what of the window shows; `draw` is given the canvas,
    // the clip on it, and the shift from screen to canvas coordinates.
    template <typename Draw>
    void DrawOnPanes(HWND window, const DrawArea& area, const RECT& reach, Draw draw)
    {
        for (Pane* pane : PanesOf(window)) {
            const RECT paneArea = pane->Area();
            const RECT visible = Intersection(area.visible, paneArea);
            const RECT reached = Intersection(visible, reach);
            if (IsEmpty(reached)) continue;
            const POINT shift = {-paneArea.left, -paneArea.top};
            PixelView canvas = pane->CanvasFor(reached);
            draw(canvas, Translated(visible, shift), shift);
            pane->Damage(reached);
        }
    }

    // The image to show for a draw of the whole of `from` at the size of
    // `to`: the image itself, or its stretched copy; null for a part.
    const SharedPixels* WholeImageFor(Image& image, const PixelBlock& from, const PixelBlock& to, int mode)
    {
        const SharedPixels& pixels = *image.pixels;
        if (from.width == to.width && from.height == to.height)
            return SameBlock(from, PixelBlock{0, 0, pixels.Width(), pixels.Height()}) ? &pixels : nullptr;
        if (from.x < 0 || from.y < 0 || from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0 ||
            from.x + from.width > pixels.Width() || from.y + from.height > pixels.Height())
            return nullptr;
        return StretchedCopyOf(image, from, SIZE{to.width, to.height}, mode);
    }

    // Made on first use, and shown from then on.
    const SharedPixels* StretchedCopyOf(Image& image, const PixelBlock& from, SIZE size, int mode)
    {
        for (const StretchedCopy& copy : image.stretched)
            if (copy.mode == mode && SameBlock(copy.from, from) && copy.size.cx == size.cx && copy.size.cy == size.cy)
                return copy.pixels.get();
        std::unique_ptr<SharedPixels> pixels = MakePixels(size);
        if (!pixels) return nullptr;
        StretchPixels(pixels->View(0), RECT{0, 0, size.cx, size.cy}, PixelBlock{0, 0, size.cx, size.cy},
                      image.pixels->Source(0), RECT{0, 0, image.pixels->Width(), image.pixels->Height()}, from, mode);
        image.pixels->Unmap();
        pixels->Unmap();
        if (image.stretched.size() >= STRETCHED_COPIES) {
            for (auto& pane : panes_) pane->ImageForgotten(*image.stretched.front().pixels);
            image.stretched.erase(image.stretched.begin());
        }
        image.stretched.push_back(StretchedCopy{from, size, mode, std::move(pixels)});
        return image.stretched.back().pixels.get();
    }

    // An image drawn whole where all of it shows, on one pane: shown there
    // above the canvas.
    bool ShowWhole(HWND window, const DrawArea& area, const SharedPixels& image, POINT at)
    {
        const RECT rect = {at.x, at.y, at.x + image.Width(), at.y + image.Height()};
        if (!Contains(area.visible, rect)) return false;
        for (Pane* pane : PanesOf(window))
            if (Contains(pane->Area(), rect)) return pane->ShowImage(image, at);
        return false;
    }

    wl_display* Display() const { return connection_.Display(); }

    void Flush()
    {
        if (!failed_ && !connection_.Flush()) Fail();
    }

    // Said once; the next Wait ends the program.
    void Fail()
    {
        if (failed_) return;
        failed_ = true;
        connection_.ReportFailure();
    }

    bool Failed()
    {
        Fail();
        return false;
    }

    std::unique_ptr<SharedPixels> MakePixels(SIZE size) const
    {
        return SharedPixels::Make(connection_.shell.shm, connection_.shell.releases, size.cx, size.cy, 1);
    }

    static POINT CentreOf(const RECT& rect) { return POINT{rect.left + Width(rect) / 2, rect.top + Height(rect) / 2}; }

    WaylandConnection connection_;  // first: it outlives every proxy below
    WaylandOutputs outputs_;
    WaylandInput input_;
    WindowRegistry windows_;
    FreeTypeText text_;
    std::unordered_map<uintptr_t, Image> images_;
    std::vector<std::unique_ptr<Pane>> panes_;  // after the images: a pane may show one
    uintptr_t lastImage_ = 0;
    bool failed_ = false;
};

const wl_registry_listener WaylandBackend::REGISTRY_LISTENER = {
    [](void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
        static_cast<WaylandBackend*>(data)->Global(name, interface, version);
    },
    [](void* data, wl_registry*, uint32_t name) { static_cast<WaylandBackend*>(data)->GlobalRemoved(name); },
};

const xdg_wm_base_listener WaylandBackend::WINDOW_MANAGER_LISTENER = {
    [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

}  // namespace

bool CanRunWayland()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display && *display;
}

std::unique_ptr<Backend> MakeWaylandBackend()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        std::fprintf(stderr, "aokiri: cannot connect to the Wayland display \"%s\"\n", name ? name : "wayland-0");
        return nullptr;
    }
    auto backend = std::make_unique<WaylandBackend>(display);
    if (!backend->Start()) return nullptr;
    return backend;
}

}  // namespace winsys
