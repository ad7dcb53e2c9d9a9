/*
 * A Pane is one of the program's windows, or a cover over a whole output, as a Wayland surface: a
 * layer-shell overlay when layer-shell is bound and the pane is full-screen or over the screen,
 * else an xdg toplevel. Drawing goes into a canvas of several shm buffers: the program writes into
 * the latest, and Damage records each changed rectangle for the next commit and as stale in every
 * other buffer, which is copied up from the latest before that buffer is written. An image may sit
 * on a subsurface above the canvas while it lies on whole pixels of the scale; drawing over it,
 * moving it or a fractional scale lays its pixels down into the canvas. A full-screen pane with a
 * viewport filled with one colour drops its canvas for one buffer. Nothing is attached before the
 * first configure; Present then attaches what changed and commits once.
 */
#include "wayland_panes.h"

#include "../user/window_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace winsys {
namespace {

constexpr char LAYER_NAMESPACE[] = "aokiri";
// Anchored to all four edges with a size of 0 by 0, a layer surface is given the whole output.
constexpr uint32_t ALL_EDGES = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
// A list of changed rectangles longer than this becomes the one that holds
// them all: a few strips stay cheap to copy, and the list stays short.
constexpr size_t MOST_RECTS = 8;

void AddRect(std::vector<RECT>& rects, const RECT& rect)
{
    if (IsEmpty(rect)) return;
    rects.push_back(rect);
    if (rects.size() <= MOST_RECTS) return;
    // The ninth rectangle turns the list into one that bounds all nine.
    rects.assign(1, BoundingRect(rects));
}

// a less b, as up to four rectangles: above, below, left, right of b.
std::vector<RECT> Uncovered(const RECT& a, const RECT& b)
{
    const RECT overlap = Intersection(a, b);
    if (IsEmpty(overlap)) return {a};
    // Example: a {0,0,10,10} less b {5,5,20,20}: the overlap is {5,5,10,10}; above is {0,0,10,5},
    // left is {0,5,5,10}, and below and right are empty, so two pieces remain.
    std::vector<RECT> pieces = {
        {a.left, a.top, a.right, overlap.top},
        {a.left, overlap.bottom, a.right, a.bottom},
        {a.left, overlap.top, overlap.left, overlap.bottom},
        {overlap.right, overlap.top, a.right, overlap.bottom},
    };
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), IsEmpty), pieces.end());
    return pieces;
}

void CopyRect(PixelView to, SourcePixels from, const RECT& rect)
{
    // Both views are in the same coordinates, each row found by its own width, at 4 bytes a pixel.
    const size_t width = static_cast<size_t>(rect.right - rect.left);
    for (LONG y = rect.top; y < rect.bottom; ++y)
        std::memcpy(&to.pixels[static_cast<size_t>(y) * to.width + rect.left],
                    &from.pixels[static_cast<size_t>(y) * from.width + rect.left], width * 4);
}

