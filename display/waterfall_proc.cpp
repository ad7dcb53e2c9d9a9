// The picture: at creation the settings, the frames of the chosen view, the
// animation timer and the looping sound; one frame per tick; at destruction
// the frames and the timer given back. Every message, these included, then
// goes on to SaverDefaultProc, whose result is the procedure's result.
#include "waterfall_proc.h"

#include "close_rules.h"
#include "saver_settings.h"
#include "startup.h"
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

void StartWaterfall(HWND window)
{
    // The speed lives on only as the two steps.
    waterfall.motionState.xStep = waterfall.motionState.yStep = ReadSetting(SETTING_SPEED);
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

// A shrunken frame averages what it leaves out, rather than the default
// mode's AND of it, which turns the falls into coloured speckles. Windows
// 95, 98 and Me have no HALFTONE: there the dropped pixels are left out.
void ChooseStretchQuality(HDC dc)
{
    if (SetStretchBltMode(dc, HALFTONE)) SetBrushOrgEx(dc, 0, 0, nullptr);
    else SetStretchBltMode(dc, COLORONCOLOR);
}

}  // namespace

// Nothing is erased: what the frame does not cover keeps the class's black
// or the edge of the frame at its last place.
void DrawNextFrame(HWND window)
{
    RECT outer;
    GetWindowRect(window, &outer);
    const WindowRect rect = {outer.left, outer.top, outer.right, outer.bottom};
    MotionState& motion = waterfall.motionState;  // the screen the window covers
    int16_t index = WrapFrameIndex(motion);
    BITMAP frameSize = {};  // stays unfilled for an empty slot, which is never drawn
    GetObjectA(waterfall.frames[index], sizeof frameSize, &frameSize);
    HDC windowDC = GetDC(window);
    ReflectSteps(motion, rect);
    HDC memoryDC = CreateCompatibleDC(windowDC);
    HGDIOBJ previous = SelectObject(memoryDC, waterfall.frames[index]);
    if (previous) {
        MoveImage(motion, rect, waterfall.moveMode);
        BlitPlan plan = ChooseBlit(motion, rect, frameSize.bmWidth, frameSize.bmHeight);
        if (plan.stretch) {
            ChooseStretchQuality(windowDC);
            StretchBlt(windowDC, plan.destX, plan.destY, plan.destWidth, plan.destHeight, memoryDC, 0, 0,
                       plan.srcWidth, plan.srcHeight, SRCCOPY);
        } else {
            BitBlt(windowDC, plan.destX, plan.destY, plan.destWidth, plan.destHeight, memoryDC, 0, 0, SRCCOPY);
        }
        SelectObject(memoryDC, previous);
    }
    DeleteDC(memoryDC);
    ReleaseDC(window, windowDC);
    AdvanceFrameIndex(motion);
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
    }
    return SaverDefaultProc(window, message, wParam, lParam);
}
