// Which frames and sound each value of `distance` picks.

#include "views.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Frames(const View& view)
{
    return std::vector<std::string>(view.frameNames, view.frameNames + FRAME_COUNT);
}

struct ViewCase {
    int16_t distance;
    std::vector<std::string> frames;  // empty: no view
    uint16_t sound;
};

TEST(View, FarFor1NearFor0NoneForAnyOtherDistance)
{
    const std::vector<std::string> farFrames = {"BITMAP00", "BITMAP01", "BITMAP02"};
    const std::vector<std::string> nearFrames = {"BITMAP03", "BITMAP04", "BITMAP05"};
    const ViewCase cases[] = {
        {1, farFrames, 148},
        {0, nearFrames, 152},
        {2, {}, 0},
        {-1, {}, 0},
        // 256 and 257 would alias 0 and 1 if the value were cut to a byte.
        {256, {}, 0},
        {257, {}, 0},
        {-256, {}, 0},
        {SHRT_MIN, {}, 0},
        {SHRT_MAX, {}, 0},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        const View* view = FindView(c.distance);
        EXPECT_EQ(view != nullptr, !c.frames.empty());
        if (view == nullptr) continue;
        EXPECT_EQ(Frames(*view), c.frames);
        EXPECT_EQ(view->sound, c.sound);
    }
}

}  // namespace
