// The headless backend: a screen in memory with the device bitmaps beside
// it (headless_screen.h), input from AOKIRI_TICKS and from tests, and the
// screen written out after each animation tick on request. With
// AOKIRI_TICKS its clock is virtual and jumps to the next timer when the
// program waits, so that a thousand ticks take no time; without it, the
// real clock.

#include "headless_backend.h"

#include "../gdi/gdi_objects.h"
#include "../gdi/pixels.h"
#include "../kernel/ansi_text.h"
#include "../user/input.h"
#include "../user/message_box.h"
#include "../user/timers.h"
#include "../user/window_manager.h"
#include "../headless.h"
#include "../program_entry.h"
#include "headless_screen.h"
#include "monitor_list.h"
#include "png_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace winsys {
namespace {

constexpr RECT DEFAULT_MONITOR = {0, 0, 1024, 768};
// What AOKIRI_TICKS presses: a key with no meaning of its own anywhere.
constexpr UINT TICKS_KEY = VK_SHIFT;

std::vector<RECT> RequestedMonitors()
{
    std::vector<RECT> monitors = {DEFAULT_MONITOR};
    const char* text = std::getenv("AOKIRI_SCREEN");
    if (!text || !*text || ParseMonitorList(text, monitors)) return monitors;
    std::fprintf(stderr, "aokiri: AOKIRI_SCREEN=%s is neither WxH nor monitors WxH+X+Y,...; using %dx%d\n", text,
                 static_cast<int>(DEFAULT_MONITOR.right), static_cast<int>(DEFAULT_MONITOR.bottom));
    return monitors;
}

// AOKIRI_TICKS: the ticks before the key (0: no key), and with it the
// virtual clock; without it the real one.
std::optional<unsigned> TicksBeforeKey()
{
    const char* text = std::getenv("AOKIRI_TICKS");
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long ticks = std::strtoul(text, &end, 10);
    if (*text >= '0' && *text <= '9' && *end == '\0' && errno == 0 && ticks <= UINT_MAX)
        return static_cast<unsigned>(ticks);
    std::fprintf(stderr, "aokiri: AOKIRI_TICKS=%s is not a number of ticks; running on the real clock\n", text);
    return std::nullopt;
}

// A folder that is not there yet is made, as mkdir -p would; a failure
// shows when the first picture cannot be written.
void MakeFolders(const std::string& path)
{
    for (size_t end = path.find('/', 1); end != std::string::npos; end = path.find('/', end + 1))
        mkdir(path.substr(0, end).c_str(), 0777);
    mkdir(path.c_str(), 0777);
}

class HeadlessBackend;
// The headless backend, once it is the one chosen.
HeadlessBackend* chosenHeadless = nullptr;

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(const std::vector<RECT>& monitors) : screen_(monitors, PixelOfColour(DESKTOP_COLOUR))
    {
        const RECT& primary = monitors.front();
        cursor_ = POINT{(primary.left + primary.right) / 2, (primary.top + primary.bottom) / 2};
        ticksBeforeKey_ = TicksBeforeKey();
        if (const char* dump = std::getenv("AOKIRI_DUMP")) dumpFolder_ = dump;
        if (!dumpFolder_.empty()) MakeFolders(dumpFolder_);
        chosenHeadless = this;
    }

    ~HeadlessBackend() override { chosenHeadless = nullptr; }

    DWORD Now() override { return ticksBeforeKey_ ? now_ : MonotonicMilliseconds(); }

    // Nothing arrives from outside: waiting is only ever for a timer, which
    // the virtual clock reaches at once. With no timer left, only an open
    // message box can still be answered, which no one else would do.
    bool Wait(DWORD deadline) override
    {
        if (deadline == INFINITE) return AnswerOpenMessageBox();
        const int left = PollTimeout(deadline, Now());
        if (left > 0) Sleep(static_cast<DWORD>(left));
        return true;
    }

    void Sleep(DWORD milliseconds) override
    {
        if (ticksBeforeKey_) now_ += milliseconds;
        else usleep(static_cast<useconds_t>(milliseconds) * 1000);
    }
    RECT VirtualScreen() override { return screen_.Bounds(); }
    const std::vector<RECT>& Monitors() override { return screen_.Monitors(); }
    void Present() override {}
    POINT CursorPosition() override { return cursor_; }
    void MoveCursor(POINT to) override { cursor_ = to; }

    // A frame of the animation is done: AOKIRI_DUMP's picture, and
    // AOKIRI_TICKS's key once enough have been.
    void TimerHandled() override
    {
        ++ticks_;
        if (!dumpFolder_.empty()) DumpScreen();
        if (ticksBeforeKey_ && ticks_ == *ticksBeforeKey_) {
            DeliverKey(TICKS_KEY, true);
            DeliverKey(TICKS_KEY, false);
        }
    }

    uintptr_t KeepImage(const ImageRows& rows) override { return screen_.Keep(rows); }
    void ReadImage(uintptr_t image, PixelBuffer& pixels) override { screen_.Read(image, pixels); }
    void ForgetImage(uintptr_t image) override { screen_.Forget(image); }

    void DrawImage(HWND window, uintptr_t image, const PixelBlock& from, const PixelBlock& to, int mode) override
    {
        screen_.Draw(WindowDrawArea(window), image, from, to, mode);
    }

    void FillWindow(HWND window, const RECT& area, uint32_t pixel) override
    {
        screen_.Fill(WindowDrawArea(window), area, pixel);
    }

