/*
 * Feeds touches, keys and named events to the dispatcher and compares what the listeners noted, in
 * order, with an expected string. Listeners append words to a shared log; taken() joins them with
 * commas and empties the log, so a check covers only what happened since the one before. The
 * fixture's helpers build nodes and logging listeners, and a test replaces single callbacks where
 * it needs to look at the event itself. Nodes hang under the running scene, whose tree decides the
 * order of the listeners tied to them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "touch_stage.h"

namespace {

class EventsTest : public enginetest::TouchStage {
protected:
    void SetUp() override {
        // The base makes the stage and run() follows before the test body, so nodes added to scene
        // take part in dispatch from then on.
        TouchStage::SetUp();
        run();
    }

    // The pointer returned is borrowed: the parent holds the node, and so does the autorelease
    // pool until the next frame. A test that removes a node and still needs it takes a RefPtr.
    hx::Node* addNode(hx::Node* parent, const std::string& name, int z = 0) {
        hx::Node* n = hx::Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    }
    // A listener that logs "<name> <phase>" and claims (or not) every touch.
    hx::EventListenerTouchOneByOne* recorder(const std::string& name, bool claim = false, bool swallow = false) {
        auto* l = hx::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the answer are captured by value, as the listener is called long after
        // recorder() has returned. What this callback returns decides whether the listener gets
        // the touch's later events.
        l->onTouchBegan = [this, name, claim](hx::Touch*, hx::Event*) {
            log.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](hx::Touch*, hx::Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](hx::Touch*, hx::Event*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](hx::Touch*, hx::Event*) { log.push_back(name + " cancelled"); };
        return l;
    }
    // The log uses the node's name, so expected strings read as a list of nodes. The order comes
    // from the node's place in the tree, so no priority is given.
    hx::EventListenerTouchOneByOne* onNode(hx::Node* n, bool claim = false, bool swallow = false) {
        auto* l = recorder(n->getName(), claim, swallow);
        ed.addEventListenerWithSceneGraphPriority(l, n);
        return l;
    }
    // Tests think in design points, but the dispatcher takes frame pixels, so px() converts on the
    // way in. The default points suit tests that only care about who is called.
    void down(int id, hx::Vec2 p = {10, 10}) { ed.touchBegan(id, px(p)); }
    void move(int id, hx::Vec2 p = {20, 20}) { ed.touchMoved(id, px(p)); }
    void up(int id, hx::Vec2 p = {20, 20}) { ed.touchEnded(id, px(p)); }
};

// Drawn: c(-1), [a2(-1), a, a1], b(1), b2(1, added later), under fixed -5, -1 before and 1, 3 after.
TEST_F(EventsTest, ListenersAreAskedTopmostFirstBetweenTheFixedPriorities) {
    hx::Node* a = addNode(scene.get(), "a");
    hx::Node* b = addNode(scene.get(), "b", 1);
    hx::Node* c = addNode(scene.get(), "c", -1);
    hx::Node* a1 = addNode(a, "a1");
    hx::Node* a2 = addNode(a, "a2", -1);
    hx::Node* b2 = addNode(scene.get(), "b2", 1);
    // Registered in an order unlike the expected one, so a pass shows that the tree decides, not
    // the time of registration.
    for (hx::Node* n : {a, b, c, a1, a2, b2}) onNode(n);
    ed.addEventListenerWithFixedPriority(recorder("f3"), 3);
    ed.addEventListenerWithFixedPriority(recorder("f-1"), -1);
    ed.addEventListenerWithFixedPriority(recorder("f1"), 1);
    ed.addEventListenerWithFixedPriority(recorder("f-5"), -5);
    // Two listeners on one node keep their order of registration: "a" is asked before "a-second".
    ed.addEventListenerWithSceneGraphPriority(recorder("a-second"), a);
    down(1);
    // Nobody claims, so all eleven are asked. Negative priorities come first, lowest first; then
    // the tree from the top down; then the positive ones. b2 lies over b because it was added
    // later at the same z, a1 at z 0 lies over its parent a, and a2 at -1 lies under it.
    EXPECT_EQ(taken(),
              "f-5 began,f-1 began,b2 began,b began,a1 began,a began,a-second began,a2 began,c began,"
              "f1 began,f3 began");
    // Logs nothing, as no listener claimed the touch. Finger 1 has to lift all the same: without
    // multi-touch a second finger would be ignored.
    up(1);

    c->setLocalZOrder(5);  // takes effect without a frame in between
    a1->setLocalZOrder(-2);
    down(2);
    // c at z 5 is now on top of the scene, and a1 at -2 has dropped below its sibling a2 at -1.
    // The fixed listeners keep their places.
    EXPECT_EQ(taken(),
              "f-5 began,f-1 began,c began,b2 began,b began,a began,a-second began,a2 began,a1 began,"
              "f1 began,f3 began");
}

TEST_F(EventsTest, SwallowingDecidesWhetherLowerListenersSeeAClaimedTouch) {
    struct Case {
        bool topClaims, topSwallows;
        const char* expected;
    };
    // low claims in each row, so only top's answers matter. A refused touch passes on whatever the
    // swallow flag says; a claimed and swallowed one hides the whole gesture from low; a claimed
    // one that is not swallowed reaches both, top first in each phase.
    const Case cases[] = {
        {false, true, "top began,low began,low moved,low ended"},
        {true, true, "top began,top moved,top ended"},
        {true, false, "top began,low began,top moved,low moved,top ended,low ended"},
    };
    for (const Case& c : cases) {
        // Drops the listeners of the row before, so that they cannot add to this row's log.
        ed.reset();
        hx::Node* low = addNode(scene.get(), "low");
        hx::Node* top = addNode(scene.get(), "top", 1);
        onNode(top, c.topClaims, c.topSwallows);
        onNode(low, true, false);
        down(1);
        move(1);
        up(1);
        EXPECT_EQ(taken(), c.expected) << "claims " << c.topClaims << " swallows " << c.topSwallows;
        scene->removeAllChildren();
    }
}

TEST_F(EventsTest, OnlyClaimingListenersFollowTheTouchAndSeeItsPoints) {
    hx::Node* refuser = addNode(scene.get(), "refuser", 1);
    hx::Node* claimer = addNode(scene.get(), "claimer");
    onNode(refuser, false);
    auto* l = onNode(claimer, true);
    std::vector<hx::Vec2> seen;
    // Replaces the logging callback, which is why no "claimer moved" shows up in the log below.
    // Each move overwrites seen, so only the last one is compared.
    l->onTouchMoved = [&](hx::Touch* t, hx::Event* e) {
        EXPECT_EQ(e->getCurrentTarget(), claimer);
        seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation(), t->getDelta()};
    };
    down(7, {100, 200});
    EXPECT_EQ(l->getClaimedTouches().size(), 1u);
    EXPECT_EQ(l->getClaimedTouches()[0]->getId(), 7);
    move(7, {110, 210});
    move(7, {130, 205});
    // Start, previous, current and delta of the second move: the start stays where the finger went
    // down, the previous point is that of the first move, and (130, 205) - (110, 210) = (20, -5).
    const std::vector<hx::Vec2> expected{{100, 200}, {110, 210}, {130, 205}, {20, -5}};
    EXPECT_EQ(seen, expected);
    up(7, {130, 205});
    // The refuser said no at the start, so it hears neither the moves nor the end.
    EXPECT_EQ(taken(), "refuser began,claimer began,claimer ended");
    EXPECT_TRUE(l->getClaimedTouches().empty());
    EXPECT_EQ(ed.getActiveTouchCount(), 0u);
    move(7);  // no longer down
    up(7);
    EXPECT_EQ(taken(), "");
}

TEST_F(EventsTest, PixelsAreMappedThroughTheView) {
    d.getView().setFrameSize(640, 360);  // half the canvas: one pixel is two points
    auto* l = recorder("f", true);
    hx::Vec2 at, inView;
    l->onTouchBegan = [&](hx::Touch* t, hx::Event*) {
        at = t->getLocation();
        inView = t->getLocationInView();
        return true;
    };
    ed.addEventListenerWithFixedPriority(l, 1);
    // Calls the dispatcher directly and not through down(), since the raw pixels are the input
    // here. x is 320 * 2 = 640 and y is 720 - 90 * 2 = 540, while the location in the view stays
    // in pixels.
    ed.touchBegan(1, {320, 90});
    EXPECT_EQ(at, hx::Vec2(640, 540));  // y flipped: 90 px from the top is 180 points below the top
    EXPECT_EQ(inView, hx::Vec2(320, 90));
}

TEST_F(EventsTest, PausedDisabledAndOffStageListenersGetNothing) {
    hx::RefPtr<hx::Node> off = hx::Node::create();  // never added
    off->setName("off");
    onNode(off.get(), true);
    // Held by a RefPtr, since the node leaves the scene below, is looked at afterwards and is then
    // added again.
    hx::RefPtr<hx::Node> leaving = addNode(scene.get(), "leaving", 1);
    auto* leavingListener = onNode(leaving.get(), true, true);
    auto* disabled = onNode(addNode(scene.get(), "disabled", 2), true);
    disabled->setEnabled(false);
    onNode(addNode(scene.get(), "floor"), true);

    down(1);
    // disabled lies on top but is skipped, off is not on the stage, and leaving swallows the touch
    // it claims, so floor hears nothing.
    EXPECT_EQ(taken(), "leaving began");
    leaving->removeFromParentAndCleanup(false);  // mid-gesture: the claimer gets no more events
    // Without cleanup the listener stays registered and is only paused, which lets it work again
    // once its node is back.
    EXPECT_TRUE(leavingListener->isPaused());
    move(1);
    up(1);
    // floor does not inherit the gesture: it was not asked at the start, so it has no claim to the
    // touch.
    EXPECT_EQ(taken(), "");
    EXPECT_TRUE(leavingListener->getClaimedTouches().empty());

    scene->addChild(leaving.get(), 1);  // back on stage: resumed
    disabled->setEnabled(true);
    down(2);
    // disabled claims without swallowing, so leaving below it is asked too; leaving swallows, so
    // floor again hears nothing.
    EXPECT_EQ(taken(), "disabled began,leaving began");
}

TEST_F(EventsTest, WithoutMultiTouchASecondFingerIsIgnoredUntilTheFirstLifts) {
    for (const bool multi : {false, true}) {
        // Reset first, then the setting: reset() turns multi-touch off and would undo it.
        ed.reset();
        ed.setMultipleTouchEnabled(multi);
        auto* l = recorder("f", true);
        l->onTouchBegan = [this](hx::Touch* t, hx::Event*) {
            log.push_back("began " + std::to_string(t->getId()));
            return true;
        };
        l->onTouchEnded = [this](hx::Touch* t, hx::Event*) { log.push_back("ended " + std::to_string(t->getId())); };
        ed.addEventListenerWithFixedPriority(l, 1);
        down(1);
        down(2);
        up(2);
        up(1);
        down(2);
        up(2);
        // With multi-touch off, the first down(2) and its up(2) leave no trace. Once finger 1 has
        // lifted, the same id 2 is accepted as a new touch.
        EXPECT_EQ(taken(), multi ? "began 1,began 2,ended 2,ended 1,began 2,ended 2" : "began 1,ended 1,began 2,ended 2")
            << "multi " << multi;
    }
}

TEST_F(EventsTest, ABeganForAnIdStillDownCancelsTheOldTouchFirst) {
    ed.addEventListenerWithFixedPriority(recorder("f", true), 1);
    down(1);
    // The same id again with no end in between. The listener had claimed the first touch, so it
    // hears the cancel before the new began, and the single up() ends the second touch.
    down(1);
    up(1);
    EXPECT_EQ(taken(), "f began,f cancelled,f began,f ended");
}

TEST_F(EventsTest, CancelAllTouchesCancelsEveryFingerDown) {
    // Without this the second finger would be ignored, and one cancel would be all there is to
    // see.
    ed.setMultipleTouchEnabled(true);
    ed.addEventListenerWithFixedPriority(recorder("f", true), 1);
    down(1);
    down(2);
    ed.cancelAllTouches();
    EXPECT_EQ(taken(), "f began,f began,f cancelled,f cancelled");
    EXPECT_EQ(ed.getActiveTouchCount(), 0u);
}

TEST_F(EventsTest, ListenersChangedDuringADispatchTakeEffectSafely) {
    hx::Node* top = addNode(scene.get(), "top", 2);
    hx::Node* mid = addNode(scene.get(), "mid", 1);
    auto* topListener = onNode(top);
    hx::EventListenerTouchOneByOne* midListener = onNode(mid);
    // Held here because no dispatcher owns it until the callback registers it during the first
    // touch.
    hx::RefPtr<hx::EventListenerTouchOneByOne> late = recorder("late");
    topListener->onTouchBegan = [&](hx::Touch*, hx::Event*) {
        log.push_back("top began");
        ed.removeEventListener(midListener);  // removed: not asked any more, even in this dispatch
        if (!late->isRegistered()) ed.addEventListenerWithFixedPriority(late.get(), 1);  // asked from the next touch on
        return false;
    };
    down(1);
    up(1);
    // late has fixed priority 1, which comes after the scene's listeners, so this very dispatch
    // would have reached it if additions took effect at once. mid is absent although it was
    // registered when the touch began.
    EXPECT_EQ(taken(), "top began");
    down(2);
    EXPECT_EQ(taken(), "top began,late began");
}

TEST_F(EventsTest, ANodeDestroyedByItsOwnCallbackTakesItsListenersAlong) {
    hx::Node* doomed = addNode(scene.get(), "doomed");
    // Lies under doomed and claims as well, so the dispatcher still has a listener to serve after
    // doomed has been destroyed in the middle of the "ended" phase.
    hx::Node* other = addNode(scene.get(), "other", -1);
    auto* l = onNode(doomed, true);
    onNode(other, true);
    ed.addEventListenerWithSceneGraphPriority(recorder("second"), doomed);
    l->onTouchEnded = [&](hx::Touch*, hx::Event*) {
        log.push_back("doomed ended");
        doomed->removeFromParent();  // the last reference: destroyed here
    };
    EXPECT_EQ(ed.getListenerCount(), 3u);
    frame();  // the pool lets go: the scene holds the only reference
    down(1);
    up(1);
    // second was asked but did not claim, so it has no "ended" of its own. other still gets its
    // end after the node above it is gone.
    EXPECT_EQ(taken(), "doomed began,second began,other began,doomed ended,other ended");
    // Both of doomed's listeners went with it, the claiming one and the other; the one on other is
    // left.
    EXPECT_EQ(ed.getListenerCount(), 1u);
}

TEST_F(EventsTest, RegistrationRefusesNullsAndDoublesAndMovesFixedZero) {
    auto* l = recorder("f");
    // Zero is what a listener tied to a node reports as its fixed priority, as checked further
    // down, so a fixed listener asking for 0 is given 1.
    ed.addEventListenerWithFixedPriority(l, 0);
    EXPECT_EQ(l->getFixedPriority(), 1);
    ed.addEventListenerWithSceneGraphPriority(l, scene.get());  // already registered
    // The second registration changed nothing: the listener is still a fixed one and has no node.
    EXPECT_EQ(l->getSceneGraphNode(), nullptr);
    ed.addEventListenerWithFixedPriority(nullptr, 1);
    ed.addEventListenerWithSceneGraphPriority(recorder("g"), nullptr);
    // Only l counts. Neither the null listener nor the one with a null node was taken in.
    EXPECT_EQ(ed.getListenerCount(), 1u);

    ed.removeEventListener(l);
    EXPECT_FALSE(l->isRegistered());
    ed.addEventListenerWithSceneGraphPriority(l, scene.get());  // a removed listener may come back
    EXPECT_TRUE(l->isSceneGraphPriority());
    EXPECT_EQ(l->getFixedPriority(), 0);
    EXPECT_EQ(ed.getEventListenersForTarget(scene.get()), std::vector<hx::EventListener*>{l});
    ed.removeEventListenersForTarget(scene.get());
    EXPECT_TRUE(ed.getEventListenersForTarget(scene.get()).empty());
    EXPECT_EQ(ed.getListenerCount(), 0u);
}

TEST_F(EventsTest, CustomEventsReachTheirNameInOrderOfRegistration) {
    int data = 42;
    ed.addCustomEventListener(hx::kEventComeToBackground, [&](hx::EventCustom* e) {
        log.push_back(std::string("first ") + e->getEventName());
        EXPECT_EQ(e->getUserData(), &data);
    });
    ed.addCustomEventListener(hx::kEventComeToBackground, [&](hx::EventCustom*) { log.push_back("second"); });
    ed.addCustomEventListener(hx::kEventComeToForeground, [&](hx::EventCustom*) { log.push_back("foreground"); });
    hx::Node* n = addNode(scene.get(), "n");
    auto* onStage =
        hx::EventListenerCustom::create(hx::kEventComeToBackground, [&](hx::EventCustom*) { log.push_back("node"); });
    // Registered last but called first in the check below, since listeners tied to a node come
    // before those from addCustomEventListener().
    ed.addEventListenerWithSceneGraphPriority(onStage, n);

    // The pointer travels with the event untouched; the first callback checks that it gets the
    // address of data.
    ed.dispatchCustomEvent(hx::kEventComeToBackground, &data);
    EXPECT_EQ(taken(), "node,first event_come_to_background,second");
    n->removeFromParentAndCleanup(false);  // paused off stage (still alive: the pool holds it this frame)
    ed.dispatchCustomEvent("nobody listens");
    ed.dispatchCustomEvent(hx::kEventComeToForeground);
    // A name without listeners does nothing, and the foreground event does not reach the callbacks
    // of the background name.
    EXPECT_EQ(taken(), "foreground");

    ed.removeCustomEventListeners(hx::kEventComeToBackground);
    ed.dispatchCustomEvent(hx::kEventComeToBackground);
    // Silent for two reasons: the two listeners added by name were removed, and n is still off
    // stage.
    EXPECT_EQ(taken(), "");
    auto* stopper = hx::EventListenerCustom::create(hx::kEventComeToForeground, [&](hx::EventCustom* e) {
        log.push_back("stopper");
        e->stopPropagation();
    });
    // Priority -1 puts it ahead of the foreground listener added earlier, which therefore never
    // gets the event once propagation stops.
    ed.addEventListenerWithFixedPriority(stopper, -1);
    ed.dispatchCustomEvent(hx::kEventComeToForeground);
    EXPECT_EQ(taken(), "stopper");
}

TEST_F(EventsTest, KeysGoToEveryKeyboardListenerUntilOneStopsThem) {
    auto* first = hx::EventListenerKeyboard::create();
    first->onKeyPressed = [&](hx::KeyCode k, hx::Event* e) {
        log.push_back(k == hx::KeyCode::Back ? "first back" : "first other");
        if (k == hx::KeyCode::Back) e->stopPropagation();
    };
    first->onKeyReleased = [&](hx::KeyCode, hx::Event*) { log.push_back("first released"); };
    auto* second = hx::EventListenerKeyboard::create();
    second->onKeyPressed = [&](hx::KeyCode, hx::Event*) { log.push_back("second pressed"); };
    // Registered in the wrong order, so a pass shows that the priority puts first ahead.
    ed.addEventListenerWithFixedPriority(second, 2);
    ed.addEventListenerWithFixedPriority(first, 1);
    ed.keyPressed(hx::KeyCode::Back);
    ed.keyPressed(hx::KeyCode::Enter);
    ed.keyReleased(hx::KeyCode::Enter);
    // Back is stopped by first, so second sees only Enter. The release is logged once, because
    // second has no callback for it and is passed over.
    EXPECT_EQ(taken(), "first back,first other,second pressed,first released");
}

TEST_F(EventsTest, ResetDropsListenersAndTouchesAndMultiTouch) {
    ed.setMultipleTouchEnabled(true);
    auto* l = recorder("f", true);
    ed.addEventListenerWithFixedPriority(l, 1);
    down(1);
    // Keeps the listener alive after the dispatcher lets go of it, so that it can still be asked
    // about its state.
    hx::RefPtr<hx::EventListenerTouchOneByOne> keep = l;
    ed.reset();
    EXPECT_FALSE(l->isRegistered());
    EXPECT_TRUE(l->getClaimedTouches().empty());
    EXPECT_EQ(ed.getActiveTouchCount(), 0u);
    EXPECT_FALSE(ed.isMultipleTouchEnabled());
    up(1);
    // No "f cancelled" and no "f ended": reset() drops a claimed touch without telling the
    // listener, unlike cancelAllTouches(), and the late up() finds no touch.
    EXPECT_EQ(taken(), "f began");
}

}  // namespace
