/*
 * A fresh IdleKeeper is fed each story's events in order, and the action it returns for each event
 * must match that step. Each story builds its own keeper, so state carries from step to step
 * within one story only.
 */
#include "idle/idle_keeper.h"

#include <gtest/gtest.h>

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

// Actions are compared by name so that a failure prints words instead of numbers; a value outside
// the three cases gives "?".
const char* ActionName(IdleAction action)
{
    switch (action) {
    case IDLE_NOTHING: return "nothing";
    case IDLE_START_SAVER: return "start";
    case IDLE_STOP_SAVER: return "stop";
    }
    return "?";
}

// In the last story, a second lock while the saver has not ended returns stop again, and a lock
// after the saver ended returns nothing.
const Story STORIES[] = {
    {"idle starts the saver, once while it runs",
     {{IDLE_DESK_IDLE, IDLE_START_SAVER}, {IDLE_DESK_IDLE, IDLE_NOTHING}}},
    {"a saver that ended: the next idle period starts it again",
     {{IDLE_DESK_IDLE, IDLE_START_SAVER}, {IDLE_SAVER_ENDED, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_START_SAVER}}},
    {"locking ends the saver; none starts while locked",
     {{IDLE_DESK_IDLE, IDLE_START_SAVER}, {IDLE_LOCKED, IDLE_STOP_SAVER}, {IDLE_SAVER_ENDED, IDLE_NOTHING},
      {IDLE_DESK_IDLE, IDLE_NOTHING}}},
    {"locked with no saver: nothing to stop",
     {{IDLE_LOCKED, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_NOTHING}}},
    {"after unlocking, the next idle period starts it",
     {{IDLE_LOCKED, IDLE_NOTHING}, {IDLE_DESK_IDLE, IDLE_NOTHING}, {IDLE_UNLOCKED, IDLE_NOTHING},
      {IDLE_DESK_IDLE, IDLE_START_SAVER}}},
    {"a lock told twice stops the saver again, which ends once",
     {{IDLE_DESK_IDLE, IDLE_START_SAVER}, {IDLE_LOCKED, IDLE_STOP_SAVER}, {IDLE_LOCKED, IDLE_STOP_SAVER},
      {IDLE_SAVER_ENDED, IDLE_NOTHING}, {IDLE_LOCKED, IDLE_NOTHING}}},
};

TEST(IdleKeeper, FollowsTheStories)
{
    for (const Story& story : STORIES) {
        IdleKeeper keeper;
        for (size_t i = 0; i < story.steps.size(); ++i) {
            // i + 1 counts steps from one, so "step 3" names the third pair of the story.
            EXPECT_STREQ(ActionName(story.steps[i].action), ActionName(keeper.Handle(story.steps[i].event)))
                << story.name << ", step " << i + 1;
        }
    }
}

}  // namespace
