// One tick of the display procedure on the X11 backend (AOKIRI_VIDEO=x11,
// DISPLAY set: bench/run.sh starts an Xvfb of 1824 x 768 split into two
// monitors, A 1024 x 768 and B 800 x 768 beside it), against a bare
// XCopyArea of a 480 x 640 pixmap to the same window. The saver's window
// covers A alone, so its tick is the one-monitor tick; a second window over
// both monitors, with the same frames and state, ticks on two.
//
// The layer's connection is its own and out of reach, so the bare copy runs
// on a second Xlib connection of this process to the same server: the same
// kind of connection (a Unix socket through libxcb), the same pixmap depth,
// the same target window and place, each copy flushed as the layer flushes
// each tick when it gives the window's device context back.
//
// Time: the client's CPU time per tick (the thread's clock) is the measure;
// the server copies asynchronously, so wall time mostly says how fast Xvfb
// copies. Both loops wait for the server (XSync) every 64 copies so that
// neither runs ahead of it by more than that; the cost is the same on both.
//
// Bytes: Xlib writes its requests to the socket with writev(), which the
// kernel counts in this process's /proc/self/io (wchar: bytes, syscw:
// calls; rchar and syscr for what comes back). Read around a batch of
// copies in which nothing else in the process writes, their difference is
// what the client sent the server.

#include "plain_window_class.h"
#include "ratio_reporter.h"

#include "startup.h"
#include "waterfall_proc.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// After the layer's header: Xlib's macros (None, Bool) would clash.
#include <X11/Xlib.h>
#include "support/process_io.h"
#include "support/x11_top_level.h"