// Posted, not sent: the close is handled later from the program's queue, outside the Wayland
// event.
void AskToClose(HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

// Damage in buffer pixels needs wl_surface 4; before it, the whole surface.
void DamageBuffer(wl_surface* surface, const RECT& rect)
{
    // Before version 4 the rectangle, in buffer pixels, cannot be given, so all of the surface is
    // damaged.
    if (wl_surface_get_version(surface) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(surface, rect.left, rect.top, Width(rect), Height(rect));
    else
        wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
}

}  // namespace

const zwlr_layer_surface_v1_listener Pane::LAYER_LISTENER = {
    [](void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t width, uint32_t height) {
        // Acked first, so that the commit Configured asks for answers this configure.
        zwlr_layer_surface_v1_ack_configure(surface, serial);
        static_cast<Pane*>(data)->Configured(SIZE{static_cast<LONG>(width), static_cast<LONG>(height)});
    },
    [](void* data, zwlr_layer_surface_v1*) { static_cast<Pane*>(data)->closed_ = true; },
};

const xdg_surface_listener Pane::XDG_SURFACE_LISTENER = {
    [](void* data, xdg_surface* surface, uint32_t serial) {
        // The xdg configure closes a sequence; the size is the one the toplevel's configure gave
        // before it.
        Pane* pane = static_cast<Pane*>(data);
        xdg_surface_ack_configure(surface, serial);
        pane->Configured(pane->proposed_);
    },
};

// A window keeps the size the program gives it; a full-screen one is its
// output's, shown at the size proposed.
const xdg_toplevel_listener Pane::TOPLEVEL_LISTENER = {
    [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
        // Only kept: it takes effect when the xdg_surface configure that follows arrives.
        static_cast<Pane*>(data)->proposed_ = SIZE{width, height};
    },
    [](void* data, xdg_toplevel*) { AskToClose(static_cast<Pane*>(data)->window_); },
    [](void*, xdg_toplevel*, int32_t, int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

// logical_ is the area over the scale, in whole numbers: a 2400 by 1600 area at scale 2 starts at
// 1200 by 800.
Pane::Pane(const WaylandShell& shell, HWND window, const RECT& area, int32_t scale)
    : shell_(shell),
      window_(window),
      area_(area),
      scale_(scale),
      logical_{Width(area) / scale, Height(area) / scale},
      surface_(wl_compositor_create_surface(shell.compositor))
{
    // Without a viewporter the pane has no viewport: FillWhole then refuses, and the canvas is
    // shown by buffer scale alone.
    if (shell.viewporter) viewport_ = wp_viewporter_get_viewport(shell.viewporter, surface_);
}

void Pane::Configured(SIZE logical)
{
    configured_ = true;
    commitWanted_ = true;
    // Windows keep their own size, and a size of 0 leaves the last one; either is only marked
    // configured.
    if (!output_ || logical.cx <= 0 || logical.cy <= 0) return;
    logical_ = logical;
    // Example: an area 2400 by 1600 in 1200 by 800 gives scale 2; in 960 by 640, 2400 % 960 is
    // 480, so scale 0 and the viewport scales the canvas.
    const bool whole = Width(area_) % logical.cx == 0 && Height(area_) % logical.cy == 0 &&
                       Width(area_) / logical.cx == Height(area_) / logical.cy;
    scale_ = whole ? Width(area_) / logical.cx : 0;
    // Both flags cleared force the next Present to attach again at the new scale.
    solidShown_ = canvasShown_ = false;  // shown again at this size
    // No subsurface can be placed on fractional pixels: the image goes onto
    // the canvas as the pane is next presented, outside this event.
    imageLaidDown_ = imageLaidDown_ || scale_ == 0;
}

POINT Pane::ScreenPoint(double x, double y) const
{
    // Example: area left 1920 and width 2400 over a logical width of 1200; x 10.5 gives 1920 +
    // floor(10.5 * 2400 / 1200) = 1941.
    return POINT{area_.left + static_cast<LONG>(std::floor(x * Width(area_) / logical_.cx)),
                 area_.top + static_cast<LONG>(std::floor(y * Height(area_) / logical_.cy))};
}

std::unique_ptr<Pane> Pane::ForScreen(const WaylandShell& shell, HWND window, const Output& output)
{
    const RECT area = output.Rect();
    // Until the compositor says, the output's own scale, where it fits.
    const bool scalable = Width(area) % output.scale == 0 && Height(area) % output.scale == 0;
    std::unique_ptr<Pane> pane(new Pane(shell, window, area, scalable ? output.scale : 1));
    // output_ marks the pane as covering an output: Configured, FillWhole, AskForKeyboard and
    // MoveTo go by it.
    pane->output_ = output.output;
    if (shell.layerShell)
        pane->MakeLayerSurface(output.output, true);
    else
        pane->MakeToplevel("", output.output);
    // Black, as a new window is before its first paint.
    if (!pane->viewport_) pane->MakeCanvas();
    return pane;
}

std::unique_ptr<Pane> Pane::ForWindow(const WaylandShell& shell, HWND window, const RECT& area, const std::string& title,
                                      bool overScreen)
{
    // Windows start at scale 1 and keep it, since Configured changes it only for full-screen
    // panes.
    std::unique_ptr<Pane> pane(new Pane(shell, window, area, 1));
    // A null output leaves the choice of output to the compositor.
    if (overScreen && shell.layerShell)
        pane->MakeLayerSurface(nullptr, false);
    else
        pane->MakeToplevel(title, nullptr);
    pane->MakeCanvas();
    return pane;
}

Pane::~Pane()
{
    // The subsurface and the role objects go before the wl_surface they belong to, the toplevel
    // before its xdg_surface.
    if (subsurface_) wl_subsurface_destroy(subsurface_);
    if (frameSurface_) wl_surface_destroy(frameSurface_);
    if (viewport_) wp_viewport_destroy(viewport_);
    if (layerSurface_) zwlr_layer_surface_v1_destroy(layerSurface_);
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
    wl_surface_destroy(surface_);
}

void Pane::MakeLayerSurface(wl_output* output, bool fullScreen)
{
    // The overlay layer lies above the other layers.
    layerSurface_ = zwlr_layer_shell_v1_get_layer_surface(shell_.layerShell, surface_, output,
                                                          ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, LAYER_NAMESPACE);
    zwlr_layer_surface_v1_add_listener(layerSurface_, &LAYER_LISTENER, this);
    if (fullScreen) {
        zwlr_layer_surface_v1_set_anchor(layerSurface_, ALL_EDGES);
        zwlr_layer_surface_v1_set_size(layerSurface_, 0, 0);
    } else {
        AskForOwnSize();
    }
    // Over panels and bars too, moving none of them.
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, -1);
    // Exclusive: the surface takes the keyboard while it is shown.
    zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface_,
                                                      ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    // The first commit, with no buffer, asks the compositor for the first configure.
    wl_surface_commit(surface_);
}

void Pane::MakeToplevel(const std::string& title, wl_output* fullScreenOn)
{
    xdgSurface_ = xdg_wm_base_get_xdg_surface(shell_.windowManager, surface_);
    xdg_surface_add_listener(xdgSurface_, &XDG_SURFACE_LISTENER, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &TOPLEVEL_LISTENER, this);
    xdg_toplevel_set_title(toplevel_, title.c_str());
    xdg_toplevel_set_app_id(toplevel_, "aokiri");
    // A full-screen toplevel takes that output; a window asks for its own size.
    if (fullScreenOn)
        xdg_toplevel_set_fullscreen(toplevel_, fullScreenOn);
    else
        AskForOwnSize();
    // As for a layer surface, this bufferless commit brings the first configure.
    wl_surface_commit(surface_);
}

// A window keeps the size the program gives it; as a toplevel of one size,
// tiling compositors float it.
void Pane::AskForOwnSize()
{
    // Minimum and maximum the same, so the toplevel keeps one size.
    if (toplevel_) {
        xdg_toplevel_set_min_size(toplevel_, Width(area_), Height(area_));
        xdg_toplevel_set_max_size(toplevel_, Width(area_), Height(area_));
    }
    if (layerSurface_)
        zwlr_layer_surface_v1_set_size(layerSurface_, static_cast<uint32_t>(Width(area_)),
                                       static_cast<uint32_t>(Height(area_)));
}

// A canvas starts with the colour the pane showed: memory made is black,
// and stays untouched where nothing is drawn. The other buffers take that
// colour from the first as they are first drawn into.
void Pane::MakeCanvas()
{
    // At least 1 by 1, so an empty area still has buffers; a failed Make leaves canvas_ null, and
    // WritableCanvas tries again.
    canvas_ = SharedPixels::Make(shell_.shm, shell_.releases, std::max(LONG{1}, Width(area_)),
                                 std::max(LONG{1}, Height(area_)), CANVAS_BUFFERS);
    latest_ = 0;
    // Rectangles from the old size mean nothing for the new buffers.
    for (std::vector<RECT>& stale : staleIn_) stale.clear();
    if (canvas_ && solid_ != 0) {
        PixelView pixels = canvas_->View(0);
        const RECT whole = {0, 0, pixels.width, pixels.height};
        FillPixels(pixels, whole, whole, solid_);
        // The other buffers get the colour by CopyStale when they are first written.
        for (int buffer = 1; buffer < CANVAS_BUFFERS; ++buffer) AddRect(staleIn_[buffer], whole);
    }
    canvasShown_ = false;
    commitWanted_ = true;
}

void Pane::MoveTo(const RECT& area)
{
    // Only a change of size rebuilds the canvas; a move keeps its pixels.
    const bool resized = Width(area) != Width(area_) || Height(area) != Height(area_);
    area_ = area;
    if (!resized) return;
    // The image is dropped, not laid down: the new canvas starts again from the solid colour.
    HideImage();
    MakeCanvas();
    // Full-screen panes keep their output's size.
    if (!output_) AskForOwnSize();
}

void Pane::CopyStale(int from, int to)
{
    // Brings buffer `to` up to date with `from`, copying only what changed since `to` was last the
    // latest.
    for (const RECT& rect : staleIn_[to]) CopyRect(canvas_->View(to), canvas_->Source(from), rect);
    staleIn_[to].clear();
}

// Only the releases already read are dispatched: a drawing dispatches
// nothing else (an output that went, input for the program). With every
// buffer held, the latest is drawn into as it shows.
PixelView Pane::WritableCanvas()
{
    if (!canvas_) MakeCanvas();
    if (!canvas_) return PixelView(0, 0, nullptr);
    // Another buffer is looked for only while the latest is busy; the pending dispatch reads no
    // socket, only releases already queued.
    if (canvas_->Busy(latest_)) {
        wl_display_dispatch_queue_pending(shell_.display, shell_.releases);
        const int free = FreeCanvasBuffer();
        if (free >= 0) {
            // The stale parts are copied before switching, so that the new latest holds the
            // picture last drawn.
            CopyStale(latest_, free);
            latest_ = free;
        }
    }
    return canvas_->View(latest_);
}

int Pane::FreeCanvasBuffer() const
{
    // The lowest-numbered free buffer, or -1 when all are busy.
    for (int buffer = 0; buffer < CANVAS_BUFFERS; ++buffer)
        if (!canvas_->Busy(buffer)) return buffer;
    return -1;
}

PixelView Pane::CanvasFor(const RECT& rect)
{
    // Drawing that touches the image first lays the image into the canvas, so that it draws over
    // what was shown.
    if (image_ && !IsEmpty(Intersection(rect, imageRect_))) {
        LayDown(imageRect_);
        HideImage();
    }
    return WritableCanvas();
}

bool Pane::FillWhole(uint32_t pixel)
{
    // Only full-screen panes with a viewport; false leaves the caller to draw into the canvas.
    if (!output_ || !viewport_) return false;
    image_ = nullptr;  // covered
    imageChanged_ = true;
    canvas_.reset();
    damage_.clear();
    // The solid buffer is kept only for the same colour.
    if (solid_ != pixel) solidFill_.reset();
    solid_ = pixel;
    solidShown_ = false;
    return true;
}

void Pane::Damage(const RECT& rect)
{
    // From screen coordinates to the canvas's, clipped: with area left 100, a rectangle from 90 to
    // 150 becomes 0 to 50.
    const RECT onCanvas = Intersection(RECT{0, 0, Width(area_), Height(area_)},
                                 RECT{rect.left - area_.left, rect.top - area_.top, rect.right - area_.left,
                                      rect.bottom - area_.top});
    AddRect(damage_, onCanvas);
    // Each buffer but the latest misses this change until CopyStale.
    for (int buffer = 0; buffer < CANVAS_BUFFERS; ++buffer)
        if (buffer != latest_) AddRect(staleIn_[buffer], onCanvas);
}

// The shown image's pixels inside `rect` go onto the canvas.
void Pane::LayDown(const RECT& rect)
{
    const RECT part = Intersection(rect, imageRect_);
    if (IsEmpty(part)) return;
    PixelView canvas = WritableCanvas();
    const RECT canvasRect = {0, 0, canvas.width, canvas.height};
    // Source and destination blocks are the same size, so StretchPixels copies without scaling.
    const PixelBlock to = {part.left - area_.left, part.top - area_.top, Width(part), Height(part)};
    const PixelBlock from = {part.left - imageRect_.left, part.top - imageRect_.top, Width(part), Height(part)};
    StretchPixels(canvas, canvasRect, to, image_->Source(0), RECT{0, 0, image_->Width(), image_->Height()}, from,
                  COLORONCOLOR);
    image_->Unmap();
    // Damaged so the next commit shows it and the other buffers take it.
    Damage(part);
}

void Pane::HideImage()
{
    if (!image_) return;
    // Nothing is laid down here; callers that need the pixels kept call LayDown first.
    image_ = nullptr;
    imageChanged_ = true;
}

bool Pane::ShowImage(const SharedPixels& image, POINT at)
{
    const RECT rect = {at.x, at.y, at.x + image.Width(), at.y + image.Height()};
    // Example: at scale 2 with area left 0, an image at x 3 is not placeable; at scale 0 none is.
    const bool placeable = scale_ > 0 && (at.x - area_.left) % scale_ == 0 && (at.y - area_.top) % scale_ == 0 &&
                           image.Width() % scale_ == 0 && image.Height() % scale_ == 0;
    // False leaves the caller to draw the image into the canvas.
    if (!shell_.subcompositor || !Contains(area_, rect) || !placeable) return false;
    if (image_ && !EqualRect(&imageRect_, &rect))
        for (const RECT& strip : Uncovered(imageRect_, rect)) LayDown(strip);
    imageChanged_ = imageChanged_ || image_ != &image || !EqualRect(&imageRect_, &rect);
    image_ = &image;
    imageRect_ = rect;
    return true;
}

void Pane::ImageForgotten(const SharedPixels& image)
{
    if (image_ != &image) return;
    // Presented at once, so that the frame surface lets go of this image's buffer.
    LayDown(imageRect_);
    HideImage();
    Present();
}

bool Pane::ReadPixel(POINT at, uint32_t& pixel) const
{
    if (!PtInRect(&area_, at)) return false;
    // The image lies over the canvas, so its pixels are read first.
    if (image_ && PtInRect(&imageRect_, at)) {
        const SourcePixels image = image_->Source(0);
        if (!image.pixels) return false;
        pixel = image.pixels[static_cast<size_t>(at.y - imageRect_.top) * image.width + (at.x - imageRect_.left)];
        image_->Unmap();
        return true;
    }
    // With no canvas the pane is its solid colour.
    if (!canvas_) {
        pixel = solid_;
        return true;
    }
    const SourcePixels canvas = canvas_->Source(latest_);
    if (!canvas.pixels) return false;
    pixel = canvas.pixels[static_cast<size_t>(at.y - area_.top) * canvas.width + (at.x - area_.left)];
    return true;
}

void Pane::AskForKeyboard()
{
    // Only full-screen layer surfaces; the change goes out with the next Present's commit.
    if (!layerSurface_ || !output_) return;
    zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface_,
                                                      ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    commitWanted_ = true;
}

void Pane::Present()
{
    // Before the first configure nothing may be attached.
    if (!configured_) return;
    // A fractional scale from Configured lays the image into the canvas here.
    if (imageLaidDown_ && image_) {
        LayDown(imageRect_);
        HideImage();
    }
    imageLaidDown_ = false;
    if (imageChanged_) {
        // The frame surface and its subsurface are made once, at the first image change.
        if (!frameSurface_) {
            frameSurface_ = wl_compositor_create_surface(shell_.compositor);
            // Input passes through to the pane's surface, whose positions
            // ScreenPoint knows.
            wl_region* nowhere = wl_compositor_create_region(shell_.compositor);
            wl_surface_set_input_region(frameSurface_, nowhere);
            wl_region_destroy(nowhere);
            subsurface_ = wl_subcompositor_get_subsurface(shell_.subcompositor, frameSurface_, surface_);
        }
        if (image_) {
            // In the pane's surface coordinates: an image 200 pixels from the area's left at scale
            // 2 stands at 100.
            wl_subsurface_set_position(subsurface_, (imageRect_.left - area_.left) / scale_,
                                       (imageRect_.top - area_.top) / scale_);
            // The same scale as the canvas, so that each image pixel is one output pixel.
            wl_surface_set_buffer_scale(frameSurface_, scale_);
            wl_surface_attach(frameSurface_, image_->Buffer(0), 0, 0);
            DamageBuffer(frameSurface_, RECT{0, 0, image_->Width(), image_->Height()});
        } else {
            // A null buffer hides the subsurface.
            wl_surface_attach(frameSurface_, nullptr, 0, 0);
        }
        wl_surface_commit(frameSurface_);
        imageChanged_ = false;
        // Subsurfaces are synchronized by default: their state shows only with the parent's
        // commit.
        commitWanted_ = true;
    }
    if (canvas_)
        PresentCanvas();
    else
        PresentSolid();
    if (commitWanted_) wl_surface_commit(surface_);
    commitWanted_ = false;
}

void Pane::PresentCanvas()
{
    // Nothing new, and the canvas already shown.
    if (damage_.empty() && canvasShown_) return;
    // At scale 0 the buffer stays at scale 1 and the viewport shows it at the logical size; -1 by
    // -1 unsets the destination.
    wl_surface_set_buffer_scale(surface_, std::max(scale_, 1));
    SetDestination(scale_ == 0 ? logical_ : SIZE{-1, -1});
    wl_surface_attach(surface_, canvas_->Buffer(latest_), 0, 0);
    // A first showing damages the whole buffer.
    if (!canvasShown_) damage_.assign(1, RECT{0, 0, canvas_->Width(), canvas_->Height()});
    for (const RECT& rect : damage_) DamageBuffer(surface_, rect);
    damage_.clear();
    canvas_->MarkAttached(latest_);
    canvasShown_ = true;
    solidShown_ = false;
    commitWanted_ = true;
}

// A buffer the pane's size, never written again once made: a new colour
// or size gets a new one. One pixel stretched over the pane would do, but a
// compositor's scaling may stop a few pixels short of the edges (sway's
// software renderer: 8 columns of 1200), and the desktop would show there.
// Black costs nothing to make: new memory is black.
void Pane::PresentSolid()
{
    if (solidShown_) return;
    // A buffer of another size, after a configure, is made again.
    if (solidFill_ && (solidFill_->Width() != logical_.cx || solidFill_->Height() != logical_.cy)) solidFill_.reset();
    if (!solidFill_) {
        solidFill_ = SharedPixels::Make(shell_.shm, shell_.releases, std::max(LONG{1}, logical_.cx),
                                        std::max(LONG{1}, logical_.cy), 1);
        if (!solidFill_) return;
        // Black needs no filling.
        if (solid_ != 0) {
            PixelView pixels = solidFill_->View(0);
            const RECT whole = {0, 0, pixels.width, pixels.height};
            FillPixels(pixels, whole, whole, solid_);
            solidFill_->Unmap();
        }
    }
    // The buffer is the logical size, so it shows one to one.
    wl_surface_set_buffer_scale(surface_, 1);
    SetDestination(logical_);
    wl_surface_attach(surface_, solidFill_->Buffer(0), 0, 0);
    DamageBuffer(surface_, RECT{0, 0, solidFill_->Width(), solidFill_->Height()});
    solidShown_ = true;
    canvasShown_ = false;
    commitWanted_ = true;
}

void Pane::SetDestination(SIZE size)
{
    // Sent only when the destination changes, and only with a viewport.
    if (!viewport_ || (size.cx == destination_.cx && size.cy == destination_.cy)) return;
    wp_viewport_set_destination(viewport_, size.cx, size.cy);
    destination_ = size;
}

}  // namespace winsys
