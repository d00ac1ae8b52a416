/*
 * Drives the scheduler on virtual time: time moves on only when a test calls Step, directly or
 * through Run, which cuts a span into equal frames. Callbacks count their calls or note the time,
 * and the tests compare these with the delays asked for. Ownership, cancelling and tasks added
 * from within a callback are checked as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace quistel {
namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void Run(double seconds, double dt = 1.0 / 60) {
        // The 1e-9 absorbs the rounding error of the repeated additions, which could otherwise add
        // a frame: 0.95 s at 1/60 is 57 frames.
        for (double t = 0; t < seconds - 1e-9; t += dt) Engine::Get().Step(dt);
    }
    Scheduler& S() { return Engine::Get().GetScheduler(); }
};

TEST_F(SchedulerTest, AfterFiresOnceWhenItsTimeHasCome) {
    int calls = 0;
    S().After(1.0, [&] { ++calls; });
    Run(0.95);
    EXPECT_EQ(calls, 0);
    Run(0.1);
    EXPECT_EQ(calls, 1);
    Run(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, EveryWaitsOnePeriodFirstAndKeepsItsRhythmOnVirtualTime) {
    std::vector<double> times;
    S().Every(60, [&] { times.push_back(Engine::Get().Time()); });
    Run(200, 0.5);
    ASSERT_EQ(times.size(), 3u);
    // Calls are due at 60, 120 and 180, with the next at 240 beyond the 200 s run; the tolerance
    // is one frame of 0.5 s.
    EXPECT_NEAR(times[0], 60, 0.5);
    EXPECT_NEAR(times[2], 180, 0.5);
}

TEST_F(SchedulerTest, ALongFrameRunsEveryMissedPeriod) {
    int calls = 0;
    S().Every(1, [&] { ++calls; });
    Engine::Get().Step(10.5);
    EXPECT_EQ(calls, 10);
}

TEST_F(SchedulerTest, NextFrameWaitsForTheFollowingFrame) {
    int calls = 0;
    S().NextFrame([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Engine::Get().Step(0.016);
    EXPECT_EQ(calls, 1);
    Engine::Get().Step(0.016);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, DestroyingTheOwnerEndsItsRoutines) {
    auto* node = Engine::Get().SceneRoot().AddChild("owner");
    int timed = 0, frames = 0;
    S().Every(1, [&] { ++timed; }, node);
    S().EveryFrame([&](double) { ++frames; }, node);
    Run(2.5);
    node->Destroy();
    // Taken after Destroy with no Step in between, so any later call would show.
    int timedBefore = timed, framesBefore = frames;
    Run(5);
    EXPECT_EQ(timedBefore, 2);
    EXPECT_EQ(timed, timedBefore);
    EXPECT_EQ(frames, framesBefore);
    EXPECT_EQ(S().PendingCount(), 0u);
}

TEST_F(SchedulerTest, CancelStopsATaskAndTasksAddedByCallbacksRunLater) {
    std::vector<std::string> order;
    auto id = S().After(1, [&] { order.push_back("cancelled"); });
    S().After(1, [&] {
        order.push_back("first");
        S().After(0, [&] { order.push_back("added"); });
    });
    // Both tasks are due at the same time, so only the cancelling keeps the first one out.
    S().Cancel(id);
    Run(1.1);
    Run(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "added"}));
}

}  // namespace
}  // namespace quistel