namespace {

constexpr char kClassName[] = "X11TickBenchWindow";
constexpr char kTitle[] = "aokiri x11 tick bench";
constexpr char kWideTitle[] = "aokiri x11 tick bench, two monitors";
constexpr int kFrameWidth = 480, kFrameHeight = 640;
constexpr int kPlacedX = 272, kPlacedY = 64;  // the centre of 1024 x 768
constexpr int kSyncEvery = 64;
constexpr int kByteBatch = 1000;

HWND saverWindow;
HWND wideWindow;
Display* bare;
::Window target;
Pixmap barePixmap;
GC bareGC;

bool OpenSaverWindow()
{
    RegisterPlainWindowClass(kClassName);
    saverWindow = CreateWindowExA(0, kClassName, kTitle, WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                                  host.saverInstance, nullptr);
    if (!saverWindow) return false;
    WaterfallProc(saverWindow, WM_CREATE, 0, 0);
    wideWindow = CreateWindowExA(0, kClassName, kWideTitle, WS_POPUP, 0, 0, 1824, 768, nullptr, nullptr,
                                 host.saverInstance, nullptr);
    DrawNextFrame(saverWindow);  // the frames reach the server now, not in the first timed tick
    GdiFlush();
    return wideWindow && waterfall.frames[0] != nullptr && waterfall.geometry.monitorCount == 2;
}

// The second connection: a pixmap of the frame's size at the screen's
// depth, and the saver's own X window as the target.
bool OpenBareConnection()
{
    bare = XOpenDisplay(nullptr);
    if (!bare) return false;
    target = FindTopLevelByTitle(bare, kTitle);
    const int screen = DefaultScreen(bare);
    barePixmap = XCreatePixmap(bare, DefaultRootWindow(bare), kFrameWidth, kFrameHeight, DefaultDepth(bare, screen));
    bareGC = XCreateGC(bare, barePixmap, 0, nullptr);
    XSetGraphicsExposures(bare, bareGC, False);
    XSetForeground(bare, bareGC, 0x4080C0);
    XFillRectangle(bare, barePixmap, bareGC, 0, 0, kFrameWidth, kFrameHeight);
    XSync(bare, False);
    return target != 0;
}

void SaverTick() { DrawNextFrame(saverWindow); }
void TwoMonitorTick() { DrawNextFrame(wideWindow); }

void BareCopy()
{
    XCopyArea(bare, barePixmap, target, bareGC, 0, 0, kFrameWidth, kFrameHeight, kPlacedX, kPlacedY);
    XFlush(bare);
}

void SaverSync() { GdiFlush(); }
void BareSync() { XSync(bare, False); }

void AddIoCounters(benchmark::State& state, const IoCounters& before, const IoCounters& after)
{
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["sent_B"] = benchmark::Counter(static_cast<double>(after.wchar - before.wchar), perIteration);
    state.counters["writes"] = benchmark::Counter(static_cast<double>(after.syscw - before.syscw), perIteration);
    state.counters["recv_B"] = benchmark::Counter(static_cast<double>(after.rchar - before.rchar), perIteration);
}

template <void (*Copy)(), void (*Sync)()>
void Run(benchmark::State& state)
{
    Sync();
    int count = 0;
    const IoCounters before = ReadIo();
    for (auto _ : state) {
        Copy();
        if (++count % kSyncEvery == 0) Sync();
    }
    Sync();
    AddIoCounters(state, before, ReadIo());
}

// The window over both monitors shows only while its ticks are measured:
// above the saver's window, it would hide what the other copies draw.
void RunOnTwoMonitors(benchmark::State& state)
{
    ShowWindow(wideWindow, SW_SHOW);
    Run<TwoMonitorTick, SaverSync>(state);
    ShowWindow(wideWindow, SW_HIDE);
}

// Bytes and calls of a batch of copies, without the periodic syncs.
template <void (*Copy)(), void (*Sync)()>
void PrintBytes(const char* name)
{
    Sync();
    std::fflush(stdout);  // nothing else of the process writes during the batch
    const IoCounters before = ReadIo();
    for (int i = 0; i < kByteBatch; ++i) Copy();
    const IoCounters after = ReadIo();
    Sync();
    std::printf("%-12s per copy over %d: %.1f bytes sent in %.2f writes, %.1f bytes read in %.2f reads\n", name,
                kByteBatch, double(after.wchar - before.wchar) / kByteBatch,
                double(after.syscw - before.syscw) / kByteBatch, double(after.rchar - before.rchar) / kByteBatch,
                double(after.syscr - before.syscr) / kByteBatch);
}

std::string MakeConfigFolder()
{
    char folder[] = "/tmp/aokiri-bench-XXXXXX";
    return mkdtemp(folder) ? folder : "";
}

}  // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "x11_tick_bench: needs an X display (bench/run.sh starts an Xvfb)\n");
        return 2;
    }
    setenv("AOKIRI_VIDEO", "x11", 1);
    const std::string config = MakeConfigFolder();
    setenv("AOKIRI_CONFIG_DIR", config.c_str(), 1);
    host.saverInstance = GetModuleHandleA(nullptr);
    if (!OpenSaverWindow() || !OpenBareConnection()) {
        std::fprintf(stderr, "x11_tick_bench: no saver windows, frames, two monitors or second connection\n");
        return 2;
    }

    PrintBytes<SaverTick, SaverSync>("saver tick");
    PrintBytes<BareCopy, BareSync>("bare copy");

    benchmark::RegisterBenchmark("x11_tick_placed_1024x768", Run<SaverTick, SaverSync>);
    benchmark::RegisterBenchmark("x11_bare_copy_480x640", Run<BareCopy, BareSync>);
    benchmark::RegisterBenchmark("x11_tick_two_monitors_1824x768", RunOnTwoMonitors);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RatioReporter reporter({
        {"x11 tick / bare XCopyArea", "x11_tick_placed_1024x768", "x11_bare_copy_480x640", 1.2},
        {"x11 tick on two monitors / on one", "x11_tick_two_monitors_1824x768", "x11_tick_placed_1024x768", 2.1},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    XCloseDisplay(bare);
    WaterfallProc(saverWindow, WM_DESTROY, 0, 0);
    DestroyWindow(wideWindow);
    DestroyWindow(saverWindow);
    if (!config.empty()) std::filesystem::remove_all(config);
    return 0;
}
