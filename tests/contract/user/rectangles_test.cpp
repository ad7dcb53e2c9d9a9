// The rectangle calls, the same on Windows (Wine) and on the Linux layer:
// what an intersection or a union of two rectangles is, and when it is
// empty.

#include "support/monitors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RectCase {
    const char* name;
    RECT a;
    RECT b;
    std::vector<LONG> intersection;  // (0, 0, 0, 0) and FALSE when empty
    std::vector<LONG> unionOf;       // (0, 0, 0, 0) and FALSE when empty
};

void PrintTo(const RectCase& c, std::ostream* out) { *out << c.name; }

class Rectangles : public testing::TestWithParam<RectCase> {};

bool IsZero(const std::vector<LONG>& corners) { return corners == std::vector<LONG>{0, 0, 0, 0}; }

TEST_P(Rectangles, IntersectAndUniteAsWindowsDoes)
{
    const RectCase& c = GetParam();
    RECT result;
    EXPECT_EQ(IntersectRect(&result, &c.a, &c.b) != FALSE, !IsZero(c.intersection));
    EXPECT_EQ(Corners(result), c.intersection);
    EXPECT_EQ(UnionRect(&result, &c.a, &c.b) != FALSE, !IsZero(c.unionOf));
    EXPECT_EQ(Corners(result), c.unionOf);
    EXPECT_EQ(EqualRect(&c.a, &c.b) != FALSE, Corners(c.a) == Corners(c.b));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Rectangles,
    testing::Values(RectCase{"overlapping", {0, 0, 100, 50}, {60, 20, 200, 80}, {60, 20, 100, 50}, {0, 0, 200, 80}},
                    RectCase{"theSame", {-10, -5, 10, 5}, {-10, -5, 10, 5}, {-10, -5, 10, 5}, {-10, -5, 10, 5}},
                    // Edges that touch share no pixel.
                    RectCase{"touching", {0, 0, 100, 50}, {100, 0, 200, 50}, {0, 0, 0, 0}, {0, 0, 200, 50}},
                    RectCase{"apart", {0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, {0, 0, 30, 30}},
                    // An empty rectangle adds nothing to a union.
                    RectCase{"oneEmpty", {5, 5, 5, 40}, {10, 10, 20, 20}, {0, 0, 0, 0}, {10, 10, 20, 20}},
                    RectCase{"bothEmpty", {5, 5, 5, 40}, {30, 30, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

TEST(Rectangles, EmptyIsNoWidthOrNoHeight)
{
    for (RECT empty : {RECT{0, 0, 0, 10}, RECT{0, 0, 10, 0}, RECT{10, 0, 5, 10}}) EXPECT_TRUE(IsRectEmpty(&empty));
    const RECT full = {-5, -5, 1, 1};
    EXPECT_FALSE(IsRectEmpty(&full));
}

// The left and top edges are inside, the right and bottom ones outside.
TEST(Rectangles, PointInsideIsHalfOpen)
{
    const RECT rect = {-5, 10, 20, 30};
    for (POINT inside : {POINT{-5, 10}, POINT{19, 29}, POINT{0, 20}}) EXPECT_TRUE(PtInRect(&rect, inside));
    for (POINT outside : {POINT{20, 20}, POINT{0, 30}, POINT{-6, 20}, POINT{0, 9}}) EXPECT_FALSE(PtInRect(&rect, outside));
}

}  // namespace
