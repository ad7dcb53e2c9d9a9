#include "idle/idle_keeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
    IdleEvent event;
    IdleAction action;
};

struct Story {
    const char* name;
    std::vector<Step> steps;
};

const char* ActionName(IdleAction action)
{
    switch (action) {
    case IDLE_NOTHING: return "nothing";
    case IDLE_START_SAVER: return "start";
    case IDLE_STOP_SAVER: return "stop";
    case IDLE_WAIT_DELAY: return "wait";
    case IDLE_CANCEL_DELAY: return "cancel";
    }
    return "?";
}

const Story kStories[] = {
    {"idle starts the saver, once",
     {{IDLE_DESK_IDLE, IDLE_START_SAVER}, {IDLE_DESK_IDLE, IDLE_NOTHING}}},
    {"input ends it; the next idle period starts it again",
     {{IDLE_DESK_IDLE, IDLE_START_SAVER}, {IDLE_DESK_IN_USE, IDLE_NOTHING}, {IDLE_SAVER_ENDED, IDLE_NOTHING},
      {IDLE_DESK_IDLE, IDLE_START_SAVER}}},
    {"a saver that ended while the desk stayed idle waits for use and idle",
     {{IDLE_DESK_IDLE, IDLE_START_SAVER}, {IDLE_SAVER_ENDED, IDLE_NOTHING}, {IDLE_DELAY_PASSED, IDLE_NOTHING},
      {IDLE_DESK_IN_USE, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_START_SAVER}}},
    {"locking ends the saver; none starts while locked",
     {{IDLE_DESK_IDLE, IDLE_START_SAVER}, {IDLE_LOCKED, IDLE_STOP_SAVER}, {IDLE_SAVER_ENDED, IDLE_NOTHING},
      {IDLE_DESK_IN_USE, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_NOTHING}}},
    {"after unlocking, the next idle period starts it",
     {{IDLE_LOCKED, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_NOTHING}, {IDLE_UNLOCKED, IDLE_NOTHING},
      {IDLE_DESK_IDLE, IDLE_START_SAVER}}},
    {"unlocking took input: a hold let go then waits for the next idle period",
     {{IDLE_LOCKED, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_NOTHING}, {IDLE_UNLOCKED, IDLE_NOTHING},
      {IDLE_HELD_AWAKE, IDLE_NOTHING}, {IDLE_LET_GO, IDLE_NOTHING}}},
    {"held awake, idle starts nothing",
     {{IDLE_HELD_AWAKE, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_NOTHING}}},
    {"let go while idle: a whole delay more, then the saver",
     {{IDLE_HELD_AWAKE, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_NOTHING}, {IDLE_LET_GO, IDLE_WAIT_DELAY},
      {IDLE_DELAY_PASSED, IDLE_START_SAVER}}},
    {"let go while in use: the next idle period starts it",
     {{IDLE_HELD_AWAKE, IDLE_NOTHING}, {IDLE_LET_GO, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_START_SAVER}}},
    {"input during the delay after a hold cancels it",
     {{IDLE_HELD_AWAKE, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_NOTHING}, {IDLE_LET_GO, IDLE_WAIT_DELAY},
      {IDLE_DESK_IN_USE, IDLE_CANCEL_DELAY}, {IDLE_DELAY_PASSED, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_START_SAVER}}},
    {"held again during the delay: cancelled, nothing starts",
     {{IDLE_HELD_AWAKE, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_NOTHING}, {IDLE_LET_GO, IDLE_WAIT_DELAY},
      {IDLE_HELD_AWAKE, IDLE_CANCEL_DELAY}, {IDLE_DELAY_PASSED, IDLE_NOTHING}}},
    {"locked during the delay: cancelled, nothing starts",
     {{IDLE_HELD_AWAKE, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_NOTHING}, {IDLE_LET_GO, IDLE_WAIT_DELAY},
      {IDLE_LOCKED, IDLE_CANCEL_DELAY}, {IDLE_DELAY_PASSED, IDLE_NOTHING}}},
    {"let go while locked waits for unlock and idle",
     {{IDLE_HELD_AWAKE, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_NOTHING}, {IDLE_LOCKED, IDLE_NOTHING},
      {IDLE_LET_GO, IDLE_NOTHING}, {IDLE_UNLOCKED, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_START_SAVER}}},
    {"a hold taken while the saver runs leaves it running",
     {{IDLE_DESK_IDLE, IDLE_START_SAVER}, {IDLE_HELD_AWAKE, IDLE_NOTHING}, {IDLE_LET_GO, IDLE_NOTHING}}},
};

TEST(IdleKeeper, FollowsTheStories)
{
    for (const Story& story : kStories) {
        IdleKeeper keeper;
        for (size_t i = 0; i < story.steps.size(); ++i) {
            EXPECT_STREQ(ActionName(story.steps[i].action), ActionName(keeper.Handle(story.steps[i].event)))
                << story.name << ", step " << i + 1;
        }
    }
}

}  // namespace
