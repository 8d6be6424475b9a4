/*
 * Steps a scheduler by hand in fixed sixtieths of a second and records the frames on which
 * callbacks run. Timers and per-frame updates are registered against a target address, which is
 * also the handle for resuming and unscheduling. Callbacks read the loop's frame counter by
 * reference, so they log the frame being updated.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scheduler.h"

namespace {

constexpr float kStep = 1.0f / 60;

TEST(Scheduler, IntervalFiresOnTheFrameItIsDue) {
    auto* s = new hx::Scheduler();
    int key = 0;
    std::vector<int> frames;
    int frame = 0;
    // 0.2 s at 60 steps a second is 12 frames, hence 12, 24 and 36.
    s->schedule([&](float) { frames.push_back(frame); }, &key, 0.2f, false, "t");
    for (frame = 1; frame <= 36; ++frame) s->update(kStep);
    EXPECT_EQ(frames, (std::vector<int>{12, 24, 36}));
    s->release();
}

TEST(Scheduler, RepeatDelayAndOrder) {
    auto* s = new hx::Scheduler();
    int a = 0, b = 0;
    std::vector<std::string> log;
    int frame = 0;
    s->schedule([&](float) { log.push_back("once@" + std::to_string(frame)); }, &a, 0, 0, 0.5f, false, "once");
    // A repeat of 2 means two firings after the first: frames 6, 12 and 18.
    s->schedule([&](float) { log.push_back("rep@" + std::to_string(frame)); }, &b, 0.1f, 2, 0, false, "rep");
    s->scheduleUpdate(
        [&](float) {
            if (frame == 1) log.push_back("late");
        },
        &a, 5, false);
    // Registered second but runs first, as lower priorities go earlier.
    s->scheduleUpdate(
        [&](float) {
            if (frame == 1) log.push_back("early");
        },
        &b, -5, false);
    for (frame = 1; frame <= 40; ++frame) s->update(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late", "rep@6", "rep@12", "rep@18", "once@30"}));
    EXPECT_EQ(s->timerCount(), 0u) << "finished timers are gone";
    s->release();
}

TEST(Scheduler, PausedTargetsWaitAndCallbacksMayUnscheduleThemselves) {
    auto* s = new hx::Scheduler();
    int t = 0, fired = 0;
    s->schedule(
        [&](float) {
            ++fired;
            // Removes the timer from inside its own callback, so the second update after resuming
            // must not fire it.
            s->unschedule("self", &t);
        },
        &t, 0, true, "self");
    s->update(kStep);
    EXPECT_EQ(fired, 0);
    s->resumeTarget(&t);
    s->update(kStep);
    s->update(kStep);
    EXPECT_EQ(fired, 1);
    s->release();
}

}  // namespace
