/*
 * Checks the engine's node tree: transforms, child order, enter and exit calls, cascaded opacity
 * and colour, and scheduled callbacks. The director is one shared instance, so the fixture resets
 * it before and after a test to keep scenes from leaking into the next. A scene given to
 * runWithScene enters only during mainLoop, so tests that need running nodes step a frame first.
 * Recorder nodes write their calls into the fixture's log, and a test clears it between phases to
 * compare just the calls of one step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace {

// Logs a call before handing it to the base class, which passes it on to the children. A parent
// therefore appears in the log ahead of its child.
struct Recorder : hx::Node {
    static Recorder* make(std::vector<std::string>* log, const std::string& name) {
        auto* r = new Recorder();
        r->log_ = log;
        r->setName(name);
        r->autorelease();
        return r;
    }
    void onEnter() override {
        log_->push_back("enter " + getName());
        hx::Node::onEnter();
    }
    void onExit() override {
        log_->push_back("exit " + getName());
        hx::Node::onExit();
    }
    void cleanup() override {
        log_->push_back("cleanup " + getName());
        hx::Node::cleanup();
    }
    std::vector<std::string>* log_ = nullptr;
};

class NodeTest : public ::testing::Test {
protected:
    std::vector<std::string> log;  // outlives the scene, which exits in TearDown
    void SetUp() override { hx::Director::instance().reset(); }
    // The reset comes first because the exiting scene still calls its nodes; draining then
    // releases what the test left in the pool.
    void TearDown() override {
        hx::Director::instance().reset();
        hx::AutoreleasePool::current().drain();
    }
};

TEST_F(NodeTest, TransformPlacesAnchorAtPositionAndRotatesClockwise) {
    hx::Node* n = hx::Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition({200, 100});
    const hx::Vec2 centre = n->convertToWorldSpace({50, 25});
    EXPECT_FLOAT_EQ(centre.x, 200);
    EXPECT_FLOAT_EQ(centre.y, 100);
    n->setRotation(90);
    // The point lies 50 right of the anchor; a clockwise quarter turn puts it 50 below, at y = 100
    // - 50.
    const hx::Vec2 right = n->convertToWorldSpace({100, 25});  // the +x edge turns to -y
    EXPECT_NEAR(right.x, 200, 1e-3);
    EXPECT_NEAR(right.y, 50, 1e-3);
    n->setRotation(0);
    n->setScale(2);
    // Scaling works around the anchor: width 100 * 2 = 200, centred on x = 200, so the box starts
    // at 100.
    const hx::Rect box = n->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 100);
    EXPECT_FLOAT_EQ(box.size.width, 200);
    EXPECT_NEAR(n->convertToNodeSpace({200, 100}).x, 50, 1e-4);
    n->setIgnoreAnchorPointForPosition(true);
    EXPECT_FLOAT_EQ(n->convertToWorldSpace({0, 0}).x, 200);
}

TEST_F(NodeTest, ChildrenSortByZThenOrderOfAdding) {
    hx::Node* p = hx::Node::create();
    std::vector<hx::Node*> kids;
    for (int z : {2, 0, 2, -1, 0}) {
        hx::Node* c = hx::Node::create();
        p->addChild(c, z);
        kids.push_back(c);
    }
    p->sortAllChildren();
    // Added with z 2, 0, 2, -1, 0: the -1 comes first, and equal z values keep their order of
    // adding.
    const std::vector<hx::Node*> want = {kids[3], kids[1], kids[4], kids[0], kids[2]};
    EXPECT_EQ(p->getChildren(), want);
    p->reorderChild(kids[1], 2);  // moves behind the other z 2 children
    p->sortAllChildren();
    EXPECT_EQ(p->getChildren().back(), kids[1]);
}

TEST_F(NodeTest, EnterExitAndCleanupFollowTheTree) {
    hx::Scene* scene = hx::Scene::create();
    Recorder* a = Recorder::make(&log, "a");
    Recorder* b = Recorder::make(&log, "b");
    a->addChild(b);
    scene->addChild(a);
    hx::Director::instance().runWithScene(scene);
    hx::Director::instance().mainLoop(1 / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b"}));
    log.clear();
    // Holds a while it has no parent; the release at the end balances it.
    a->retain();
    // Passing false skips cleanup, so the log must show exits alone.
    a->removeFromParentAndCleanup(false);
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit b"}));
    EXPECT_FALSE(b->isRunning());
    log.clear();
    scene->addChild(a);  // entering a running parent enters at once
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b"}));
    a->release();
}

TEST_F(NodeTest, OpacityAndColourCascadeWhenEnabled) {
    hx::Node* p = hx::Node::create();
    hx::Node* c = hx::Node::create();
    p->addChild(c);
    p->setOpacity(128);
    EXPECT_EQ(c->getDisplayedOpacity(), 255);
    p->setCascadeOpacityEnabled(true);
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
    c->setOpacity(128);
    // The opacities multiply: 128 * 128 / 255 is about 64.
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    p->setCascadeColorEnabled(true);
    p->setColor({255, 0, 128});
    EXPECT_EQ(c->getDisplayedColor(), (hx::Color3B{255, 0, 128}));
}

TEST_F(NodeTest, CallbacksWaitUntilTheNodeRuns) {
    // The RefPtr keeps the node alive through a frame in which no parent holds it.
    hx::RefPtr<hx::Node> n = hx::Node::create();
    int fired = 0;
    n->schedule([&](float) { ++fired; }, "tick");
    hx::Director::instance().mainLoop(1 / 60.0f);
    EXPECT_EQ(fired, 0) << "not in a running scene";
    hx::Scene* scene = hx::Scene::create();
    scene->addChild(n.get());
    hx::Director::instance().runWithScene(scene);
    hx::Director::instance().mainLoop(1 / 60.0f);  // the scene enters at the end of this frame's step
    hx::Director::instance().mainLoop(1 / 60.0f);
    EXPECT_EQ(fired, 1);
    n->unschedule("tick");
    hx::Director::instance().mainLoop(1 / 60.0f);
    EXPECT_EQ(fired, 1);
}

}  // namespace
