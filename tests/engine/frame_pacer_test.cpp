// The frame loop's pacing on a fake clock: single frames against the rule,
// then whole seconds of a loop whose present waits for a display, returns at
// once, or presents nothing.
#include <gtest/gtest.h>

#include <cmath>  // Required for: std::ceil (the next refresh)

#include "engine/frame_pacer.h"

namespace {

constexpr double kInterval = 1.0 / 60;
constexpr double kMs = 0.001;

TEST(FrameInterval, NeverShorterThanOneRefresh) {
    const struct {
        double animation;
        int refreshHz;
        double interval;
    } cases[] = {
        {kInterval, 0, kInterval},    // the rate is not known
        {kInterval, -1, kInterval},   // nor here
        {kInterval, 144, kInterval},  // a fast display: the game's interval
        {1.0 / 120, 60, kInterval},   // the game asks for more than the display shows
        {kInterval, 30, 1.0 / 30},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(hx::frameInterval(c.animation, c.refreshHz), c.interval) << c.animation << " " << c.refreshHz;
}

TEST(FramePacer, AFrameEndsAnIntervalAfterItBeganWhateverThePresentDid) {
    const struct {
        const char* what;
        double elapsed;  // from the frame's start to the end of its present
        double present;  // the present's own time; < 0: nothing presented
        bool vsyncHeld;
    } cases[] = {
        {"present returned at once", 3.2 * kMs, 0.2 * kMs, false},
        {"nothing presented (skipped draw)", 1 * kMs, -1, false},
        {"frame longer than the interval", 20 * kMs, 0.2 * kMs, false},
        {"vsync held at the interval's rate", 16.6 * kMs, 13 * kMs, true},
        {"vsync held by a faster display (100 Hz)", 10 * kMs, 9 * kMs, true},
        {"present just under half the interval", 16.6 * kMs, 8.3 * kMs, false},
    };
    for (const auto& c : cases) {
        hx::FramePacer pacer;
        pacer.begin(100.0, kInterval);
        if (c.present >= 0) pacer.presented(c.present);
        EXPECT_NEAR(pacer.waitAt(100.0 + c.elapsed), std::max(kInterval - c.elapsed, 0.0), 1e-9) << c.what;
        EXPECT_EQ(pacer.vsyncHeld(), c.vsyncHeld) << c.what;
    }
}

TEST(FramePacer, ALateStartKeepsItsSlotUnlessItIsFarBehind) {
    const struct {
        const char* what;
        double late;  // how long after the first frame's slot the second frame starts
        double slotEnd;
    } cases[] = {
        {"on time", 0, 2 * kInterval},
        {"a sleep that woke a little late", 0.1 * kMs, 2 * kInterval},
        {"a quarter interval behind", kInterval / 4, 2 * kInterval},
        {"half an interval behind: afresh", kInterval / 2, 2.5 * kInterval},
        {"a long frame: afresh", 3 * kInterval, 5 * kInterval},
    };
    for (const auto& c : cases) {
        hx::FramePacer pacer;
        pacer.begin(0, kInterval);
        const double start = kInterval + c.late;
        pacer.begin(start, kInterval);
        EXPECT_NEAR(pacer.waitAt(start), c.slotEnd - start, 1e-9) << c.what;
    }
}

// A frame loop on a fake clock: the frame's work, a present that waits for
// the next refresh of a displayHz display (0: returns at once; < 0: the
// frame draws nothing), and sleeps that overshoot as the system's do. The
// loop starts between two refreshes, as a program does.
struct FakeLoop {
    double work = 3 * kMs;
    int displayHz = 0;
    double oversleep = 0.08 * kMs;
    double now = 0.3 * kMs;

    int framesIn(double seconds) {
        hx::FramePacer pacer;
        int frames = 0;
        for (; now < seconds; ++frames) {
            pacer.begin(now, hx::frameInterval(kInterval, displayHz));
            now += work;
            if (displayHz >= 0) pacer.presented(present());
            for (double w; (w = pacer.waitAt(now)) > 0;) now += w + oversleep;
        }
        return frames;
    }
    double present() {
        if (displayHz <= 0) return 0;
        const double refresh = std::ceil(now * displayHz - 1e-6) / displayHz;
        const double took = refresh - now;
        now = refresh;
        return took;
    }
};

TEST(FramePacer, LoopKeepsTheIntervalWhateverThePresentDoes) {
    const struct {
        const char* what;
        FakeLoop loop;
        int least, most;  // frames in two seconds
    } cases[] = {
        {"vsync ignored", {.displayHz = 0}, 119, 120},
        {"nothing drawn", {.displayHz = -1}, 119, 120},
        {"vsync ignored, frames longer than the interval", {.work = 25 * kMs}, 80, 81},
        {"vsync at 60 Hz, light frames", {.displayHz = 60}, 119, 120},
        {"vsync at 60 Hz, a heavy frame keeps every refresh", {.work = 14 * kMs, .displayHz = 60}, 119, 120},
        {"vsync at 144 Hz", {.displayHz = 144}, 119, 120},
        {"vsync at 30 Hz", {.displayHz = 30}, 59, 60},
    };
    for (auto c : cases) {
        const int frames = c.loop.framesIn(2.0);
        EXPECT_GE(frames, c.least) << c.what;
        EXPECT_LE(frames, c.most) << c.what;
    }
}

}  // namespace