    void DrawMaskedImage(HWND window, const PixelBuffer& image, const uint8_t* opaque, POINT at) override
    {
        screen_.DrawMasked(WindowDrawArea(window), image, opaque, at);
    }

    void DrawText(HWND window, const RECT& area, const std::string& utf8, uint32_t pixel, UINT format) override
    {
        screen_.DrawText(WindowDrawArea(window), area, utf8, pixel, format);
    }

    bool ReadWindowPixel(HWND window, POINT at, uint32_t& pixel) override
    {
        return screen_.ReadPixel(WindowDrawArea(window), at, pixel);
    }

    // Wine's cell, whatever font draws: dialogs are laid out as under Wine
    // (a group box's frame half a 17-pixel line down), and alike on every
    // machine. VL Gothic's advances are the cell's widths, so its text fills
    // the width measured for it; its 15-pixel lines sit inside the 17.
    SIZE MeasureText(const std::string& utf8) override { return FixedTextExtent(utf8, DIALOG_TEXT_CELL); }

    // Monitors plugged in or out, or moved: the screen is made again, and
    // the windows hear of it.
    void ChangeMonitors(const std::vector<RECT>& monitors)
    {
        screen_.Reshape(monitors, PixelOfColour(DESKTOP_COLOUR));
        DeliverDisplayChange();
    }

    const PixelBuffer& Screen() const { return screen_.Pixels(); }
    RECT ScreenBounds() const { return screen_.Bounds(); }

private:
    void DumpScreen()
    {
        char name[32];
        std::snprintf(name, sizeof name, "/tick-%05u.png", ticks_);
        std::string path = dumpFolder_ + name;
        if (!WritePng(Screen(), path.c_str())) std::fprintf(stderr, "aokiri: cannot write %s\n", path.c_str());
    }

    HeadlessScreen screen_;
    DWORD now_ = 0;
    POINT cursor_ = {};
    unsigned ticks_ = 0;
    std::optional<unsigned> ticksBeforeKey_;  // set: the virtual clock
    std::string dumpFolder_;
};

// The headless backend for a call of headless.h, which means nothing on
// another backend: the process ends there, saying which call it was.
HeadlessBackend& Headless(const char* call)
{
    TheBackend();
    if (!chosenHeadless) {
        std::fprintf(stderr, "aokiri: %s needs the headless backend (AOKIRI_VIDEO=headless); another one runs\n", call);
        ExitProcess(WINSYS_CANNOT_GO_ON_EXIT_CODE);
    }
    return *chosenHeadless;
}

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(RequestedMonitors()); }

namespace {

// The headless screen's sound device: nothing is heard, what would play is
// kept for the tests to see (HeadlessPlayingSound).
class RecordedSound final : public Sound {
public:
    void Play(const uint8_t* wave, size_t size, bool loop) override
    {
        recorded_ = HeadlessSound{wave, wave ? size : 0, wave && loop, recorded_.starts + (wave ? 1 : 0)};
    }
    void Stop() override { Play(nullptr, 0, false); }
    HeadlessSound Recorded() const { return recorded_; }

private:
    HeadlessSound recorded_ = {};
};

}  // namespace

std::unique_ptr<Sound> MakeHeadlessSound() { return std::make_unique<RecordedSound>(); }

}  // namespace winsys

void HeadlessPressKey(UINT virtualKey)
{
    winsys::Headless(__func__);
    winsys::DeliverKey(virtualKey, true);
    winsys::DeliverKey(virtualKey, false);
}

void HeadlessMovePointer(int x, int y)
{
    winsys::Headless(__func__).MoveCursor(POINT{x, y});
    winsys::DeliverPointerMotion(POINT{x, y});
}

void HeadlessClick(UINT button)
{
    winsys::Headless(__func__);
    winsys::DeliverButton(button, true);
    winsys::DeliverButton(button, false);
}

void HeadlessTakeFocusAway()
{
    winsys::Headless(__func__);
    winsys::DeliverFocusLoss();
}

uint32_t HeadlessScreenPixel(int x, int y)
{
    const winsys::HeadlessBackend& headless = winsys::Headless(__func__);
    const winsys::PixelBuffer& screen = headless.Screen();
    const int64_t column = int64_t{x} - headless.ScreenBounds().left, row = int64_t{y} - headless.ScreenBounds().top;
    if (column < 0 || row < 0 || column >= screen.width || row >= screen.height) return 0;
    return screen.pixels[static_cast<size_t>(row) * screen.width + column];
}

bool HeadlessChangeMonitors(const char* monitorList)
{
    winsys::HeadlessBackend& headless = winsys::Headless(__func__);
    std::vector<RECT> monitors;
    if (!winsys::ParseMonitorList(monitorList, monitors)) return false;
    headless.ChangeMonitors(monitors);
    return true;
}

HeadlessSound HeadlessPlayingSound()
{
    winsys::Headless(__func__);
    return static_cast<const winsys::RecordedSound&>(winsys::TheSound()).Recorded();
}

HeadlessObjectCount HeadlessCountObjects()
{
    winsys::Headless(__func__);
    HeadlessObjectCount count = {};
    count.windows = winsys::LiveWindowCount();
    count.timers = winsys::LiveTimerCount();
    winsys::CountGdiObjects(count.gdiObjects, count.deviceContexts);
    return count;
}
