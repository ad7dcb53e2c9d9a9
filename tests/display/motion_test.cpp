// The motion step replayed tick by tick, in the order the display runs it.

#include "motion.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Plain coordinate pair that the expectations compare; the operator<< below makes failed
// expectations print as "(x, y)" rather than raw bytes.
struct Position {
    int32_t x;
    int32_t y;
    bool operator==(const Position& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Position& other) const { return !(*this == other); }
};

std::ostream& operator<<(std::ostream& out, const Position& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

// What one replayed tick reports: the frame index WrapFrameIndex returned, whether the frame was
// ready, and the blit plan, which stays value-initialised when the frame was not ready.
struct Tick {
    int16_t frame;
    bool drawn;
    BlitPlan plan;
};

// The display's tick: wrap, reflect, then move and choose only for a frame
// that is ready, then advance.
Tick RunTick(MotionState& state, const WindowRect& rect, int16_t mode, bool frameReady = true)
{
    // The frame is read before ReflectSteps and AdvanceFrameIndex, so it is the wrapped index this
    // tick shows, not the one stored for the next tick.
    Tick tick{WrapFrameIndex(state), frameReady, {}};
    // Reflection runs before the move and judges the position the previous tick left, so a step
    // that carries the image past a bound is taken first and only reversed on the following tick.
    ReflectSteps(state, rect);
    if (frameReady) {
        MoveImage(state, rect, mode);
        tick.plan = ChooseBlit(state, rect, FRAME_WIDTH, FRAME_HEIGHT);
    }
    // Advancing happens even for a frame that is not ready, so skipped ticks still use up an index
    // (see MissingFrame).
    AdvanceFrameIndex(state);
    return tick;
}

// Zero position and frame index 0, with both steps set to the same speed; a negative speed makes
// both steps negative.
MotionState StartState(int16_t speed)
{
    MotionState state{};
    state.xStep = speed;
    state.yStep = speed;
    return state;
}

Position At(const MotionState& state) { return Position{state.xPos, state.yPos}; }

// Positions after ticks 1..count.
std::vector<Position> Replay(const WindowRect& rect, int16_t mode, int16_t speed, int count)
{
    // Each call starts fresh from StartState, so replays with the same arguments give the same
    // positions.
    MotionState state = StartState(speed);
    std::vector<Position> positions;
    for (int i = 0; i < count; ++i) {
        RunTick(state, rect, mode);
        // The position is recorded after the whole tick, so element i holds where tick i + 1 left
        // the image.
        positions.push_back(At(state));
    }
    return positions;
}

// With the 480 x 640 frame the spans are 1024 - 480 = 544 and 768 - 640 = 128, and the centre is
// (512 - 240, 384 - 320) = (272, 64).
const WindowRect kScreen1024{0, 0, 1024, 768};

// Expected positions after the first three ticks of one mode, and the steps left after the second
// tick, when a first reflection has had its chance.
struct ThreeTicks {
    int16_t mode;
    Position tick1, tick2, tick3;
    int16_t xStepAfter2, yStepAfter2;
};

void PrintTo(const ThreeTicks& c, std::ostream* out) { *out << "mode " << c.mode; }

class FirstTicks : public testing::TestWithParam<ThreeTicks> {};

TEST_P(FirstTicks, FollowTheModeFromTheZeroStateAndPlaceTheFrameUnscaled)
{
    const ThreeTicks& c = GetParam();
    MotionState state = StartState(4);
    Position expected[] = {c.tick1, c.tick2, c.tick3};
    for (int i = 0; i < 3; ++i) {
        Tick tick = RunTick(state, kScreen1024, c.mode);
        // From the zero state the shown frames are 0, 1, 2, because WrapFrameIndex only resets an
        // index of three or more.
        EXPECT_EQ(tick.frame, i);
        EXPECT_EQ(At(state), expected[i]) << "tick " << i + 1;
        EXPECT_FALSE(tick.plan.stretch);
        // On a screen at least the frame's size the plan places the frame unscaled exactly at the
        // moved position.
        EXPECT_EQ((Position{tick.plan.destX, tick.plan.destY}), expected[i]);
        EXPECT_EQ(tick.plan.destWidth, 480);
        EXPECT_EQ(tick.plan.destHeight, 640);
        EXPECT_EQ(tick.plan.srcWidth, 480);
        EXPECT_EQ(tick.plan.srcHeight, 640);
        // i == 1 is the second tick, the first where a position that went below zero on tick 1 can
        // flip a step.
        if (i == 1) {
            EXPECT_EQ(state.xStep, c.xStepAfter2);
            EXPECT_EQ(state.yStep, c.yStepAfter2);
        }
    }
}

// Mode 1 traced: tick 1 adds xStep and subtracts yStep to reach (4, -4); tick 2 sees y = -4 < 0,
// flips yStep to -4, and 0 results; tick 3 continues to (12, 4).
INSTANTIATE_TEST_SUITE_P(Screen1024Speed4, FirstTicks,
                         testing::Values(ThreeTicks{0, {272, 64}, {272, 64}, {272, 64}, 4, 4},
                                         ThreeTicks{1, {4, -4}, {8, 0}, {12, 4}, 4, -4},
                                         ThreeTicks{2, {-4, -4}, {0, 0}, {4, 4}, -4, -4},
                                         ThreeTicks{3, {-4, 64}, {0, 64}, {4, 64}, -4, 4},
                                         ThreeTicks{4, {272, -4}, {272, 0}, {272, 4}, 4, -4},
                                         ThreeTicks{5, {4, 0}, {8, 0}, {12, 0}, 4, 4},
                                         ThreeTicks{6, {0, 4}, {0, 8}, {0, 12}, 4, 4}));

TEST(Bounce, StaysWithinOneStepOfTheSpans)
{
    for (int16_t mode : {MOVE_BOUNCE, MOVE_BOUNCE_LEFT}) {
        // Each tuple is speed, expected minimum of both axes, and the expected maxima: one step
        // past the spans 544 and 128, e.g. 544 + 4 = 548 and 128 + 1 = 129.
        for (auto [speed, low, highX, highY] : {std::tuple{4, -4, 548, 132}, std::tuple{1, -1, 545, 129}}) {
            // Extremes start at 0 because every replay starts at (0, 0), so 0 is always within the
            // observed range.
            int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
            for (const Position& p : Replay(kScreen1024, mode, static_cast<int16_t>(speed), 5000)) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
            EXPECT_EQ(minX, low) << "mode " << mode << " speed " << speed;
            EXPECT_EQ(maxX, highX) << "mode " << mode << " speed " << speed;
            EXPECT_EQ(minY, low) << "mode " << mode << " speed " << speed;
            EXPECT_EQ(maxY, highY) << "mode " << mode << " speed " << speed;
        }
    }
}

// One edge walk checked at chosen ticks; the ticks in at must be ascending, since the last one
// sets the replay length.
struct WalkCase {
    const char* name;
    WindowRect rect;
    int16_t mode;
    int16_t speed;
    std::vector<std::pair<int, Position>> at;  // (tick, position after it)
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

class Walk : public testing::TestWithParam<WalkCase> {};

TEST_P(Walk, StandsAtTheGivenTicks)
{
    const WalkCase& c = GetParam();
    std::vector<Position> p = Replay(c.rect, c.mode, c.speed, c.at.back().first);
    // p holds positions after ticks 1..n, hence the tick - 1 index.
    for (auto [tick, position] : c.at) EXPECT_EQ(p[tick - 1], position) << "tick " << tick;
}

// clockwise1024 traced: 135 ticks of 4 along the top reach x = 540; from tick 136 the right side
// descends 4 a tick to y = 124 at tick 166; the bottom runs left until x = 4 at tick 301, and the
// left side climbs to (0, 0) at tick 333.
INSTANTIATE_TEST_SUITE_P(
    EdgeWalk, Walk,
    testing::Values(
        // Three corners are turned within a tick; (0, 0) is held for one.
        WalkCase{"clockwise1024", kScreen1024, MOVE_EDGE_CLOCKWISE, 4,
                 {{135, {540, 0}}, {136, {544, 4}}, {166, {544, 124}}, {167, {540, 128}},
                  {301, {4, 128}}, {302, {0, 124}}, {333, {0, 0}}, {334, {4, 0}}}},
        // The top edge of the walk is the window's top, not 0: the right side
        // turns left at y = 40, and the left side goes down from there.
        WalkCase{"counterClockwiseUnderATopOf40", {0, 40, 1024, 768}, MOVE_EDGE_COUNTERCLOCKWISE, 4,
                 {{32, {4, 128}}, {167, {544, 124}}, {187, {544, 44}}, {188, {540, 40}},
                  {323, {0, 40}}, {324, {0, 44}}}},
        // Both spans 0: the first move leaves the one edge position and the
        // reflection then flips the step in every tick.
        WalkCase{"clockwiseInAWindowOfTheFramesSize", {0, 0, 480, 640}, MOVE_EDGE_CLOCKWISE, 4,
                 {{1, {4, 0}}, {2, {4, 0}}, {50, {4, 0}}}},
        WalkCase{"counterClockwiseInAWindowOfTheFramesSize", {0, 0, 480, 640}, MOVE_EDGE_COUNTERCLOCKWISE, 4,
                 {{1, {0, 4}}, {2, {0, 4}}, {50, {0, 4}}}}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// One move from a given state: each walk test at the ends of its ranges,
// the centre of odd and negative sizes, and the pin of unknown modes.
struct MoveCase {
    const char* name;
    WindowRect rect;
    int16_t mode;
    Position from;
    Position to;
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class OneMove : public testing::TestWithParam<MoveCase> {};

TEST_P(OneMove, GoesWhereTheModesTestsSay)
{
    const MoveCase& c = GetParam();
    // The aggregate order is xPos, yPos, xStep, yStep, frameIndex, as At and the FrameIndex tests
    // rely on.
    MotionState state{c.from.x, c.from.y, 4, 4, 0};
    MoveImage(state, c.rect, c.mode);
    EXPECT_EQ(At(state), c.to);
    // MoveImage is expected to leave both steps untouched; only ReflectSteps changes them.
    EXPECT_EQ(state.xStep, 4);
    EXPECT_EQ(state.yStep, 4);
}

const WindowRect kTop40{0, 40, 1024, 768};

// centreOfAnOddSize: 1025 / 2 = 512 and 769 / 2 = 384 give (272, 64), the same as 1024 x 768; the
// negative case gives -1 / 2 = 0 and so (-240, -320), ignoring left and top.
INSTANTIATE_TEST_SUITE_P(
    Modes, OneMove,
    testing::Values(
        // Centre: half of right and bottom, truncated toward zero.
        MoveCase{"centreOfAnOddSize", {0, 0, 1025, 769}, MOVE_CENTER, {9, 9}, {272, 64}},
        MoveCase{"centreOfOnePixelLessThanTheFrame", {0, 0, 479, 639}, MOVE_CENTER, {9, 9}, {-1, -1}},
        MoveCase{"centreOfANegativeRightAndBottom", {-1025, -769, -1, -1}, MOVE_CENTER, {9, 9}, {-240, -320}},
        // Clockwise on 1024 x 768 (spans 544 and 128).
        MoveCase{"cwRightEdgeNotAboveTheTop", kScreen1024, MOVE_EDGE_CLOCKWISE, {544, -4}, {544, -4}},
        MoveCase{"cwBottomRightCornerTurnsLeft", kScreen1024, MOVE_EDGE_CLOCKWISE, {544, 128}, {540, 128}},
        MoveCase{"cwBottomLeftCornerStepsOffTheEdge", kScreen1024, MOVE_EDGE_CLOCKWISE, {0, 128}, {-4, 128}},
        MoveCase{"cwBottomLeftOfTheLeftEdge", kScreen1024, MOVE_EDGE_CLOCKWISE, {-4, 128}, {-4, 128}},
        MoveCase{"cwBottomRightOfTheRightEdge", kScreen1024, MOVE_EDGE_CLOCKWISE, {548, 128}, {548, 128}},
        MoveCase{"cwLeftEdgeBelowTheBottom", kScreen1024, MOVE_EDGE_CLOCKWISE, {0, 132}, {0, 132}},
        MoveCase{"cwLeftOfTheLeftEdge", kScreen1024, MOVE_EDGE_CLOCKWISE, {-4, 64}, {-4, 64}},
        MoveCase{"cwRightEdgeAtZeroIsTheLeftEdge", {0, 0, 480, 768}, MOVE_EDGE_CLOCKWISE, {0, 4}, {0, 0}},
        MoveCase{"cwOriginOffATopOf40", kTop40, MOVE_EDGE_CLOCKWISE, {0, 0}, {0, 0}},
        MoveCase{"cwTopEdgeAtATopOf40", kTop40, MOVE_EDGE_CLOCKWISE, {0, 40}, {4, 40}},
        // Counter-clockwise on 1024 x 768.
        MoveCase{"ccwBottomLeftCornerGoesOnDown", kScreen1024, MOVE_EDGE_COUNTERCLOCKWISE, {0, 128}, {0, 132}},
        MoveCase{"ccwBottomRightCornerTurnsUp", kScreen1024, MOVE_EDGE_COUNTERCLOCKWISE, {544, 128}, {544, 124}},
        MoveCase{"ccwBottomLeftOfTheLeftEdge", kScreen1024, MOVE_EDGE_COUNTERCLOCKWISE, {-4, 128}, {-4, 128}},
        MoveCase{"ccwTopRightCornerTurnsLeft", kScreen1024, MOVE_EDGE_COUNTERCLOCKWISE, {544, 0}, {540, 0}},
        MoveCase{"ccwRightEdgeBelowTheBottom", kScreen1024, MOVE_EDGE_COUNTERCLOCKWISE, {544, 132}, {544, 132}},
        MoveCase{"ccwTopLeftOfTheLeftEdge", kScreen1024, MOVE_EDGE_COUNTERCLOCKWISE, {-4, 0}, {-4, 0}},
        MoveCase{"ccwTopRightOfTheRightEdge", kScreen1024, MOVE_EDGE_COUNTERCLOCKWISE, {548, 0}, {548, 0}},
        MoveCase{"ccwTopEdgeAtATopOf40", kTop40, MOVE_EDGE_COUNTERCLOCKWISE, {544, 44}, {540, 40}},
        MoveCase{"ccwOriginOnATopOfMinus40", {0, -40, 1024, 768}, MOVE_EDGE_COUNTERCLOCKWISE, {0, -40}, {0, -40}},
        // Any other mode pins the image wherever it stood.
        MoveCase{"unknownModeFromAnywhere", kScreen1024, 7, {100, 50}, {0, 0}},
        MoveCase{"negativeModeFromAnywhere", kScreen1024, -1, {-4, 300}, {0, 0}}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// The number of ticks until the image first stands at (0, 0) again.
int LapLength(const WindowRect& rect, int16_t mode, int16_t speed)
{
    // 5000 ticks is far beyond the longest lap checked here (1341), so -1 means the walk never
    // returns to the origin.
    std::vector<Position> p = Replay(rect, mode, speed, 5000);
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == Position{0, 0}) return static_cast<int>(i) + 1;
    }
    return -1;
}

// Perimeter of spans over the step, less three: 2 * (544 + 128) / 4 - 3 = 333, / 2 gives 669 and /
// 1 gives 1341.
TEST(EdgeWalk, LapLengthIsTwiceTheSpansOverTheStepLessThree)
{
    for (int16_t mode : {MOVE_EDGE_CLOCKWISE, MOVE_EDGE_COUNTERCLOCKWISE}) {
        EXPECT_EQ(LapLength(kScreen1024, mode, 4), 333) << "mode " << mode;
        EXPECT_EQ(LapLength(kScreen1024, mode, 2), 669) << "mode " << mode;
        EXPECT_EQ(LapLength(kScreen1024, mode, 1), 1341) << "mode " << mode;
    }
}

TEST(EdgeWalk, LapRepeatsExactly)
{
    std::vector<Position> p = Replay(kScreen1024, MOVE_EDGE_COUNTERCLOCKWISE, 4, 700);
    // Positions 334..666 must equal 1..333, so a lap leaves no residue in the state that would
    // shift later laps.
    for (int i = 0; i < 333; ++i) EXPECT_EQ(p[i], p[i + 333]) << "tick " << i + 1;
}

TEST(EdgeWalk, StopsForGoodWhenASpanIsNotAMultipleOfTheStep)
{
    // Here the horizontal span is 1366 - 480 = 886, which 4 does not divide: 221 steps reach 884
    // and the next lands on 888, past the span.
    const WindowRect screen1366{0, 0, 1366, 768};
    MotionState state = StartState(4);
    for (int tick = 1; tick <= 400; ++tick) {
        RunTick(state, screen1366, MOVE_EDGE_CLOCKWISE);
        if (tick == 221) {
            EXPECT_EQ(At(state), (Position{884, 0}));
        }
        if (tick >= 222) {
            EXPECT_EQ(At(state), (Position{888, 0})) << "tick " << tick;
        }
        if (tick >= 223) {
            // From tick 223 the image stays at x = 888, beyond the span, and ReflectSteps flips
            // xStep on every tick, so the step alternates: -4 on odd ticks, 4 on even ones.
            EXPECT_EQ(state.xStep, tick % 2 == 1 ? -4 : 4) << "tick " << tick;
        }
    }

    std::vector<Position> ccw = Replay(screen1366, MOVE_EDGE_COUNTERCLOCKWISE, 4, 400);
    // ccw[31] is tick 32, where the walk has gone down the left side to y = 128 and turned right.
    EXPECT_EQ(ccw[31], (Position{4, 128}));
    EXPECT_NE(ccw[251], (Position{888, 128}));
    // The counter-clockwise walk is expected to halt at (888, 128), bottom right, from tick 253
    // on, but not to be there yet at tick 252.
    for (int tick = 253; tick <= 400; ++tick) EXPECT_EQ(ccw[tick - 1], (Position{888, 128})) << "tick " << tick;

    // On 1680 x 1050 the spans are 1200 and 412; the expectations put the counter-clockwise walk
    // at (0, 412) from tick 103 and the clockwise one at (1200, 412) from tick 402, and neither
    // there one tick earlier.
    const WindowRect screen1680{0, 0, 1680, 1050};
    std::vector<Position> ccw1680 = Replay(screen1680, MOVE_EDGE_COUNTERCLOCKWISE, 4, 600);
    std::vector<Position> cw1680 = Replay(screen1680, MOVE_EDGE_CLOCKWISE, 4, 600);
    EXPECT_NE(ccw1680[101], (Position{0, 412}));
    EXPECT_NE(cw1680[400], (Position{1200, 412}));
    for (int tick = 103; tick <= 600; ++tick) EXPECT_EQ(ccw1680[tick - 1], (Position{0, 412})) << "tick " << tick;
    for (int tick = 402; tick <= 600; ++tick) EXPECT_EQ(cw1680[tick - 1], (Position{1200, 412})) << "tick " << tick;
}

TEST(EdgeWalk, SlowerStepsWalkNormallyOn1366)
{
    const WindowRect screen1366{0, 0, 1366, 768};
    for (int16_t mode : {MOVE_EDGE_CLOCKWISE, MOVE_EDGE_COUNTERCLOCKWISE}) {
        // Steps 2 and 1 divide 886, so the usual lap formula holds: 2 * 1014 / 2 - 3 = 1011 ticks,
        // and 2025 at speed 1.
        EXPECT_EQ(LapLength(screen1366, mode, 2), 2 * (886 + 128) / 2 - 3) << "mode " << mode;
        EXPECT_EQ(LapLength(screen1366, mode, 1), 2 * (886 + 128) - 3) << "mode " << mode;
    }
}

// Window and the destination size a stretch is expected to fill: right - left by bottom - top.
struct StretchCase {
    WindowRect rect;
    int32_t width, height;
};

void PrintTo(const StretchCase& c, std::ostream* out)
{
    *out << "(" << c.rect.left << ", " << c.rect.top << ", " << c.rect.right << ", " << c.rect.bottom << ")";
}

class SmallWindow : public testing::TestWithParam<StretchCase> {};

TEST_P(SmallWindow, StretchesTheWholeFrameInEveryModeWhileTheStateMoves)
{
    const StretchCase& c = GetParam();
    // Modes 0 to 7 include the unknown mode 7, so the stretch is expected whatever the motion
    // does.
    for (int16_t mode = 0; mode <= 7; ++mode) {
        MotionState state = StartState(4);
        for (int i = 0; i < 10; ++i) {
            BlitPlan plan = RunTick(state, c.rect, mode).plan;
            EXPECT_TRUE(plan.stretch) << "mode " << mode;
            EXPECT_EQ(plan.destX, 0);
            EXPECT_EQ(plan.destY, 0);
            EXPECT_EQ(plan.destWidth, c.width);
            EXPECT_EQ(plan.destHeight, c.height);
            EXPECT_EQ(plan.srcWidth, 480);
            EXPECT_EQ(plan.srcHeight, 640);
        }
    }
}

// {436, 300, 588, 412}: right 588 is at least 480 but bottom 412 is under 640, so it stretches to
// 588 - 436 = 152 by 412 - 300 = 112; the last case fills 1024 x 768 despite negative corners.
INSTANTIATE_TEST_SUITE_P(Screens, SmallWindow,
                         testing::Values(StretchCase{{0, 0, 800, 600}, 800, 600},
                                         StretchCase{{0, 0, 640, 480}, 640, 480},
                                         StretchCase{{436, 300, 588, 412}, 152, 112},
                                         StretchCase{{0, 0, 479, 768}, 479, 768},
                                         StretchCase{{0, 0, 480, 639}, 480, 639},
                                         StretchCase{{-1025, -769, -1, -1}, 1024, 768}));

TEST(SmallWindow, BounceOn800x600FlipsTheVerticalStepEveryTick)
{
    // The vertical span is 600 - 640 = -40, so y = 0 and y = 4 both lie beyond it: each tick flips
    // yStep, and y alternates 4, 0 while x walks right.
    std::vector<Position> p = Replay({0, 0, 800, 600}, MOVE_BOUNCE, 4, 4);
    EXPECT_EQ(p, (std::vector<Position>{{4, 4}, {8, 0}, {12, 4}, {16, 0}}));
}

TEST(Preview, AwayFromTheOriginPlacesTheFrameAtTheScreenFormula)
{
    MotionState state = StartState(4);
    // No stretch because right 652 >= 480 and bottom 812 >= 640; the centre is 652 / 2 - 240 = 86
    // and 812 / 2 - 320 = 86, whatever left and top are.
    BlitPlan plan = RunTick(state, {500, 700, 652, 812}, MOVE_CENTER).plan;
    EXPECT_FALSE(plan.stretch);
    EXPECT_EQ(plan.destX, 86);
    EXPECT_EQ(plan.destY, 86);
    EXPECT_EQ(plan.destWidth, 480);
    EXPECT_EQ(plan.destHeight, 640);
}

TEST(UnknownMode, PinsTheImageToTheOrigin)
{
    // 7, -1 and 100 lie outside the listed modes; each is expected to put the image at (0, 0) on
    // every tick.
    for (int16_t mode : {7, -1, 100}) {
        MotionState state = StartState(4);
        for (int i = 0; i < 5; ++i) {
            BlitPlan plan = RunTick(state, kScreen1024, mode).plan;
            EXPECT_EQ(At(state), (Position{0, 0})) << "mode " << mode;
            EXPECT_FALSE(plan.stretch);
            EXPECT_EQ(plan.destX, 0);
            EXPECT_EQ(plan.destY, 0);
        }
    }
}

TEST(MissingFrame, SkipsTheMoveButStillReflectsAndAdvances)
{
    MotionState state = StartState(4);
    struct Expected {
        bool drawn;
        Position at;
    } expected[] = {{true, {4, -4}}, {false, {4, -4}}, {true, {8, -8}}, {true, {12, -4}},
                    {false, {12, -4}}, {true, {16, 0}}, {true, {20, 4}}};
    int16_t frames[7];
    for (int i = 0; i < 7; ++i) {
        // The stored index is read before RunTick wraps it; a stored 3 gives 3 % 3 = 0, the same
        // as the 0 it wraps to, so every second of three frames is skipped.
        bool ready = state.frameIndex % 3 != 1;
        Tick tick = RunTick(state, kScreen1024, MOVE_BOUNCE, ready);
        frames[i] = tick.frame;
        EXPECT_EQ(tick.drawn, expected[i].drawn) << "tick " << i + 1;
        EXPECT_EQ(At(state), expected[i].at) << "tick " << i + 1;
    }
    EXPECT_EQ(std::vector<int16_t>(frames, frames + 7), (std::vector<int16_t>{0, 1, 2, 0, 1, 2, 0}));
}

TEST(Speed, ZeroHoldsTheMovingAxes)
{
    struct {
        int16_t mode;
        Position at;
    } cases[] = {{0, {272, 64}}, {1, {0, 0}}, {2, {0, 0}}, {3, {0, 64}},
                 {4, {272, 0}},  {5, {0, 0}}, {6, {0, 0}}};
    for (auto c : cases) {
        for (const Position& p : Replay(kScreen1024, c.mode, 0, 20)) EXPECT_EQ(p, c.at) << "mode " << c.mode;
    }
}

TEST(Speed, NegativeRunsBackwards)
{
    // With steps of -4, MOVE_BOUNCE first reaches (-4, 4); tick 2 finds x < 0, flips xStep to 4
    // and returns x to 0, while y keeps rising.
    std::vector<Position> bounce = Replay(kScreen1024, MOVE_BOUNCE, -4, 3);
    EXPECT_EQ(bounce, (std::vector<Position>{{-4, 4}, {0, 8}, {4, 12}}));
    std::vector<Position> bounceLeft = Replay(kScreen1024, MOVE_BOUNCE_LEFT, -4, 3);
    EXPECT_EQ(bounceLeft, (std::vector<Position>{{4, 4}, {8, 8}, {12, 12}}));

    // Clockwise from a step of -4 reaches x = -4, then flips xStep every tick while the position
    // holds at (-4, 0).
    MotionState state = StartState(-4);
    for (int tick = 1; tick <= 6; ++tick) {
        RunTick(state, kScreen1024, MOVE_EDGE_CLOCKWISE);
        EXPECT_EQ(At(state), (Position{-4, 0})) << "tick " << tick;
        EXPECT_EQ(state.xStep, tick % 2 == 1 ? -4 : 4) << "tick " << tick;
    }
    for (const Position& p : Replay(kScreen1024, MOVE_EDGE_COUNTERCLOCKWISE, -4, 6)) EXPECT_EQ(p, (Position{0, -4}));
}

TEST(Reflection, NegatesIn16BitsSoTheMostNegativeStepStays)
{
    // -(-32768) does not fit in 16 bits, and the expectation is that the step stays -32768 rather
    // than becoming positive.
    MotionState state{-1, -1, -32768, -32768, 0};
    ReflectSteps(state, kScreen1024);
    EXPECT_EQ(state.xStep, -32768);
    EXPECT_EQ(state.yStep, -32768);
}

// The test looks at the position the previous tick left; its bounds are 0
// and the spans, whatever the window's left and top.
struct ReflectCase {
    const char* name;
    WindowRect rect;
    Position at;
    bool flipX, flipY;
};

void PrintTo(const ReflectCase& c, std::ostream* out) { *out << c.name; }

class Reflection : public testing::TestWithParam<ReflectCase> {};

TEST_P(Reflection, FlipsAStepOnlyBeyondZeroOrTheSpan)
{
    const ReflectCase& c = GetParam();
    // xStep 4 and yStep -4 differ in sign, so a flip on each axis can be seen separately.
    MotionState state{c.at.x, c.at.y, 4, -4, 0};
    ReflectSteps(state, c.rect);
    EXPECT_EQ(state.xStep, c.flipX ? -4 : 4);
    EXPECT_EQ(state.yStep, c.flipY ? 4 : -4);
    EXPECT_EQ(At(state), c.at);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, Reflection,
    testing::Values(ReflectCase{"atZero", kScreen1024, {0, 0}, false, false},
                    ReflectCase{"atTheSpans", kScreen1024, {544, 128}, false, false},
                    ReflectCase{"onePastTheSpans", kScreen1024, {545, 129}, true, true},
                    ReflectCase{"oneBelowZero", kScreen1024, {-1, -1}, true, true},
                    ReflectCase{"betweenZeroAndLeftTop", {100, 50, 1124, 818}, {50, 20}, false, false},
                    ReflectCase{"atSpansOfRightAndBottom", {100, 50, 1124, 818}, {644, 178}, false, false},
                    ReflectCase{"pastSpansOfRightAndBottom", {100, 50, 1124, 818}, {645, 179}, true, true}),
    [](const testing::TestParamInfo<ReflectCase>& info) { return std::string(info.param.name); });

TEST(FrameIndex, CyclesThroughThreeFramesAndStoresOneAhead)
{
    MotionState state = StartState(2);
    // shown is what WrapFrameIndex returned; stored is the index after AdvanceFrameIndex, always
    // one ahead and reaching 3 before the next wrap.
    int16_t stored[4], shown[4];
    for (int i = 0; i < 4; ++i) {
        shown[i] = RunTick(state, kScreen1024, MOVE_CENTER).frame;
        stored[i] = state.frameIndex;
    }
    EXPECT_EQ(std::vector<int16_t>(shown, shown + 4), (std::vector<int16_t>{0, 1, 2, 0}));
    EXPECT_EQ(std::vector<int16_t>(stored, stored + 4), (std::vector<int16_t>{1, 2, 3, 1}));
}

TEST(FrameIndex, AnyIndexOfThreeOrMoreWrapsToZeroButNegativesDoNot)
{
    // 3, 4 and 32767 all wrap to 0, so the reset is on any value of three or more, not only on 3.
    for (int16_t index : {3, 4, 32767}) {
        MotionState state{0, 0, 0, 0, index};
        EXPECT_EQ(WrapFrameIndex(state), 0) << index;
    }
    MotionState last{0, 0, 0, 0, 32767};
    // 32767 + 1 wraps to -32768 in 16 bits, and WrapFrameIndex is expected to leave that negative
    // index as it is.
    AdvanceFrameIndex(last);
    EXPECT_EQ(last.frameIndex, -32768);
    EXPECT_EQ(WrapFrameIndex(last), -32768);
}

// The decision compares right and bottom with the frame's reported size; a
// stretch always takes the whole 480 x 640 frame.
struct BlitCase {
    const char* name;
    WindowRect rect;
    int32_t frameWidth, frameHeight;
    Position at;
    BlitPlan plan;
};

void PrintTo(const BlitCase& c, std::ostream* out) { *out << c.name; }

// Packs every plan field into a tuple, so one EXPECT_EQ compares whole plans and prints all fields
// on failure.
auto Fields(const BlitPlan& p)
{
    return std::tuple{p.stretch, p.destX, p.destY, p.destWidth, p.destHeight, p.srcWidth, p.srcHeight};
}

class DrawDecision : public testing::TestWithParam<BlitCase> {};

TEST_P(DrawDecision, PlacesOrStretches)
{
    const BlitCase& c = GetParam();
    MotionState state{c.at.x, c.at.y, 4, 4, 0};
    EXPECT_EQ(Fields(ChooseBlit(state, c.rect, c.frameWidth, c.frameHeight)), Fields(c.plan));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DrawDecision,
    testing::Values(
        BlitCase{"exactlyTheFrame", {0, 0, 480, 640}, 480, 640, {0, 0}, {false, 0, 0, 480, 640, 480, 640}},
        BlitCase{"onePixelMore", {0, 0, 481, 641}, 480, 640, {1, 1}, {false, 1, 1, 480, 640, 480, 640}},
        BlitCase{"onePixelNarrower", {0, 0, 479, 640}, 480, 640, {0, 0}, {true, 0, 0, 479, 640, 480, 640}},
        BlitCase{"onePixelShorter", {0, 0, 480, 639}, 480, 640, {0, 0}, {true, 0, 0, 480, 639, 480, 640}},
        BlitCase{"smallerReportedFrame", kScreen1024, 300, 200, {10, 20}, {false, 10, 20, 300, 200, 300, 200}},
        BlitCase{"reportedFrameTallerThanBottom", kScreen1024, 480, 800, {10, 20}, {true, 0, 0, 1024, 768, 480, 640}},
        BlitCase{"reportedFrameWiderThanRight", {0, 0, 500, 768}, 520, 640, {10, 20}, {true, 0, 0, 500, 768, 480, 640}}),
    [](const testing::TestParamInfo<BlitCase>& info) { return std::string(info.param.name); });

}  // namespace
