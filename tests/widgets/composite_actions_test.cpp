// composite_actions_test.cpp - QVSequence, QVSpawn, QVExtraAction and
// qv_scheduleActionRepeat at fixed 1/60 s steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "qvwidgets/composite_actions.h"

namespace {

// Runs composite actions on one node and checks where it stands, how many actions it still has and
// on which frame callbacks fire. SetUp brings a scene up and hangs the node in it; step() then
// drives the director one fixed step at a time and counts the steps in frame, which mark() writes
// into its log entries. Times turn into frames at 60 a second, so a 0.25 s action ends on step 15
// and a 0.5 s one on step 30.
constexpr float kStep = 1.0f / 60;

class CompositeActionsTest : public ::testing::Test {
protected:
    hx::Director& d = hx::Director::instance();
    // Owns a reference, so the node outlives its removal from the scene and the pool drains
    // between frames.
    hx::RefPtr<hx::Node> node;
    int frame = 0;

    void SetUp() override {
        d.reset();
        d.runWithScene(hx::Scene::create());
        // The scene only becomes the running one in this loop, and the node is added to the
        // running scene next. The loop bypasses step(), so frame stays 0.
        d.mainLoop(kStep);
        node = hx::Node::create();
        d.getRunningScene()->addChild(node.get());
    }
    void TearDown() override {
        d.reset();
        node = nullptr;
        hx::AutoreleasePool::current().drain();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Counted before the loop runs, so a callback fired in the first step sees frame 1.
            ++frame;
            d.mainLoop(kStep);
        }
    }
    hx::CallFunc* mark(std::vector<std::string>* log, const std::string& name) {
        // frame is read when the callback fires, not when it is made. log is kept as a bare
        // pointer, so the vector has to outlive the action.
        return hx::CallFunc::create([this, log, name] { log->push_back(name + "@" + std::to_string(frame)); });
    }
    void expectAt(float x, float y) {
        EXPECT_NEAR(node->getPosition().x, x, 1e-3) << "frame " << frame;  // a boundary step hands its
        EXPECT_NEAR(node->getPosition().y, y, 1e-3) << "frame " << frame;  // rounding rest to the next child
    }
};

// A variadic forwarder, to reach createWithVariableList as callers do.
QVSequence* sequenceOf(hx::FiniteTimeAction* first, ...) {
    va_list args;
    // The first action is a named parameter, so args starts at the second; the caller has to end
    // the list with nullptr.
    va_start(args, first);
    QVSequence* s = QVSequence::createWithVariableList(first, args);
    va_end(args);
    return s;
}

}  // namespace

