// The picture: at creation the settings, the frames of the chosen view, the
// monitors, the animation timer and the looping sound; one frame per tick
// on each monitor; the layout again when the monitors change; at
// destruction the frames and the timer given back. Every message, these
// included, then goes on to SaverDefaultProc, whose result is the
// procedure's result.
#include "waterfall_proc.h"

#include "close_rules.h"
#include "saver_settings.h"
#include "startup.h"
#include "system_monitors.h"
#include "views.h"

WaterfallState waterfall;

namespace {

constexpr DWORD SOUND_FLAGS = SND_RESOURCE | SND_LOOP | SND_ASYNC;

// The box is the only report of a frame that failed; creation goes on once
// the user has dismissed it.
void LoadView(HWND window, const View& view)
{
    for (int slot = 0; slot < FRAME_COUNT; ++slot) {
        HBITMAP& frame = waterfall.frames[slot];
        frame = LoadBitmapA(host.saverInstance, view.frameNames[slot]);
        if (frame == nullptr) MessageBoxA(window, "Could Not Loading Bitmaps !!", "SCRNSAVE", MB_ICONERROR);
    }
}

WindowRect OuterRect(HWND window)
{
    RECT outer = {};
    GetWindowRect(window, &outer);
    return WindowRect{outer.left, outer.top, outer.right, outer.bottom};
}

// The monitors that the full-screen window spans; a preview is one screen
// wherever it lies.
int ReadMonitors(WindowRect* monitors)
{
    return host.isPreview ? 0 : ReadSystemMonitors(monitors, MAX_SCREENS);
}

bool SameRect(const WindowRect& a, const WindowRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SameGeometry(const ScreenGeometry& a, const ScreenGeometry& b)
{
    if (!SameRect(a.window, b.window) || a.monitorCount != b.monitorCount) return false;
    for (int i = 0; i < a.monitorCount; ++i)
        if (!SameRect(a.monitors[i], b.monitors[i])) return false;
    return true;
}

void StartWaterfall(HWND window)
{
    waterfall.speed = ReadSetting(SETTING_SPEED);
    for (MotionState& motion : waterfall.motionStates) motion.xStep = motion.yStep = waterfall.speed;
    waterfall.geometry.monitorCount = ReadMonitors(waterfall.geometry.monitors);
    waterfall.moveMode = ReadSetting(SETTING_MOVING);
    waterfall.distance = ReadSetting(SETTING_DISTANCE);
    const View* view = FindView(waterfall.distance);  // none for a distance other than 1 or 0
    if (view) LoadView(window, *view);
    // Started even without frames; a window without a timer just stays black.
    waterfall.timerStarted = static_cast<uint16_t>(SetTimer(window, ANIM_TIMER_ID, ANIM_TIMER_MS, nullptr));
    waterfall.soundOff = ReadSetting(SETTING_SOUND);
    // Nothing stops the sound: it ends with the process.
    if (view && waterfall.soundOff == 0) PlaySoundA(MAKEINTRESOURCEA(view->sound), nullptr, SOUND_FLAGS);
}

void StopWaterfall(HWND window)
{
    for (HBITMAP frame : waterfall.frames) {
        if (frame) DeleteObject(frame);
    }
    if (waterfall.timerStarted) KillTimer(window, ANIM_TIMER_ID);
}

// The monitors changed: every screen starts again as a new one would, on
// the frame that the cycle has reached, over a window erased to black. A
// change of colour depth alone comes as a display change too, and moves
// nothing: the falls go on where they are.
void LayOutAgain(HWND window)
{
    ScreenGeometry now = {};
    now.window = OuterRect(window);
    now.monitorCount = ReadMonitors(now.monitors);
    if (SameGeometry(now, waterfall.geometry)) return;
    waterfall.geometry = now;
    const int16_t frameIndex = waterfall.motionStates[0].frameIndex;
    for (MotionState& motion : waterfall.motionStates)
        motion = MotionState{0, 0, waterfall.speed, waterfall.speed, frameIndex};
    InvalidateRect(window, nullptr, TRUE);
}

// A shrunken frame averages what it leaves out, rather than the default
// mode's AND of it, which turns the falls into coloured speckles. Windows
// 95, 98 and Me have no HALFTONE: there the dropped pixels are left out.
void ChooseStretchQuality(HDC dc)
{
    if (SetStretchBltMode(dc, HALFTONE)) SetBrushOrgEx(dc, 0, 0, nullptr);
    else SetStretchBltMode(dc, COLORONCOLOR);
}

// Moves the screen's image and draws the frame selected into `memoryDC` there.
void DrawOnScreen(HDC windowDC, HDC memoryDC, const ScreenArea& screen, MotionState& motion, const BITMAP& frameSize)
{
    MoveImage(motion, screen.rect, waterfall.moveMode);
    const BlitPlan plan = ChooseBlit(motion, screen.rect, frameSize.bmWidth, frameSize.bmHeight);
    const WindowBlit blit = PlaceOnScreen(plan, screen);
    if (plan.stretch) {
        ChooseStretchQuality(windowDC);
        StretchBlt(windowDC, blit.destX, blit.destY, blit.destWidth, blit.destHeight, memoryDC, blit.srcX, blit.srcY,
                   blit.srcWidth, blit.srcHeight, SRCCOPY);
    } else {
        BitBlt(windowDC, blit.destX, blit.destY, blit.destWidth, blit.destHeight, memoryDC, blit.srcX, blit.srcY,
               SRCCOPY);
    }
}

}  // namespace

// Nothing is erased: what the frame does not cover keeps the class's black
// or the edge of the frame at its last place. Every screen shows the same
// frame of the cycle.
void DrawNextFrame(HWND window)
{
    ScreenGeometry& geometry = waterfall.geometry;
    geometry.window = OuterRect(window);
    const ScreenLayout layout = LayOutScreens(geometry.window, geometry.monitors, geometry.monitorCount);
    MotionState* const motions = waterfall.motionStates;
    int16_t index = 0;
    for (int i = 0; i < layout.count; ++i) index = WrapFrameIndex(motions[i]);
    BITMAP frameSize = {};  // stays unfilled for an empty slot, which is never drawn
    GetObjectA(waterfall.frames[index], sizeof frameSize, &frameSize);
    HDC windowDC = GetDC(window);
    for (int i = 0; i < layout.count; ++i) ReflectSteps(motions[i], layout.screens[i].rect);
    HDC memoryDC = CreateCompatibleDC(windowDC);
    HGDIOBJ previous = SelectObject(memoryDC, waterfall.frames[index]);
    if (previous) {
        for (int i = 0; i < layout.count; ++i) DrawOnScreen(windowDC, memoryDC, layout.screens[i], motions[i], frameSize);
        SelectObject(memoryDC, previous);
    }
    DeleteDC(memoryDC);
    ReleaseDC(window, windowDC);
    for (int i = 0; i < layout.count; ++i) AdvanceFrameIndex(motions[i]);
}

LRESULT WaterfallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        StartWaterfall(window);
        break;
    case WM_DESTROY:
        StopWaterfall(window);
        break;
    case WM_TIMER:  // whatever timer sent it
        DrawNextFrame(window);
        break;
    case WM_DISPLAYCHANGE:
        LayOutAgain(window);
        break;
    }
    return SaverDefaultProc(window, message, wParam, lParam);
}
