// Actions at fixed 1/60 s steps through the director's frame loop: the frame
// each action ends on, exact end values, composites, eases, callbacks and
// removal while the action manager steps.
//
// Index of this file:
//   [SECTION] The timing rule
//   [SECTION] Callbacks and removal
//   [SECTION] Composites
//   [SECTION] Property actions
//   [SECTION] Eases
//   [SECTION] Reuse and bad input
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/action_ease.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace {

// 1/60 has no exact float form, so sums of steps may miss an action's duration by rounding. In
// frames, 0.25 s is 15, 0.5 s is 30 and 0.1 s is 6; the expected numbers below come from these.
constexpr float kStep = 1.0f / 60;

// Records every progress value it gets and how often it was stopped.
struct Probe : hx::ActionInterval {
    // The log lives outside the probe, so the test can read it after the action has ended, and it
    // must outlive any probe or clone that points to it.
    struct Log {
        std::vector<float> t;
        int stops = 0;
        const int* clock = nullptr;  // when set: the step count to note...
        int firstEnd = -1;           // ...on the first update(1)
    };
    // The new probe is handed to the autorelease pool, so a caller must run it or put it in
    // another action before the pool is drained.
    static Probe* make(float duration, Log* log) {
        auto* p = new Probe(duration);
        p->log_ = log;
        p->autorelease();
        return p;
    }
    // The copy writes into the same log, so the counts of an original and its clones add up.
    Probe* clone() const override { return make(getDuration(), log_); }
    void update(float t) override {
        log_->t.push_back(t);
        // The comparison with 1 is exact on purpose: an action that ended on 0.9999 would leave
        // firstEnd at -1. The test for a negative firstEnd keeps the first end when the probe is
        // repeated.
        if (t == 1.0f && log_->clock && log_->firstEnd < 0) log_->firstEnd = *log_->clock;
    }
    void stop() override {
        ++log_->stops;
        // The base class has to be told too, or its own end-of-run handling would be skipped.
        hx::ActionInterval::stop();
    }
    explicit Probe(float duration) : hx::ActionInterval(duration) {}
    Log* log_ = nullptr;
};

// A node with a percentage and a tweened property, like the progress bar.
struct Gauge : hx::Node, hx::ProgressTarget, hx::ActionTweenDelegate {
    static Gauge* make() {
        auto* g = new Gauge();
        g->autorelease();
        return g;
    }
    void setPercentage(float p) override { percent = p; }
    float getPercentage() const override { return percent; }
    // A later value overwrites an earlier one under the same key, so after the action has ended
    // the map holds the final value.
    void updateTweenAction(float value, const std::string& key) override { tweened[key] = value; }
    float percent = 0;
    std::map<std::string, float> tweened;
};

// A node that tells when it is destroyed.
struct Tracked : hx::Node {
    // The flag must outlive the node, because the destructor writes through the pointer.
    static Tracked* make(bool* gone) {
        auto* n = new Tracked();
        n->gone_ = gone;
        n->autorelease();
        return n;
    }
    ~Tracked() override { *gone_ = true; }
    bool* gone_ = nullptr;
};

class ActionsTest : public ::testing::Test {
protected:
    // The director is one object shared by all tests, so it is reset both before and after each of
    // them.
    hx::Director& d = hx::Director::instance();
    // This reference keeps the node alive when a test takes it off the scene.
    hx::RefPtr<hx::Node> node;
    int frame = 0;  // frames run since the test's actions started

    void SetUp() override {
        d.reset();
        d.runWithScene(hx::Scene::create());
        d.mainLoop(kStep);  // the scene enters and runs: its children's actions are not paused
        // The node is added after the scene has begun to run, so actions given to it start with
        // the next step and frame 1 is their first.
        node = add(hx::Node::create());
    }
    void TearDown() override {
        // The scene goes first, then the fixture's own reference, and the pool is drained last, so
        // that objects of one test do not live on into the next.
        d.reset();
        node = nullptr;
        hx::AutoreleasePool::current().drain();
    }
    hx::Node* add(hx::Node* n) {
        // The scene takes part in owning the node; the pointer is returned so that creating and
        // adding fit in one expression.
        d.getRunningScene()->addChild(n);
        return n;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Counted before the loop runs, so a callback that reads the counter during the first
            // step sees 1 and not 0.
            ++frame;
            d.mainLoop(kStep);
        }
    }
    // Steps until `n` runs no action; the frame on which its last action ended, or -1.
    int runUntilIdle(hx::Node* n, int limit = 20000) {
        // The result is the running count, not the steps taken here, so a test that runs several
        // actions in turn sets the counter to 0 before each.
        while (n->getNumberOfRunningActions() > 0) {
            // An action that does not end, such as a RepeatForever, would otherwise hang the test.
            if (frame >= limit) return -1;
            step();
        }
        return frame;
    }
    static void expectAt(const hx::Node* n, float x, float y) {
        // Exact comparison, meant for places where an action has landed; points on the way are
        // checked with a tolerance instead.
        EXPECT_EQ(n->getPosition().x, x);
        EXPECT_EQ(n->getPosition().y, y);
    }
};

// [SECTION] The timing rule

