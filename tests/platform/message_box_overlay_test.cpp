/*
 * Drives the message box overlay in the headless harness: boxes go straight into the pending
 * queue, frames are stepped by hand, and taps are sent to a fixed point. A step takes one box off
 * the queue when none is showing; after a tap, the following step has either the next box up or
 * nothing. Both tests run a scene, install the overlay on the harness's host and step once before
 * they queue a box.
 */
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "platform/message_box.h"
#include "platform/message_box_overlay.h"

namespace {

TEST(MessageBoxOverlay, ShowsPendingBoxesOneAtATimeAndATapCloses) {
    hx::Harness h;
    hx::Scene* s = hx::Scene::create();
    s->setName("Main");
    int taps = 0;
    auto* below = hx::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](hx::Touch*, hx::Event*) {
        ++taps;
        return true;
    };
    hx::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(below, s);
    hx::Director::instance().runWithScene(s);
    platform_msgBoxOverlayInstall(h.host());
    h.step();
    platform_pendingMessageBoxes().push_back({"First", "one"});
    platform_pendingMessageBoxes().push_back({"Second", "two"});
    h.step();
    EXPECT_TRUE(platform_msgBoxOverlayShowing());
    // One step took just one of the two queued boxes; the other waits until the first is tapped
    // away.
    EXPECT_EQ(platform_pendingMessageBoxes().size(), 1u);
    h.tap({640, 360});
    EXPECT_EQ(taps, 0) << "the box takes the tap";
    h.step();
    EXPECT_TRUE(platform_msgBoxOverlayShowing()) << "the second box follows";
    h.tap({640, 360});
    h.step();
    EXPECT_FALSE(platform_msgBoxOverlayShowing());
    h.tap({640, 360});
    EXPECT_EQ(taps, 1) << "with no box the screen gets its taps again";
}

// Start-up replaces the engine's scheduler after the overlay is installed:
// the boxes still show.
TEST(MessageBoxOverlay, ABoxShowsAfterTheSchedulerIsReplaced) {
    hx::Harness h;
    hx::Director::instance().runWithScene(hx::Scene::create());
    platform_msgBoxOverlayInstall(h.host());
    h.step();
    auto* replacement = new hx::Scheduler();
    hx::Director::instance().setScheduler(replacement);  // the director holds it
    // Drops the reference that came with new; the director's own reference keeps the scheduler
    // alive.
    replacement->release();
    platform_pendingMessageBoxes().push_back({"", "Thank you."});
    h.step();
    EXPECT_TRUE(platform_msgBoxOverlayShowing());
    EXPECT_TRUE(platform_pendingMessageBoxes().empty());
}

}  // namespace
