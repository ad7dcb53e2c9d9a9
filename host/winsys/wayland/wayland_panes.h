// A pane: one surface of the compositor's showing one of the program's
// top-level windows, or, for a full-screen window, its part on one output.
// Its pixels are a canvas of three shared buffers, drawn into while the
// compositor does not hold them; a kept image drawn whole and unclipped (a
// frame of the saver) goes above the canvas on a subsurface of its own
// instead, so that a tick attaches that image's buffer and copies nothing.
// A full-screen pane filled with one colour (the saver's black) shows a
// single pixel of it stretched by the compositor, and makes its canvas
// only when something else is drawn.
// Where the image moves away, the strips it uncovers are laid down into
// the canvas from the image, so that they keep its last pixels there, as
// on Windows, where nothing is erased.
#pragma once

#include "../gdi/pixels.h"
#include "shared_pixels.h"
#include "wayland_outputs.h"

#include <wayland-client.h>
#include "viewporter.h"
#include "xdg-shell.h"
// The protocol names an argument "namespace", which C++ reserves.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1.h"
#undef namespace

#include <memory>
#include <string>
#include <vector>

namespace winsys {

// What a pane is made with: the compositor's globals, those it lacks null.
struct WaylandShell {
    wl_display* display = nullptr;
    wl_event_queue* releases = nullptr;  // the buffers' own queue
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* windowManager = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    wp_viewporter* viewporter = nullptr;
};

class Pane {
public:
    // Two take turns; a third is drawn into when the compositor has not yet
    // given either back, rather than waiting for it.
    static constexpr int CANVAS_BUFFERS = 3;

    // A full-screen window's part on `output` (its area the output's):
    // a layer surface above everything that takes the keyboard, or, where
    // the compositor has no layer shell, a full-screen toplevel there.
    static std::unique_ptr<Pane> ForScreen(const WaylandShell& shell, HWND window, const Output& output);
    // A window of its own (a dialog), `area` its client area on the screen.
    // One that a full-screen window owns (a message box over the saver)
    // goes on the overlay layer too, centred, where the toplevels below
    // the full-screen panes would hide it.
    static std::unique_ptr<Pane> ForWindow(const WaylandShell& shell, HWND window, const RECT& area,
                                           const std::string& title, bool overScreen);
    ~Pane();
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    HWND Window() const { return window_; }
    wl_output* OnOutput() const { return output_; }
    RECT Area() const { return area_; }
    // A point on the surface, in its logical pixels, on the screen.
    POINT ScreenPoint(double x, double y) const;
    bool Owns(wl_surface* surface) const { return surface == surface_; }
    // The compositor took it away (its output went).
    bool Closed() const { return closed_; }

    // The window moved or changed its size: a new size starts on a new
    // canvas, black, as the window is painted again.
    void MoveTo(const RECT& area);

    // The canvas to draw on inside `rect` (screen coordinates), with the
    // image shown above laid down into it first where the drawing may reach
    // it; without shared memory for it, no pixels. Canvas coordinates are
    // screen ones less Area()'s corner.
    PixelView CanvasFor(const RECT& rect);
    // The whole pane filled with one colour; false when it cannot be shown
    // so, and the canvas is to be drawn on.
    bool FillWhole(uint32_t pixel);
    // What was drawn there, to be shown at the next Present.
    void Damage(const RECT& rect);
    // Shows `image` above the canvas with its corner at `at` (screen
    // coordinates); false when it cannot be (not wholly on this pane, or
    // a place the output's scale cannot put it at): the caller draws it.
    bool ShowImage(const SharedPixels& image, POINT at);
    // The image is going: its pixels stay on the canvas.
    void ImageForgotten(const SharedPixels& image);
    bool ReadPixel(POINT at, uint32_t& pixel) const;

    // A full-screen layer surface asks for the keyboard anew at its next
    // Present: a compositor that had given it to a pane on an output that
    // went (sway 1.7) gives it to no surface until one asks again.
    void AskForKeyboard();

    // Hands what changed to the compositor, once it has said how the
    // surface is to be shown.
    void Present();

private:
    Pane(const WaylandShell& shell, HWND window, const RECT& area, int32_t scale);
    // The compositor shows the surface `logical` pixels large: the scale
    // that fits the area into it (0,0: leave it to the client).
    void Configured(SIZE logical);
    void MakeLayerSurface(wl_output* output, bool fullScreen);
    void AskForOwnSize();
    void MakeToplevel(const std::string& title, wl_output* fullScreenOn);
    void MakeCanvas();
    void PresentSolid();
    void PresentCanvas();
    // The destination of the surface's viewport: what is attached, at the
    // logical size, or left as the buffer says (-1).
    void SetDestination(SIZE size);

    // The canvas buffer that holds the latest pixels, made writable: when
    // the compositor holds it, a free one takes over, brought up to date.
    PixelView WritableCanvas();
    int FreeCanvasBuffer() const;
    void CopyStale(int from, int to);
    void LayDown(const RECT& rect);
    void HideImage();

    static const zwlr_layer_surface_v1_listener LAYER_LISTENER;
    static const xdg_surface_listener XDG_SURFACE_LISTENER;
    static const xdg_toplevel_listener TOPLEVEL_LISTENER;

    WaylandShell shell_;
    HWND window_;
    wl_output* output_ = nullptr;
    RECT area_;
    // The buffers' scale: a whole number, or 0 for a fractional one, which
    // a viewport shows at the logical size instead.
    int32_t scale_;
    SIZE logical_;
    SIZE proposed_ = {0, 0};  // a toplevel's size, until its surface is configured
    wp_viewport* viewport_ = nullptr;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layerSurface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    bool configured_ = false;
    bool closed_ = false;
    bool commitWanted_ = false;

    // Without a canvas, the colour the pane shows, and its buffer.
    uint32_t solid_ = 0;
    std::unique_ptr<SharedPixels> solidFill_;
    bool solidShown_ = false;
    SIZE destination_ = {-1, -1};

    std::unique_ptr<SharedPixels> canvas_;
    int latest_ = 0;
    bool canvasShown_ = false;
    std::vector<RECT> damage_;
    std::vector<RECT> staleIn_[CANVAS_BUFFERS];  // where each buffer is behind the latest

    wl_surface* frameSurface_ = nullptr;
    wl_subsurface* subsurface_ = nullptr;
    const SharedPixels* image_ = nullptr;
    RECT imageRect_ = {};
    bool imageChanged_ = false;
    bool imageLaidDown_ = false;
};

}  // namespace winsys