TEST_F(ActionsTest, MoveToEndsExactlyOnFrame30AndIsRemovedThen) {
    // Neither these numbers nor the target are exact in float, so start plus full distance could
    // miss the target by a rounding error. The exact check after step 30 would show that.
    node->setPosition({0.1f, 0.2f});
    node->runAction(hx::MoveTo::create(0.5f, {100.3f, -7.7f}));
    step(29);
    EXPECT_LT(node->getPosition().x, 100.3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    step();
    expectAt(node.get(), 100.3f, -7.7f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, FirstStepCountsItsDtAndUpdateOneComesOnceOnTheLastStep) {
    // The two probes take 15 frames each, so the boundary between them falls on frame 15 and the
    // end on frame 30.
    Probe::Log a, b;
    node->runAction(hx::Sequence::create({Probe::make(0.25f, &a), Probe::make(0.25f, &b)}));
    step();
    ASSERT_EQ(a.t.size(), 1u);
    EXPECT_NEAR(a.t[0], kStep / 0.25f, 1e-6) << "no dropped first frame";
    // This completes 15 steps: the first child has had 15 updates, the last of them exactly 1, and
    // has been stopped once.
    step(14);
    ASSERT_EQ(a.t.size(), 15u);
    EXPECT_EQ(a.t.back(), 1.0f);
    EXPECT_EQ(std::count(a.t.begin(), a.t.end(), 1.0f), 1);
    EXPECT_EQ(a.stops, 1);
    ASSERT_EQ(b.t.size(), 1u) << "the second child starts on the step where the first ends";
    // The second child gets the time left over from the boundary step, which is about 0 here, and
    // not a whole step.
    EXPECT_NEAR(b.t[0], 0.0f, 1e-5);
    step(15);
    // One update at about 0 on the boundary frame and 15 more on frames 16 to 30.
    EXPECT_EQ(b.t.size(), 16u);
    EXPECT_EQ(b.t.back(), 1.0f);
    EXPECT_EQ(std::count(b.t.begin(), b.t.end(), 1.0f), 1);
    EXPECT_EQ(b.stops, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

struct EndFrameCase {
    const char* name;
    // A factory and not a finished action, so that each action is created right before it runs and
    // none waits in the table on the autorelease pool.
    std::function<hx::Action*()> make;
    int frame;  // the frame on which the action ends
};

TEST_F(ActionsTest, ActionsEndOnTheExpectedFrame) {
    // Rows with 30 all add up to half a second by different routes: 0.2 + 0.3, five times 0.1, or
    // 1 s at speed 2. The hundred repeats need 6000 frames, enough for a small loss at each
    // boundary to add up to a late end. Actions without duration still need one step when run
    // alone, but inside a sequence they add no frame.
    const std::vector<EndFrameCase> cases = {
        {"MoveTo 0.5",
         [] {
             return hx::MoveTo::create(0.5f, {1, 1});
         },
         30},
        {"two 0.25 moves in a row",
         [] {
             return hx::Sequence::create({hx::MoveBy::create(0.25f, {1, 0}), hx::MoveBy::create(0.25f, {0, 1})});
         },
         30},
        {"delay 0.2 then move 0.3",
         [] {
             return hx::Sequence::create({hx::DelayTime::create(0.2f), hx::MoveTo::create(0.3f, {1, 1})});
         },
         30},
        {"three sixths of a second",
         [] {
             return hx::Sequence::create({hx::DelayTime::create(1 / 6.0f), hx::ScaleTo::create(1 / 6.0f, 2),
                                          hx::RotateBy::create(1 / 6.0f, 90)});
         },
         30},
        {"spawn ends with the longest",
         [] {
             return hx::Spawn::create({hx::FadeTo::create(0.25f, 0), hx::MoveBy::create(0.5f, {1, 0})});
         },
         30},
        {"repeat 0.1 five times",
         [] {
             return hx::Repeat::create(hx::MoveBy::create(0.1f, {1, 0}), 5);
         },
         30},
        {"repeat of a sequence",
         [] {
             return hx::Repeat::create(
                 hx::Sequence::create({hx::DelayTime::create(0.05f), hx::CallFunc::create(nullptr), hx::DelayTime::create(0.05f)}), 5);
         },
         30},
        {"a hundred repeats of one second",
         [] {
             return hx::Repeat::create(hx::Sequence::create({hx::FadeTo::create(0.5f, 128), hx::FadeTo::create(0.5f, 255)}), 100);
         },
         6000},
        {"Speed 2 of 1 s",
         [] {
             return hx::Speed::create(hx::MoveBy::create(1.0f, {1, 0}), 2);
         },
         30},
        {"Speed 0.5 of 0.25 s",
         [] {
             return hx::Speed::create(hx::MoveBy::create(0.25f, {1, 0}), 0.5f);
         },
         30},
        {"eased 0.5 move",
         [] {
             return hx::EaseElasticOut::create(hx::MoveTo::create(0.5f, {1, 1}));
         },
         30},
        {"delay of 0", [] { return hx::DelayTime::create(0); }, 1},
        {"a callback", [] { return hx::CallFunc::create(nullptr); }, 1},
        {"a sequence of instants",
         [] {
             return hx::Sequence::create({hx::Show::create(), hx::Hide::create()});
         },
         1},
        {"repeat 0 times",
         [] {
             return hx::Repeat::create(hx::MoveBy::create(0.5f, {1, 0}), 0);
         },
         1},
    };
    for (const EndFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition({0, 0});
        // Without this the result of the next line but one would include the frames of the rows
        // before.
        frame = 0;
        node->runAction(c.make());
        EXPECT_EQ(runUntilIdle(node.get()), c.frame);
    }
}

TEST_F(ActionsTest, SequenceHandsOverOnTheBoundaryFrameWithExactValues) {
    node->runAction(hx::Sequence::create({hx::MoveTo::create(0.25f, {10, 0}), hx::MoveTo::create(0.25f, {10, 20})}));
    // On frame 15 the first move has landed exactly while the second has just begun with next to
    // no time, so x is compared exactly and y with a tolerance.
    step(15);
    EXPECT_EQ(node->getPosition().x, 10.0f);
    EXPECT_NEAR(node->getPosition().y, 0.0f, 1e-3);
    // Frame 29, one short of the end.
    step(14);
    EXPECT_LT(node->getPosition().y, 20.0f);
    step();
    expectAt(node.get(), 10, 20);
}

// [SECTION] Callbacks and removal

TEST_F(ActionsTest, CallbacksRunInOrderOnTheirFrames) {
    std::vector<std::string> log;
    // The text pointer is captured by value because the parameter is gone when the callback runs;
    // the log and the frame counter are captured by reference so that they are read at that
    // moment.
    auto mark = [&](const char* what) {
        return hx::CallFunc::create([&, what] { log.push_back(what + ("@" + std::to_string(frame))); });
    };
    hx::Node* seen = nullptr;
    node->runAction(hx::Sequence::create({
        mark("a"),
        hx::DelayTime::create(0.1f),
        hx::CallFuncN::create([&](hx::Node* n) {
            seen = n;
            log.push_back("b@" + std::to_string(frame));
        }),
        hx::Spawn::create({mark("c"), hx::Sequence::create({hx::DelayTime::create(0.05f), mark("d")})}),
        mark("e"),
    }));
    // The 0.1 s delay ends on frame 6, where b and c run in the same step. The 0.05 s delay inside
    // the spawn takes three frames more, so d falls on 9. The spawn ends with its longer child,
    // which lets e follow on frame 9 as well.
    EXPECT_EQ(runUntilIdle(node.get()), 9);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@6", "c@6", "d@9", "e@9"}));
    EXPECT_EQ(seen, node.get());
}

struct RemovalCase {
    const char* name;
    std::function<hx::Action*(bool* after)> make;  // removes the node after 0.1 s; *after is set if anything runs later
};

TEST_F(ActionsTest, RemoveSelfStopsEverythingAndIsSafeWhileStepping) {
    // Each row has something that would run later if removal did not stop it: the next child of
    // the same sequence, a sibling in the spawn due on frame 12, or the second run of a repeat.
    const std::vector<RemovalCase> cases = {
        {"in a sequence",
         [](bool* after) {
             return hx::Sequence::create({hx::DelayTime::create(0.1f), hx::RemoveSelf::create(),
                                          hx::CallFunc::create([after] { *after = true; })});
         }},
        {"in a sequence inside a spawn",
         [](bool* after) {
             return hx::Spawn::create(
                 {hx::Sequence::create({hx::DelayTime::create(0.1f), hx::RemoveSelf::create()}),
                  hx::Sequence::create({hx::DelayTime::create(0.2f), hx::CallFunc::create([after] { *after = true; })})});
         }},
        {"from a callback in a repeat",
         [](bool* after) {
             return hx::Repeat::create(
                 hx::Sequence::create({hx::DelayTime::create(0.1f), hx::CallFuncN::create([after](hx::Node* n) {
                                           if (!n->getParent()) *after = true;  // a second run would find it detached
                                           n->removeFromParent();
                                       })}),
                 3);
         }},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool gone = false, after = false;
        // The raw pointer may be used up to the step that removes the node; after that the flags
        // are the only thing to look at.
        hx::Node* n = add(Tracked::make(&gone));  // only the scene holds it
        n->runAction(c.make(&after));
        // A second action on the same node, still far from its end on frame 6, so the manager has
        // to cope with a node that leaves while it has other work there.
        n->runAction(hx::MoveBy::create(1.0f, {60, 0}));
        frame = 0;
        // Five steps stay short of 0.1 s, so the node must still be in place; the sixth removes
        // it.
        step(5);
        EXPECT_EQ(n->getParent(), d.getRunningScene());
        step();
        EXPECT_TRUE(gone) << "destroyed at the end of the manager's step";
        // These steps run past frame 12, when the spawn's second callback would have been due, and
        // past the later runs of the repeat.
        step(20);
        EXPECT_FALSE(after);
    }
}

TEST_F(ActionsTest, RemoveSelfWithoutCleanupKeepsTheOtherActionsForLater) {
    // With false the node leaves its parent without a cleanup, so its other actions are not thrown
    // away. The fixture's reference keeps the node alive meanwhile.
    node->runAction(hx::Sequence::create({hx::DelayTime::create(0.1f), hx::RemoveSelf::create(false)}));
    node->runAction(hx::MoveBy::create(0.5f, {30, 0}));
    step(6);
    EXPECT_EQ(node->getParent(), nullptr);
    ASSERT_EQ(node->getNumberOfRunningActions(), 1) << "kept, paused while the node is off the stage";
    // The position is read rather than computed, because what matters is that ten further steps do
    // not change it.
    const float x = node->getPosition().x;
    step(10);
    EXPECT_EQ(node->getPosition().x, x);
    add(node.get());
    // The loop gives -1 if the action does not end, so a positive result means that the move
    // resumed after the node came back.
    EXPECT_GT(runUntilIdle(node.get()), 0);
    expectAt(node.get(), 30, 0);
}

// [SECTION] Composites

TEST_F(ActionsTest, RepeatAndRepeatForeverCarryTimeAcrossRuns) {
    std::vector<int> runs, ticks, late, instant;
    // The helper takes a pointer to the list and notes the frame on each call, so one sequence can
    // report all its runs.
    auto at = [&](std::vector<int>* v) { return hx::CallFunc::create([this, v] { v->push_back(frame); }); };
    node->runAction(hx::Repeat::create(hx::Sequence::create({hx::MoveBy::create(0.25f, {8, 0}), at(&runs)}), 4));
    hx::Node* b = add(hx::Node::create());
    hx::Action* forever =
        b->runAction(hx::RepeatForever::create(hx::Sequence::create({hx::DelayTime::create(0.5f), at(&ticks)})));
    forever->setTag(3);
    // A RepeatForever may stand last in a sequence: it starts after 30 frames and then marks every
    // 15, giving 45, 60, 75 and 90.
    b->runAction(hx::Sequence::create({hx::DelayTime::create(0.5f), hx::RepeatForever::create(hx::Sequence::create(
                                                                        {hx::DelayTime::create(0.25f), at(&late)}))}));
    b->runAction(hx::RepeatForever::create(at(&instant)));
    step(90);
    // Each run takes 15 frames and the next carries on without a lost frame, so a restart that
    // dropped its leftover time would shift the later numbers. Four runs of 8 add up to 32.
    EXPECT_EQ(runs, (std::vector<int>{15, 30, 45, 60}));
    expectAt(node.get(), 32, 0);
    EXPECT_EQ(ticks, (std::vector<int>{30, 60, 90}));
    EXPECT_EQ(late, (std::vector<int>{45, 60, 75, 90}));
    EXPECT_EQ(instant.size(), 90u) << "an instant repeated forever runs once per frame";
    b->stopActionByTag(3);
    // The stopped action would have marked frame 120 within these steps, so a count that stays at
    // 3 proves it is gone while the other two go on.
    step(30);
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 2);
}

TEST_F(ActionsTest, SpeedScalesStepsAndCanChangeWhileRunning) {
    hx::Action* s = node->runAction(hx::Speed::create(hx::MoveBy::create(1.0f, {60, 0}), 1));
    s->setTag(7);
    step(30);
    // At speed 1, 30 steps cover half of the second and so half of the 60 units.
    EXPECT_NEAR(node->getPosition().x, 30, 1e-3);
    auto* speed = dynamic_cast<hx::Speed*>(node->getActionByTag(7));
    ASSERT_NE(speed, nullptr);
    speed->setSpeed(3);
    // The remaining half second at speed 3 takes a sixth of a second, or 10 frames, which gives 30
    // + 10 = 40. The change acts on the time still to come and does not move the progress already
    // made.
    EXPECT_EQ(runUntilIdle(node.get()), 40);
    expectAt(node.get(), 60, 0);
}

TEST_F(ActionsTest, StoppingByTagLeavesTheNodeWhereItWas) {
    hx::Action* a =
        node->runAction(hx::Sequence::create({hx::MoveBy::create(0.5f, {30, 0}), hx::MoveBy::create(0.5f, {0, 30})}));
    a->setTag(5);
    EXPECT_EQ(node->getActionByTag(5), a);
    // Frame 20 is in the middle of the first move, so the stop must neither jump to its end nor
    // let the second move begin.
    step(20);
    const hx::Vec2 at = node->getPosition();
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    step(30);
    EXPECT_EQ(node->getPosition(), at);
}

// [SECTION] Property actions

TEST_F(ActionsTest, RotateToTakesTheShorterWayAndEndsOnTheAngleGiven) {
    struct Case {
        float from, to, halfway;
    };
    // The halfway column shows the direction: from 10 to 350 the short way is 20 back, through 0,
    // where the long way would pass 180. From 720 to 30 it is 30 forward, through 735 towards 750.
    // The final angle is still the number given, so 30 and not 750.
    for (const Case& c : std::vector<Case>{{10, 350, 0}, {350, 10, 360}, {-170, 170, -180}, {0, 90, 45}, {720, 30, 735}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        node->setRotation(c.from);
        frame = 0;
        node->runAction(hx::RotateTo::create(0.5f, c.to));
        step(15);
        EXPECT_NEAR(node->getRotation(), c.halfway, 1e-3);
        step(15);
        EXPECT_EQ(node->getRotation(), c.to);
    }
}

TEST_F(ActionsTest, ReverseOfByActionsReturnsToTheStart) {
    struct Case {
        const char* name;
        std::function<hx::FiniteTimeAction*()> make;
    };
    // The steps are small whole numbers or powers of two and the colour stays within 0 to 255 (200
    // - 40 = 160, 50 + 100 = 150), so the way back can be compared exactly.
    const std::vector<Case> cases = {
        {"MoveBy",
         [] {
             return hx::MoveBy::create(0.25f, {16, -8});
         }},
        {"JumpBy",
         [] {
             return hx::JumpBy::create(0.25f, {12, 4}, 30, 3);
         }},
        {"BezierBy",
         [] {
             return hx::BezierBy::create(0.25f, {.control1 = {0, 40}, .control2 = {20, 40}, .end = {32, 0}});
         }},
        {"ScaleBy", [] { return hx::ScaleBy::create(0.25f, 2, 4); }},
        {"RotateBy", [] { return hx::RotateBy::create(0.25f, 135); }},
        {"TintBy", [] { return hx::TintBy::create(0.25f, -40, 20, 100); }},
        {"Sequence",
         [] {
             return hx::Sequence::create({hx::MoveBy::create(0.1f, {4, 4}), hx::RotateBy::create(0.1f, -30)});
         }},
        {"Spawn",
         [] {
             return hx::Spawn::create({hx::MoveBy::create(0.1f, {4, 4}), hx::ScaleBy::create(0.2f, 0.5f)});
         }},
        {"Repeat",
         [] {
             return hx::Repeat::create(hx::MoveBy::create(0.1f, {2, 1}), 3);
         }},
        {"eased",
         [] {
             return hx::EaseBackIn::create(hx::MoveBy::create(0.25f, {16, -8}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start differs from the defaults, so an action that returned to 0 or to scale 1 would
        // be noticed. For the ScaleBy row, 1.5 goes to 3 and 6 and back by a half and a quarter.
        node->setPosition({3, 5});
        node->setScale(1.5f);
        node->setRotation(10);
        node->setColor({200, 100, 50});
        hx::FiniteTimeAction* a = c.make();
        // The reverse is taken before the action has run, so it has to follow from the arguments
        // alone and not from a recorded start.
        hx::FiniteTimeAction* r = a->reverse();
        ASSERT_NE(r, nullptr);
        frame = 0;
        node->runAction(hx::Sequence::create({a, r}));
        runUntilIdle(node.get());
        expectAt(node.get(), 3, 5);
        EXPECT_EQ(node->getScaleX(), 1.5f);
        EXPECT_EQ(node->getScaleY(), 1.5f);
        EXPECT_EQ(node->getRotation(), 10.0f);
        EXPECT_EQ(node->getColor(), (hx::Color3B{200, 100, 50}));
    }
}

TEST_F(ActionsTest, ToActionsHaveNoReverse) {
    EXPECT_EQ(hx::MoveTo::create(1, {0, 0})->reverse(), nullptr);
    testing::internal::CaptureStderr();
    // One child without a reverse makes the whole sequence irreversible. This is reported on
    // stderr, which is captured to check the message and keep it out of the test output.
    EXPECT_EQ(hx::Sequence::create({hx::MoveBy::create(1, {1, 0}), hx::ScaleTo::create(1, 2)})->reverse(), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: "), std::string::npos);
    // An ease passes on the null of the action it wraps.
    EXPECT_EQ(hx::EaseIn::create(hx::FadeTo::create(1, 0), 2)->reverse(), nullptr);
}

TEST_F(ActionsTest, PropertyActionsPassTheirMidpointsAndLandExactly) {
    Gauge* g = Gauge::make();
    add(g);
    g->setPercentage(20);
    node->setOpacity(255);
    node->setPosition({0, 0});
    // All run at once on one node but change different properties, so they must not disturb each
    // other. The colour is not set beforehand, and the expected midpoint counts on a new node
    // being white.
    node->runAction(hx::Spawn::create({
        hx::FadeTo::create(0.5f, 55),
        hx::TintTo::create(0.5f, 55, 105, 255),
        hx::JumpTo::create(0.5f, {30.5f, 0.25f}, 40, 1),
        hx::ScaleTo::create(0.5f, 2, 0.25f),
    }));
    hx::Node* curve = add(hx::Node::create());
    curve->setPosition({0, 0});
    curve->runAction(hx::BezierTo::create(0.5f, {.control1 = {0, 80}, .control2 = {80, 80}, .end = {80.5f, 0.3f}}));
    g->runAction(hx::Spawn::create({hx::ProgressTo::create(0.5f, 80), hx::ActionTween::create(0.5f, "width", 10, 0.7f)}));
    step(15);
    // Frame 15 is halfway: opacity is (255 + 55) / 2 = 155 and the colour is the same kind of
    // mean, with (255 + 105) / 2 = 180 for green.
    EXPECT_EQ(node->getOpacity(), 155);
    EXPECT_EQ(node->getColor(), (hx::Color3B{155, 180, 255}));
    // Halfway along a single jump the full height of 40 is added to half of the rise, 0.25 / 2 =
    // 0.125.
    EXPECT_NEAR(node->getPosition().y, 40.125f, 1e-3) << "the top of the single jump";
    // A cubic curve at one half is (start + 3 * control1 + 3 * control2 + end) / 8. With the start
    // and the first control at x = 0 this leaves (240 + 80.5) / 8, about 40.06.
    EXPECT_NEAR(curve->getPosition().x, (3 * 80 + 80.5f) / 8, 1e-3);
    EXPECT_NEAR(curve->getPosition().y, (3 * 80 + 3 * 80 + 0.3f) / 8, 1e-3);
    EXPECT_NEAR(g->getPercentage(), 50, 1e-3);
    step(15);
    EXPECT_EQ(node->getOpacity(), 55);
    EXPECT_EQ(node->getColor(), (hx::Color3B{55, 105, 255}));
    // The end values are mostly fractions, so landing on them exactly shows that the last step
    // does not leave a rounding error behind.
    expectAt(node.get(), 30.5f, 0.25f);
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 0.25f);
    expectAt(curve, 80.5f, 0.3f);
    EXPECT_EQ(g->getPercentage(), 80.0f);
    EXPECT_EQ(g->tweened["width"], 0.7f);
}

TEST_F(ActionsTest, InstantsChangeVisibilityAndPlace) {
    struct Case {
        const char* name;
        std::function<hx::FiniteTimeAction*()> make;
        bool visibleBefore, visibleAfter;
    };
    // Each row starts in the opposite state to the one expected, so an action that did nothing
    // would fail. Reversing Show gives what Hide does.
    const std::vector<Case> cases = {
        {"Show", [] { return hx::Show::create(); }, false, true},
        {"Hide", [] { return hx::Hide::create(); }, true, false},
        {"Toggle on", [] { return hx::ToggleVisibility::create(); }, false, true},
        {"Toggle off", [] { return hx::ToggleVisibility::create(); }, true, false},
        {"Show reversed", [] { return hx::Show::create()->reverse(); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setVisible(c.visibleBefore);
        node->runAction(c.make());
        step();
        EXPECT_EQ(node->isVisible(), c.visibleAfter);
    }
    node->runAction(hx::Place::create({7.5f, -2}));
    step();
    expectAt(node.get(), 7.5f, -2);
}

TEST_F(ActionsTest, ByMovesStackWithOtherMoves) {
    node->runAction(hx::MoveBy::create(0.5f, {30, 0}));
    node->runAction(hx::MoveBy::create(0.5f, {0, 30}));
    step(10);
    // Both moves are a third done at this point. They must add their increments to the current
    // position; one that worked from its stored start would undo this shift and the other move's
    // share.
    node->setPosition(node->getPosition() + hx::Vec2{100, 0});  // someone else moves it meanwhile
    runUntilIdle(node.get());
    // The sum is 30 + 100 = 130, with a small tolerance because many added increments round.
    EXPECT_NEAR(node->getPosition().x, 130, 1e-4);
    EXPECT_NEAR(node->getPosition().y, 30, 1e-4);
}

// [SECTION] Eases

TEST(EaseCurves, KnownMidpoints) {
    struct Case {
        const char* name;
        float got, want;
    };
    // The values follow from the curve formulas: in 2 is 0.5 squared, out 2 is its square root,
    // and sineIn is 1 - cos(45 degrees). The exponential one is 2 to the power -5 = 0.03125. The
    // out forms mirror the in forms, so elasticOut is 1 + 0.015625 where elasticIn is -0.015625,
    // and the inOut forms squeeze an in curve into the first half, so exponentialInOut at a
    // quarter is half of 0.03125.
    const std::vector<Case> cases = {
        {"in 2", hx::ease::in(0.5f, 2), 0.25f},
        {"out 2", hx::ease::out(0.5f, 2), 0.70710678f},
        {"inOut 2 at 1/4", hx::ease::inOut(0.25f, 2), 0.125f},
        {"inOut 2 at 1/2", hx::ease::inOut(0.5f, 2), 0.5f},
        {"elasticIn", hx::ease::elasticIn(0.5f, 0.3f), -0.015625f},
        {"elasticOut", hx::ease::elasticOut(0.5f, 0.3f), 1.015625f},
        {"elasticInOut", hx::ease::elasticInOut(0.5f, 0.3f), 0.5f},
        {"backIn", hx::ease::backIn(0.5f), -0.0876975f},
        {"backOut", hx::ease::backOut(0.5f), 1.0876975f},
        {"backInOut", hx::ease::backInOut(0.5f), 0.5f},
        {"sineIn", hx::ease::sineIn(0.5f), 0.29289322f},
        {"sineOut", hx::ease::sineOut(0.5f), 0.70710678f},
        {"sineInOut", hx::ease::sineInOut(0.25f), 0.14644661f},
        {"exponentialIn", hx::ease::exponentialIn(0.5f), 0.03125f},
        {"exponentialOut", hx::ease::exponentialOut(0.5f), 0.96875f},
        {"exponentialInOut", hx::ease::exponentialInOut(0.25f), 0.015625f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5) << c.name;
}

TEST_F(ActionsTest, EveryEaseIsExactAtBothEndsAndLandsTheTarget) {
    using Make = std::function<hx::ActionEase*(hx::ActionInterval*)>;
    const std::vector<std::pair<const char*, Make>> eases = {
        {"EaseIn", [](hx::ActionInterval* a) { return hx::EaseIn::create(a, 2.5f); }},
        {"EaseOut", [](hx::ActionInterval* a) { return hx::EaseOut::create(a, 2.5f); }},
        {"EaseInOut", [](hx::ActionInterval* a) { return hx::EaseInOut::create(a, 2.5f); }},
        {"EaseElasticIn", [](hx::ActionInterval* a) { return hx::EaseElasticIn::create(a); }},
        {"EaseElasticOut", [](hx::ActionInterval* a) { return hx::EaseElasticOut::create(a); }},
        {"EaseElasticInOut", [](hx::ActionInterval* a) { return hx::EaseElasticInOut::create(a, 0.45f); }},
        {"EaseBackIn", [](hx::ActionInterval* a) { return hx::EaseBackIn::create(a); }},
        {"EaseBackOut", [](hx::ActionInterval* a) { return hx::EaseBackOut::create(a); }},
        {"EaseBackInOut", [](hx::ActionInterval* a) { return hx::EaseBackInOut::create(a); }},
        {"EaseSineIn", [](hx::ActionInterval* a) { return hx::EaseSineIn::create(a); }},
        {"EaseSineOut", [](hx::ActionInterval* a) { return hx::EaseSineOut::create(a); }},
        {"EaseSineInOut", [](hx::ActionInterval* a) { return hx::EaseSineInOut::create(a); }},
        {"EaseExponentialIn", [](hx::ActionInterval* a) { return hx::EaseExponentialIn::create(a); }},
        {"EaseExponentialOut", [](hx::ActionInterval* a) { return hx::EaseExponentialOut::create(a); }},
        {"EaseExponentialInOut", [](hx::ActionInterval* a) { return hx::EaseExponentialInOut::create(a); }},
    };
    for (const auto& [name, make] : eases) {
        SCOPED_TRACE(name);
        hx::ActionEase* e = make(hx::MoveTo::create(0.5f, {100.3f, -7.7f}));
        ASSERT_NE(e, nullptr);
        // The ends must be exactly 0 and 1, because a curve that came to 0.99999 would leave the
        // wrapped move short of its target.
        EXPECT_EQ(e->curve(0), 0.0f);
        EXPECT_EQ(e->curve(1), 1.0f);
        EXPECT_EQ(e->getDuration(), 0.5f);
        node->setPosition({0.1f, 0.2f});
        frame = 0;
        // A clone is run and not the ease itself, so a copy that lost its rate, its period or the
        // wrapped move would show up here.
        node->runAction(e->clone());
        // An ease bends the progress but not the duration, so the end stays on frame 30.
        EXPECT_EQ(runUntilIdle(node.get()), 30);
        expectAt(node.get(), 100.3f, -7.7f);
    }
}

TEST_F(ActionsTest, NestedEasesLandExactly) {
    node->setScale(0);
    node->runAction(hx::EaseIn::create(hx::EaseElasticOut::create(hx::ScaleTo::create(0.8f, 1)), 1.6f));
    // 0.8 s is 48 frames, and the two curves in a row must still hand an exact 1 to the scale.
    EXPECT_EQ(runUntilIdle(node.get()), 48);
    EXPECT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(ActionsTest, EasedSequenceRunsEachCallbackOnceEvenWhenTheEaseOvershoots) {
    using Make = std::function<hx::ActionEase*(hx::ActionInterval*)>;
    // These curves leave the range from 0 to 1 or turn back on the way; elasticIn, for one, is at
    // -0.015625 halfway. The sequence inside therefore gets progress that is not rising steadily,
    // and must neither run a callback twice nor skip one.
    const std::vector<Make> eases = {
        [](hx::ActionInterval* a) { return hx::EaseElasticInOut::create(a); },
        [](hx::ActionInterval* a) { return hx::EaseBackInOut::create(a); },
        [](hx::ActionInterval* a) { return hx::EaseElasticIn::create(a); },
    };
    for (size_t i = 0; i < eases.size(); ++i) {
        SCOPED_TRACE(i);
        int calls = 0;
        node->setPosition({0, 0});
        frame = 0;
        // The first callback adds 1 and the second 10, so the sum tells which went wrong: 12 would
        // mean the first ran twice, and 1 that the second did not run.
        node->runAction(eases[i](
            hx::Sequence::create({hx::MoveBy::create(0.25f, {8, 0}), hx::CallFunc::create([&calls] { ++calls; }),
                                  hx::MoveBy::create(0.25f, {0, 8}), hx::CallFunc::create([&calls] { calls += 10; })})));
        EXPECT_EQ(runUntilIdle(node.get()), 30);
        EXPECT_EQ(calls, 11) << "each callback once, the last one too";
        expectAt(node.get(), 8, 8);
    }
}

// [SECTION] Reuse and bad input

TEST_F(ActionsTest, FinishedActionsRunAgainAndClonesRunSideBySide) {
    // Held by a reference because the same sequence is run a second time, after the node has let
    // go of it.
    hx::RefPtr<hx::Sequence> seq =
        hx::Sequence::create({hx::MoveBy::create(0.25f, {10, 0}), hx::MoveBy::create(0.25f, {0, 10})});
    hx::Node* other = add(hx::Node::create());
    node->runAction(seq.get());
    // The clone has its own progress, so both nodes can move side by side and end on the same
    // frame.
    other->runAction(seq->clone());
    EXPECT_EQ(runUntilIdle(node.get()), 30);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0);
    expectAt(other, 10, 10);
    node->runAction(seq.get());  // finished: it may run again
    runUntilIdle(node.get());
    // A relative move starts from where the node is now, so the second run goes from (10, 10) to
    // (20, 20).
    expectAt(node.get(), 20, 20);
}

TEST_F(ActionsTest, RunningARunningActionIsReported) {
    hx::Action* a = node->runAction(hx::MoveBy::create(1, {1, 0}));
    testing::internal::CaptureStderr();
    // The action is still running on the first node, and one action object cannot serve two nodes
    // at a time; the test asks for a message on stderr.
    add(hx::Node::create())->runAction(a);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: "), std::string::npos);
}

TEST_F(ActionsTest, BadArgumentsGiveNullOrSafeFallbacks) {
    testing::internal::CaptureStderr();
    // These calls report their bad input on stderr, so the capture starts before the first of them
    // and is read once at the end.
    EXPECT_EQ(hx::Sequence::create(std::vector<hx::FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(hx::Sequence::create({nullptr}), nullptr);
    EXPECT_EQ(hx::Sequence::createWithTwoActions(hx::DelayTime::create(1), nullptr), nullptr);
    // The list form skips null entries and keeps the rest, while the two-action form above gives
    // null if one is missing. The duration counts the remaining child alone.
    hx::Sequence* skipped = hx::Sequence::create({nullptr, hx::DelayTime::create(0.5f)});
    ASSERT_NE(skipped, nullptr);
    EXPECT_EQ(skipped->getActionCount(), 1u);
    EXPECT_EQ(skipped->getDuration(), 0.5f);
    EXPECT_EQ(hx::Spawn::create(std::vector<hx::FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(hx::Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(hx::RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(hx::Speed::create(nullptr, 1), nullptr);
    EXPECT_EQ(hx::EaseIn::create(nullptr, 2), nullptr);
    // A rate of 0 is refused, as is the negative period on the next line; both give null instead
    // of an action.
    EXPECT_EQ(hx::EaseIn::create(hx::DelayTime::create(1), 0), nullptr);
    EXPECT_EQ(hx::EaseElasticOut::create(hx::DelayTime::create(1), -1), nullptr);
    // Undoing a scale by 0 would need the factor 1 / 0, so there is no reverse.
    EXPECT_EQ(hx::ScaleBy::create(1, 0)->reverse(), nullptr);
    node->runAction(hx::ActionTween::create(0.1f, "width", 0, 1));  // a plain node is no delegate
    node->runAction(hx::ProgressTo::create(0.1f, 50));              // nor a progress target
    // On an unsuitable node both actions report it but still use up their 0.1 s, so a sequence
    // containing one would keep its timing.
    EXPECT_EQ(runUntilIdle(node.get()), 6);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("hxengine: Sequence"), std::string::npos);
    EXPECT_NE(err.find("hxengine: ActionTween"), std::string::npos);
    EXPECT_NE(err.find("hxengine: ProgressTo"), std::string::npos);
}

// 0.1f summed three times falls short of 0.3f by a few 1e-9 s: the tolerance
// must still end the action on the third step, and so must every boundary
// inside a composite (`mark`: the step on which the probe first gets update(1)).
TEST_F(ActionsTest, StepsThatFallShortOfTheEndByRoundingStillEndOnTime) {
    struct Case {
        const char* name;
        float dt, probe;  // step, probe duration
        std::function<hx::Action*(Probe* probe)> make;
        // A mark of -1 goes with a row that does not use the probe, since firstEnd then keeps its
        // initial value.
        int mark, steps, ones;  // ones: update(1) calls the probe gets (once per run)
    };
    // With steps of 0.1, a boundary at 0.3 must fall on step 3, not 4. The Repeat row ends a run
    // on steps 3 and 6, which gives two updates with 1. In the row after it three repeats of 0.3
    // come first, so the probe of duration 0 starts and ends on step 9.
    const std::vector<Case> cases = {
        {"MoveTo 0.3 at 0.1", 0.1f, 0,
         [](Probe*) {
             return hx::MoveTo::create(0.3f, {5, 5});
         },
         -1, 3, 0},
        {"Sequence boundary", 0.1f, 0,
         [](Probe* p) {
             return hx::Sequence::create({hx::DelayTime::create(0.3f), p, hx::FadeOut::create(0.3f)});
         },
         3, 6, 1},
        {"Repeat boundary", 0.1f, 0.3f, [](Probe* p) { return hx::Repeat::create(p, 2); }, 3, 6, 2},
        {"Spawn's shorter child", 0.1f, 0.3f,
         [](Probe* p) {
             return hx::Spawn::create({p, hx::DelayTime::create(0.6f)});
         },
         3, 6, 1},
        {"after a Repeat in a Sequence", 0.1f, 0,
         [](Probe* p) {
             return hx::Sequence::create({hx::Repeat::create(hx::DelayTime::create(0.3f), 3), p});
         },
         9, 9, 1},
        {"Sequence boundary at 1/60", kStep, 0,
         [](Probe* p) {
             return hx::Sequence::create({hx::DelayTime::create(0.25f), p, hx::FadeOut::create(0.25f)});
         },
         15, 30, 1},
    };
    // The manager is stepped directly and not through the frame loop, so each row can choose its
    // own step length.
    hx::ActionManager* am = d.getActionManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int steps = 0;
        Probe::Log log;
        // The probe reads the step count through this pointer, so the count must be raised before
        // each update for firstEnd to name the step in progress.
        log.clock = &steps;
        node->runAction(c.make(Probe::make(c.probe, &log)));
        // The limit of 100 lets an action that does not end fail the step check instead of hanging
        // the test.
        while (node->getNumberOfRunningActions() > 0 && steps < 100) {
            ++steps;
            am->update(c.dt);
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(log.firstEnd, c.mark);
        // An exact comparison: an end reached within the tolerance must still be passed on as
        // exactly 1, and once per run.
        EXPECT_EQ(std::count(log.t.begin(), log.t.end(), 1.0f), c.ones);
    }
}

}  // namespace
