// Whether a screenshot of a moving frame is what the saver's ticks leave:
// each tick places the next of three frames at the next place of its walk
// and erases nothing, so the strip a move uncovers keeps the pixels the
// frame had there, until a later frame covers it. The places are worked out
// here from the motion rules, not taken from the saver's code.
//   aokiri_trail_check WIDTH HEIGHT SPEED MODE MOST_TICKS SHOT FRAME0 FRAME1 FRAME2
// MODE 1 (diagonal bounce) or 5 (clockwise along the edges), on a screen of
// WIDTH x HEIGHT at least one frame large; the images binary PPMs (P6, 255).
// Looks for the tick n <= MOST_TICKS whose frame stands at its place in the
// shot, then compares the whole shot with ticks 1 to n laid over black.
// Prints "tick N at (X, Y)" and exits 0 when they agree pixel for pixel;
// otherwise says how they differ and exits 1 (2: bad arguments or files).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int FRAME_WIDTH = 480, FRAME_HEIGHT = 640;

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    unsigned char* At(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

bool ReadPpm(const char* path, Image& image)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    int maximum = 0;
    const bool header = std::fscanf(file, "P6 %d %d %d", &image.width, &image.height, &maximum) == 3 &&
                        maximum == 255 && std::fgetc(file) != EOF && image.width > 0 && image.height > 0;
    if (header) {
        image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
        const bool whole = std::fread(image.rgb.data(), 1, image.rgb.size(), file) == image.rgb.size();
        std::fclose(file);
        return whole;
    }
    std::fclose(file);
    return false;
}

struct Place {
    int x, y;
};

// The places of ticks 1 to `ticks`, from (0, 0) with both steps `speed`:
// the reflection before each move, then the move of the mode.
std::vector<Place> Walk(int width, int height, int speed, int mode, int ticks)
{
    const int spanX = width - FRAME_WIDTH, spanY = height - FRAME_HEIGHT;
    int x = 0, y = 0, stepX = speed, stepY = speed;
    std::vector<Place> places;
    for (int tick = 1; tick <= ticks; ++tick) {
        if (x < 0 || x > spanX) stepX = -stepX;
        if (y < 0 || y > spanY) stepY = -stepY;
        if (mode == 1) {
            x += stepX;
            y -= stepY;
        } else {  // 5: the four edges in turn, a corner turned within the tick
            if (x >= 0 && x <= spanX && y == 0) x += stepX;
            if (x == spanX && x != 0 && y >= 0 && y < spanY) y += stepY;
            if (x >= 0 && x <= spanX && y == spanY) x -= stepX;
            if (x == 0 && y > 0 && y <= spanY) y -= stepY;
        }
        places.push_back(Place{x, y});
    }
    return places;
}

// Visits each screen pixel of the frame placed at `at`, clipped to the screen.
template <typename Visit>
void ForFramePixels(const Image& screen, Place at, Visit visit)
{
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        const int y = at.y + row;
        if (y < 0 || y >= screen.height) continue;
        const int first = std::max(0, -at.x), last = std::min(FRAME_WIDTH, screen.width - at.x);
        for (int column = first; column < last; ++column) visit(at.x + column, y, column, row);
    }
}

bool FrameStandsAt(const Image& shot, const Image& frame, Place at)
{
    bool same = true;
    ForFramePixels(shot, at, [&](int x, int y, int column, int row) {
        same = same && std::memcmp(shot.At(x, y), frame.At(column, row), 3) == 0;
    });
    return same;
}

// The screen after ticks 1 to n, and for each pixel the tick that last drew
// it (0: none, black).
struct Trail {
    Image screen;
    std::vector<int> drawnBy;
};

Trail LayTrail(const Image& shot, const std::vector<Place>& places, int n, const Image* frames)
{
    Trail trail;
    trail.screen.width = shot.width;
    trail.screen.height = shot.height;
    trail.screen.rgb.assign(shot.rgb.size(), 0);
    trail.drawnBy.assign(static_cast<size_t>(shot.width) * shot.height, 0);
    for (int tick = 1; tick <= n; ++tick) {
        const Image& frame = frames[(tick - 1) % 3];
        ForFramePixels(shot, places[tick - 1], [&](int x, int y, int column, int row) {
            std::memcpy(trail.screen.At(x, y), frame.At(column, row), 3);
            trail.drawnBy[static_cast<size_t>(y) * shot.width + x] = tick;
        });
    }
    return trail;
}

}  // namespace

int main(int argumentCount, char** arguments)
{
    if (argumentCount != 10) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT SPEED MODE MOST_TICKS SHOT FRAME0 FRAME1 FRAME2\n", arguments[0]);
        return 2;
    }
    const int width = std::atoi(arguments[1]), height = std::atoi(arguments[2]);
    const int speed = std::atoi(arguments[3]), mode = std::atoi(arguments[4]), most = std::atoi(arguments[5]);
    Image shot, frames[3];
    if (!ReadPpm(arguments[6], shot)) {
        std::fprintf(stderr, "cannot read the shot %s as a PPM\n", arguments[6]);
        return 2;
    }
    for (int f = 0; f < 3; ++f)
        if (!ReadPpm(arguments[7 + f], frames[f]) || frames[f].width != FRAME_WIDTH || frames[f].height != FRAME_HEIGHT) {
            std::fprintf(stderr, "cannot read the frame %s as a %dx%d PPM\n", arguments[7 + f], FRAME_WIDTH, FRAME_HEIGHT);
            return 2;
        }
    if (shot.width != width || shot.height != height || width < FRAME_WIDTH || height < FRAME_HEIGHT || speed <= 0 ||
        (mode != 1 && mode != 5) || most < 1) {
        std::fprintf(stderr, "a %dx%d shot; wanted %dx%d, at least the frame's size, speed > 0, mode 1 or 5\n",
                     shot.width, shot.height, width, height);
        return 2;
    }
    const std::vector<Place> places = Walk(width, height, speed, mode, most);
    int best = 0;
    size_t bestDiffering = 0;
    std::vector<int> bestTicks;
    for (int n = 1; n <= most; ++n) {
        if (!FrameStandsAt(shot, frames[(n - 1) % 3], places[n - 1])) continue;
        const Trail trail = LayTrail(shot, places, n, frames);
        size_t differing = 0;
        std::vector<int> ticks;  // those whose strips differ, a few
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (std::memcmp(shot.At(x, y), trail.screen.At(x, y), 3) == 0) continue;
                ++differing;
                const int tick = trail.drawnBy[static_cast<size_t>(y) * width + x];
                bool listed = false;
                for (int each : ticks) listed = listed || each == tick;
                if (!listed && ticks.size() < 8) ticks.push_back(tick);
            }
        if (differing == 0) {
            std::printf("tick %d at (%d, %d)\n", n, places[n - 1].x, places[n - 1].y);
            return 0;
        }
        if (best == 0 || differing < bestDiffering) {
            best = n;
            bestDiffering = differing;
            bestTicks = ticks;
        }
    }
    if (best == 0) {
        std::printf("no frame at the place of its tick, for ticks 1 to %d\n", most);
        return 1;
    }
    std::string where;
    for (int tick : bestTicks)
        where += tick == 0 ? std::string(" none (black)") : " " + std::to_string(tick);
    std::printf("tick %d's frame at (%d, %d), but %zu pixels differ from ticks 1 to %d laid over black; "
                "they lie where these ticks drew last:%s\n",
                best, places[best - 1].x, places[best - 1].y, bestDiffering, best, where.c_str());
    return 1;
}
