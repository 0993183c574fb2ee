// The window's loop pacing, run against a simulated clock: how many fixed frames and presents a
// loop gets over ten seconds for displays of several rates, sleeps that overshoot, a renderer that
// waits for the display and a loop that never sleeps.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/frame_pacer.h"

using engine::FramePacer;

namespace {

constexpr double kStep = 1.0 / 60.0;

struct LoopCase {
    std::string name;
    int refreshHz;           // 0: the display does not say
    double oversleep;        // added to every sleep (timer slack)
    double workPerPass;      // time a pass costs besides sleeping
    bool sleeps;             // false: a loop that only polls, as the window did
    bool presentWaitsForVsync;
    int minPresents;         // over ten seconds
    int maxPresents;
};

struct LoopCount {
    int steps = 0;
    int presents = 0;
};

LoopCount runTenSeconds(const LoopCase& c) {
    FramePacer pacer(kStep, FramePacer::refreshIntervalFor(c.refreshHz));
    const double refresh = pacer.refreshSeconds();
    LoopCount count;
    double now = 100.0;
    while (now < 110.0) {
        count.steps += pacer.takeDueSteps(now);
        now += c.workPerPass;
        if (pacer.presentDue(now)) {
            if (c.presentWaitsForVsync) now = (std::floor(now / refresh) + 1) * refresh;
            pacer.presented(now);
            ++count.presents;
        }
        if (c.sleeps) {
            now += pacer.secondsUntilDue(now) + c.oversleep;
        } else {
            now += 0.0001;
        }
    }
    return count;
}

}  // namespace

TEST(FramePacerTest, FramesKeepToTheWallAndPresentsToTheDisplayWhateverTheLoop) {
    const LoopCase cases[] = {
        {"sixtyHz", 60, 0, 0.0002, true, false, 598, 601},
        {"displayDoesNotSay", 0, 0, 0.0002, true, false, 598, 601},
        {"fastDisplayGetsNoMoreThanTheFrames", 144, 0, 0.0002, true, false, 598, 601},
        {"fiftyHz", 50, 0, 0.0002, true, false, 490, 501},
        {"thirtyHz", 30, 0, 0.0002, true, false, 295, 301},
        {"sleepsOvershootByAMillisecond", 60, 0.0012, 0.0002, true, false, 590, 601},
        {"slowPasses", 60, 0, 0.012, true, false, 590, 601},
        {"neverSleeping", 60, 0, 0.0002, false, false, 598, 601},
        {"neverSleepingOnAFastDisplay", 240, 0, 0.0002, false, false, 598, 601},
        {"rendererWaitsForTheDisplay", 60, 0, 0.0002, true, true, 590, 601},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LoopCount count = runTenSeconds(c);
        EXPECT_GE(count.steps, 599);
        EXPECT_LE(count.steps, 601);
        EXPECT_GE(count.presents, c.minPresents);
        EXPECT_LE(count.presents, c.maxPresents);
    }
}

TEST(FramePacerTest, AStallDropsTheFramesItMissedAndIsNotFollowedByABurstOfPresents) {
    FramePacer pacer(kStep, FramePacer::refreshIntervalFor(60));
    double now = 5.0;
    EXPECT_EQ(pacer.takeDueSteps(now), 1);
    pacer.presented(now);
    now += 1.0;  // the window was dragged for a second
    EXPECT_EQ(pacer.takeDueSteps(now), 4);
    ASSERT_TRUE(pacer.presentDue(now));
    pacer.presented(now);
    EXPECT_EQ(pacer.takeDueSteps(now), 0);
    EXPECT_FALSE(pacer.presentDue(now));
    EXPECT_NEAR(pacer.secondsUntilDue(now), kStep - 0.001, 1e-9);
    now += 0.010;
    EXPECT_EQ(pacer.takeDueSteps(now), 0);
    EXPECT_FALSE(pacer.presentDue(now));
}

TEST(FramePacerTest, NothingIsPresentedUntilAFrameHasRun) {
    FramePacer pacer(kStep, FramePacer::refreshIntervalFor(60));
    EXPECT_FALSE(pacer.presentDue(1.0));
    EXPECT_EQ(pacer.secondsUntilDue(1.0), 0.0);
    EXPECT_EQ(pacer.takeDueSteps(1.0), 1);
    EXPECT_TRUE(pacer.presentDue(1.0));
    pacer.presented(1.0);
    EXPECT_FALSE(pacer.presentDue(1.5));  // no frame ran since
}
