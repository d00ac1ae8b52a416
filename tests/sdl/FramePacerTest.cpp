#include <gtest/gtest.h>

#include <vector>

#include "engine/sdl/FramePacer.h"

namespace quistel {
namespace {

constexpr double kPeriod = 1.0 / 60;

// Plays frames that take the given seconds each, sleeping as told; the times frames end at.
std::vector<double> FrameEnds(FramePacer& pacer, const std::vector<double>& work,
                              double start = 0) {
    std::vector<double> ends;
    double now = start;
    for (const double w : work) {
        now += w;
        const double delay = pacer.Delay(now);
        EXPECT_GE(delay, 0);
        EXPECT_LE(delay, kPeriod + 1e-12);
        now += delay;
        ends.push_back(now);
    }
    return ends;
}

TEST(FramePacerTest, QuickFramesSleepToEachDeadlineWithoutDrifting) {
    FramePacer pacer(kPeriod);
    // Frames of 2 ms, 0.1 ms and 9 ms all end on the same beat.
    std::vector<double> work;
    for (int i = 0; i < 600; ++i)
        work.push_back(i % 3 == 0 ? 0.002 : (i % 3 == 1 ? 0.0001 : 0.009));
    const auto ends = FrameEnds(pacer, work, 5.0);
    for (std::size_t i = 1; i < ends.size(); ++i) EXPECT_NEAR(ends[i] - ends[i - 1], kPeriod, 1e-9);
    // Ten seconds of frames take ten seconds.
    EXPECT_NEAR(ends.back() - ends.front(), 599 * kPeriod, 1e-6);
}

TEST(FramePacerTest, ASlowFrameIsMadeUpByTheNextAndAStallStartsAfresh) {
    FramePacer pacer(kPeriod);
    // A frame of 25 ms: the next one follows at once and the beat is kept.
    auto ends = FrameEnds(pacer, {0.001, 0.025, 0.001, 0.001}, 0);
    EXPECT_NEAR(ends[1], 0.001 + kPeriod + 0.025, 1e-9);
    EXPECT_NEAR(ends[2], 3 * kPeriod + 0.001, 1e-9);
    EXPECT_NEAR(ends[3], 4 * kPeriod + 0.001, 1e-9);
    // A stall of half a second is not followed by a burst of frames with no sleep between.
    pacer.Restart();
    ends = FrameEnds(pacer, {0.001, 0.5, 0.001, 0.001}, 10);
    EXPECT_NEAR(ends[2] - ends[1], kPeriod, 1e-9);
    EXPECT_NEAR(ends[3] - ends[2], kPeriod, 1e-9);
}

TEST(FramePacerTest, PresentingThatWaitsForTheScreenLeavesNothingToSleep) {
    FramePacer pacer(kPeriod);
    double now = 0;
    now += pacer.Delay(now);
    double slept = 0;
    for (int i = 0; i < 120; ++i) {
        // Every present returns on the screen's next beat.
        now += kPeriod;
        slept += pacer.Delay(now);
    }
    EXPECT_LT(slept, 1e-6);
}

}  // namespace
}  // namespace quistel
