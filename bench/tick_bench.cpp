// One tick of the display procedure on the headless backend, against a
// memcpy of as many pixels in the same run.
//
// The headless screen's size is read once, when the backend starts, so one
// process cannot have three screens. It does not need them: the plan a tick
// follows depends on its window, not on the screen (ChooseBlit looks at the
// window's rectangle). So the screen is 1024 x 768 and each case has a
// window of its own at (0, 0) of the size in question: the whole screen,
// where the frame is placed at the centre (a 480 x 640 copy); 800 x 600,
// which the frame is stretched to; 152 x 112, the preview's size. The
// monitors can change in a run (as when one is plugged in): the tick on two
// monitors has a window over both, and a frame placed on each.

#include "plain_window_class.h"
#include "ratio_reporter.h"

#include "startup.h"
#include "waterfall_proc.h"
#include "winsys/headless.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr char kClassName[] = "TickBenchWindow";

// A window of the benchmark's own, created as the saver's procedure sees
// it: WM_CREATE loads the frames, the timer is never dispatched.
class SaverWindow {
public:
    SaverWindow(int width, int height)
    {
        window_ = CreateWindowExA(0, kClassName, "tick bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                  nullptr, host.saverInstance, nullptr);
        if (window_) WaterfallProc(window_, WM_CREATE, 0, 0);
    }

    ~SaverWindow()
    {
        if (!window_) return;
        WaterfallProc(window_, WM_DESTROY, 0, 0);
        DestroyWindow(window_);
    }

    HWND Handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

void Tick(benchmark::State& state, int width, int height)
{
    SaverWindow window(width, height);
    if (!window.Handle() || !waterfall.frames[0]) {
        state.SkipWithError("no window or no frames");
        return;
    }
    for (auto _ : state) DrawNextFrame(window.Handle());
    // What the last tick drew, so that nothing is left out as unused.
    benchmark::DoNotOptimize(HeadlessScreenPixel(width / 2, height / 2));
    state.SetItemsProcessed(state.iterations());
}

void TickOnMonitors(benchmark::State& state, const char* monitors, int width, int height)
{
    HeadlessChangeMonitors(monitors);
    Tick(state, width, height);
    HeadlessChangeMonitors("1024x768");
}

void Copy(benchmark::State& state, int width, int height)
{
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint32_t> from(count, 0x123456), to(count, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), count * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(to.data());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * sizeof(uint32_t)));
}

// What the placed tick's copy is in memory, without the layer: 640 rows of
// 480 pixels into a 1024-pixel-wide screen at the centre, from three
// frames in turn (the cache holds fewer of them than a flat copy's two).
void CopyRows(benchmark::State& state)
{
    constexpr int kScreenWidth = 1024, kScreenHeight = 768, kWidth = 480, kHeight = 640;
    std::vector<uint32_t> screen(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    std::vector<uint32_t> frame[3];
    for (auto& pixels : frame) pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0x123456);
    unsigned next = 0;
    for (auto _ : state) {
        const uint32_t* from = frame[next++ % 3].data();
        uint32_t* to = &screen[static_cast<size_t>(64) * kScreenWidth + 272];
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(to + static_cast<size_t>(y) * kScreenWidth, from + static_cast<size_t>(y) * kWidth,
                        kWidth * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}

// Settings are the defaults: a folder of the run's own, without a file.
std::string MakeConfigFolder()
{
    char folder[] = "/tmp/aokiri-bench-XXXXXX";
    return mkdtemp(folder) ? folder : "";
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("AOKIRI_VIDEO", "headless", 1);
    setenv("AOKIRI_SCREEN", "1024x768", 1);
    setenv("AOKIRI_TICKS", "0", 1);  // the virtual clock
    const std::string config = MakeConfigFolder();
    setenv("AOKIRI_CONFIG_DIR", config.c_str(), 1);
    host.saverInstance = GetModuleHandleA(nullptr);
    RegisterPlainWindowClass(kClassName);

    benchmark::RegisterBenchmark("tick_placed_1024x768", Tick, 1024, 768);
    benchmark::RegisterBenchmark("memcpy_480x640", Copy, 480, 640);
    benchmark::RegisterBenchmark("memcpy_rows_480x640_of_3_into_1024x768", CopyRows);
    benchmark::RegisterBenchmark("tick_placed_two_monitors_1824x768", TickOnMonitors, "1024x768,800x768+1024+0", 1824,
                                 768);
    benchmark::RegisterBenchmark("tick_stretch_800x600", Tick, 800, 600);
    benchmark::RegisterBenchmark("memcpy_800x600", Copy, 800, 600);
    benchmark::RegisterBenchmark("tick_stretch_152x112", Tick, 152, 112);
    benchmark::RegisterBenchmark("memcpy_152x112", Copy, 152, 112);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RatioReporter reporter({
        {"placed 1024x768 / memcpy 480x640", "tick_placed_1024x768", "memcpy_480x640", 1.5},
        {"placed 1024x768 / its rows alone", "tick_placed_1024x768", "memcpy_rows_480x640_of_3_into_1024x768", 0},
        {"placed on two monitors / on one", "tick_placed_two_monitors_1824x768", "tick_placed_1024x768", 2.1},
        {"stretch 800x600 / memcpy 800x600", "tick_stretch_800x600", "memcpy_800x600", 0},
        {"stretch 152x112 / memcpy 152x112", "tick_stretch_152x112", "memcpy_152x112", 0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!config.empty()) std::filesystem::remove_all(config);
    return 0;
}
