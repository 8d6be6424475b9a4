#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/transition.h"
#include "engine_test_support.h"

namespace {

using Named = enginetest::LoggingScene;

class TransitionTest : public ::testing::Test {
protected:
    hx::Director& d = hx::Director::instance();
    std::vector<std::string> log;
    void SetUp() override {
        d.reset();
        d.getView().setFrameSize(1280, 720);
        d.getView().setDesignResolution(1280, 720, hx::ResolutionPolicy::NoBorder);
    }
    void TearDown() override { d.reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) d.mainLoop(1 / 60.0f);
    }
};

TEST_F(TransitionTest, PushedSlideInRunsItsTimeThenLeavesTheNewSceneRunning) {
    Named* a = Named::make("a", &log);
    d.runWithScene(a);
    frames(1);
    Named* b = Named::make("b", &log);
    d.pushScene(hx::TransitionSlideIn::create(0.5f, b, hx::Edge::Left));
    frames(1);  // the transition starts
    EXPECT_TRUE(d.getRunningScene()->isTransition());
    EXPECT_TRUE(b->isRunning());
    frames(15);  // a quarter of the way after 15 steps of its 30
    EXPECT_NEAR(b->getPosition().x, -1280 * 0.5f, 1.0f);
    EXPECT_NEAR(a->getPosition().x, 1280 * 0.5f, 1.0f);
    frames(15);  // time is up: it replaces itself on the next frame
    frames(1);
    EXPECT_EQ(d.getRunningScene(), b);
    EXPECT_EQ(b->getPosition().x, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "exit a"})) << "a push keeps a";
    ASSERT_EQ(d.getSceneStack().size(), 2u);
    EXPECT_EQ(d.getSceneStack()[1], b);
}

TEST_F(TransitionTest, ReplacingThroughATransitionCleansTheOldSceneUp) {
    d.runWithScene(Named::make("a", &log));
    frames(1);
    d.replaceScene(hx::TransitionPageTurn::create(0.2f, Named::make("b", &log), false));
    frames(14);
    EXPECT_EQ(d.getRunningScene()->getName(), "b");
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "exit a", "cleanup a"}));
    EXPECT_EQ(d.getSceneStack().size(), 1u);
}

TEST_F(TransitionTest, PoppingATransitionBeforeItsTimeExitsTheIncomingScene) {
    d.runWithScene(Named::make("a", &log));
    frames(1);
    d.pushScene(hx::TransitionSlideIn::create(0.5f, Named::make("b", &log), hx::Edge::Right));
    frames(5);
    d.popScene();
    frames(1);
    EXPECT_EQ(d.getRunningScene()->getName(), "a");
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "exit a", "exit b", "cleanup b", "enter a"}));
}

}  // namespace