TEST_F(CompositeActionsTest, NullOrEmptyInputGivesNull) {
    EXPECT_EQ(QVSequence::create(static_cast<hx::FiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(QVSequence::create(std::vector<hx::FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(QVSpawn::create(static_cast<hx::FiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(QVSpawn::create(std::vector<hx::FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(sequenceOf(nullptr, nullptr), nullptr);
}

TEST_F(CompositeActionsTest, SingleActionIsPairedWithTheFiller) {
    auto* move = hx::MoveBy::create(0.5f, {30, 0});
    QVSequence* s = QVSequence::create(move, nullptr);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->getActionCount(), 2u);
    EXPECT_EQ(s->getAction(0), move);
    EXPECT_NE(dynamic_cast<QVExtraAction*>(s->getAction(1)), nullptr);
    EXPECT_FLOAT_EQ(s->getDuration(), 0.5f);

    node->runAction(s);
    // 29 steps make about 0.483 s, just short of the move's 0.5 s; the 30th completes it.
    step(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    step();
    expectAt(30, 0);  // moved once, the filler added nothing
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    QVSequence* fromList = QVSequence::create(std::vector<hx::FiniteTimeAction*>{hx::DelayTime::create(0.2f)});
    ASSERT_NE(fromList, nullptr);
    EXPECT_NE(dynamic_cast<QVExtraAction*>(fromList->getAction(1)), nullptr);
    QVSpawn* group = QVSpawn::create(hx::DelayTime::create(0.2f), nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(dynamic_cast<QVExtraAction*>(group->getAction(1)), nullptr);
    EXPECT_FLOAT_EQ(group->getDuration(), 0.2f);
}

TEST_F(CompositeActionsTest, ThreeActionsFoldToTheLeftAndRunInOrder) {
    auto* a = hx::MoveBy::create(0.25f, {10, 0});
    auto* b = hx::MoveBy::create(0.25f, {0, 10});
    auto* c = hx::MoveBy::create(0.5f, {5, 5});
    QVSequence* s = QVSequence::create(a, b, c, nullptr);
    ASSERT_NE(s, nullptr);
    auto* inner = dynamic_cast<QVSequence*>(s->getAction(0));
    ASSERT_NE(inner, nullptr);  // ((a, b), c)
    EXPECT_EQ(inner->getAction(0), a);
    EXPECT_EQ(inner->getAction(1), b);
    EXPECT_EQ(s->getAction(1), c);
    // (0.25 + 0.25) + 0.5: the inner pair counts as one child with its own total.
    EXPECT_FLOAT_EQ(s->getDuration(), 1.0f);

    node->runAction(s);
    step(15);
    expectAt(10, 0);  // a done, b not begun
    step(15);
    expectAt(10, 10);
    step(30);
    expectAt(15, 15);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(CompositeActionsTest, ListsAndArgumentListsBuildTheSameChain) {
    std::vector<std::string> fromArgs, fromList;
    node->runAction(sequenceOf(hx::DelayTime::create(0.1f), mark(&fromArgs, "one"), hx::DelayTime::create(0.2f),
                               mark(&fromArgs, "two"), nullptr));
    node->runAction(QVSequence::create(std::vector<hx::FiniteTimeAction*>{
        hx::DelayTime::create(0.1f), mark(&fromList, "one"), hx::DelayTime::create(0.2f), mark(&fromList, "two")}));
    step(30);
    // The delays end at 0.1 s and 0.1 + 0.2 = 0.3 s, which are steps 6 and 18, and the instant
    // callbacks fire in those same steps.
    EXPECT_EQ(fromArgs, (std::vector<std::string>{"one@6", "two@18"}));
    EXPECT_EQ(fromList, fromArgs);
}

TEST_F(CompositeActionsTest, SequenceCloneAndReverseKeepTheClass) {
    auto* first = hx::MoveBy::create(0.25f, {10, 0});
    auto* second = hx::MoveBy::create(0.5f, {0, 20});
    QVSequence* s = QVSequence::createWithTwoActions(first, second);

    QVSequence* copy = s->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, s);
    // The child is copied as well, not shared with the original.
    EXPECT_NE(copy->getAction(0), first);
    EXPECT_NE(dynamic_cast<hx::MoveBy*>(copy->getAction(0)), nullptr);
    EXPECT_FLOAT_EQ(copy->getAction(0)->getDuration(), 0.25f);
    EXPECT_FLOAT_EQ(copy->getAction(1)->getDuration(), 0.5f);

    QVSequence* back = s->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getAction(0)->getDuration(), 0.5f);  // the second child's reverse runs first
    node->runAction(back);
    // 30 steps run the reversed second move (0, -20) over 0.5 s, then 15 steps run the reversed
    // first move (-10, 0) over 0.25 s.
    step(30);
    expectAt(0, -20);
    step(15);
    expectAt(-10, -20);
}

TEST_F(CompositeActionsTest, SpawnRunsTogetherAndReverseKeepsTheOrder) {
    auto* a = hx::MoveBy::create(0.5f, {10, 0});
    auto* b = hx::MoveBy::create(0.25f, {0, 10});
    auto* c = hx::DelayTime::create(0.75f);
    QVSpawn* g = QVSpawn::create(a, b, c, nullptr);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(dynamic_cast<QVSpawn*>(g->getAction(0)), nullptr);
    EXPECT_EQ(g->getAction(1), c);
    EXPECT_FLOAT_EQ(g->getDuration(), 0.75f);  // the longest child

    // Clones, so that the pair does not share child actions with g, which runs on the node below.
    QVSpawn* pair = QVSpawn::createWithTwoActions(a->clone(), b->clone());
    hx::RefPtr<QVSpawn> back = pair->reverse();  // kept past the frames below, which drain the pool
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->getAction(0)->getDuration(), 0.5f);  // same order, each reversed
    EXPECT_FLOAT_EQ(back->getAction(1)->getDuration(), 0.25f);
    QVSpawn* copy = pair->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getAction(0), pair->getAction(0));

    node->runAction(g);
    // At 0.25 s a is halfway, at x 5, while b has finished its 10 in y.
    step(15);
    expectAt(5, 10);
    step(15);
    expectAt(10, 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);  // the delay holds the group to 0.75 s
    step(15);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    node->runAction(back.get());
    // Starts at (10, 10), where g left the node; the reversed moves of (-10, 0) and (0, -10) bring
    // it back to the origin.
    step(30);
    expectAt(0, 0);
}

TEST_F(CompositeActionsTest, FillerTakesNoTimeAndCopiesItself) {
    QVExtraAction* e = QVExtraAction::create();
    EXPECT_FLOAT_EQ(e->getDuration(), 0.0f);
    EXPECT_NE(dynamic_cast<QVExtraAction*>(e->clone()), nullptr);
    EXPECT_NE(dynamic_cast<QVExtraAction*>(e->reverse()), nullptr);
    EXPECT_NE(e->clone(), e);
    node->runAction(e);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    expectAt(0, 0);
}

TEST_F(CompositeActionsTest, ReverseOfAChainWithoutAReverseIsAnEmptyChain) {
    QVSequence* s = QVSequence::create(hx::MoveTo::create(0.2f, {50, 50}), hx::DelayTime::create(0.1f), nullptr);
    QVSequence* back = s->reverse();  // MoveTo has no reverse
    ASSERT_NE(back, nullptr);
    // One child without a reverse leaves the whole chain empty. The result is not null, so a
    // caller has to look at the count to notice.
    EXPECT_EQ(back->getActionCount(), 0u);
    node->runAction(back);
    step(2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    expectAt(0, 0);
}

TEST_F(CompositeActionsTest, RepeatedCallbackEveryIntervalUntilStopped) {
    std::vector<std::pair<int, float>> calls;
    ASSERT_NE(qv_scheduleActionRepeat(node.get(), 0.5f, [&](float dt) { calls.emplace_back(frame, dt); }), nullptr);
    step(29);
    EXPECT_TRUE(calls.empty());
    step(61);
    // 0.5 s is 30 steps, so 29 + 61 = 90 steps give three calls. dt is the whole interval, not the
    // 1/60 s of the frame.
    EXPECT_EQ(calls, (std::vector<std::pair<int, float>>{{30, 0.5f}, {60, 0.5f}, {90, 0.5f}}));
    node->stopAllActions();
    step(60);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(CompositeActionsTest, RepeatedCallbackEndsWithItsNode) {
    int calls = 0;
    qv_scheduleActionRepeat(node.get(), 0.5f, [&](float) { ++calls; });
    step(30);
    EXPECT_EQ(calls, 1);
    // The fixture still holds the node, so it is the removal and not the node's destruction that
    // ends the repeats.
    node->removeFromParent();
    step(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(qv_scheduleActionRepeat(nullptr, 0.5f, [](float) {}), nullptr);
}
