/*
 * Drives the director's scene stack one frame at a time and checks which scene runs, what the
 * stack holds and which enter, exit and cleanup calls the scenes log. Calls such as pushScene and
 * popScene only record a change; the next mainLoop carries it out, so tests look at the state both
 * before and after a frame. The last test draws a scene on a canvas and reads pixels back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine_test_support.h"

namespace {

using Named = enginetest::LoggingScene;

// The director is a single shared instance, so it is reset on both sides of each test. The scenes
// write to log through a pointer; resetting in TearDown happens while log still exists.
class DirectorTest : public ::testing::Test {
protected:
    hx::Director& d = hx::Director::instance();
    std::vector<std::string> log;
    void SetUp() override { d.reset(); }
    void TearDown() override { d.reset(); }
    void frame() { d.mainLoop(1 / 60.0f); }
    // Names run from the bottom of the stack to the top, separated by commas.
    std::string stack() const {
        std::string s;
        for (hx::Scene* sc : d.getSceneStack()) s += (s.empty() ? "" : ",") + sc->getName();
        return s;
    }
};

TEST_F(DirectorTest, ChangesApplyOnTheNextFrame) {
    Named* a = Named::make("a", &log);
    d.runWithScene(a);
    EXPECT_EQ(d.getRunningScene(), nullptr);
    frame();
    EXPECT_EQ(d.getRunningScene(), a);
    Named* b = Named::make("b", &log);  // autoreleased objects live until the end of the frame
    d.pushScene(b);
    EXPECT_EQ(d.getRunningScene(), a) << "until the next frame";
    EXPECT_EQ(d.getNextScene(), b);
    EXPECT_FALSE(d.isSendCleanupToScene());
    frame();
    EXPECT_EQ(d.getRunningScene(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b"})) << "a push does not clean up";
    log.clear();
    d.popScene();
    EXPECT_TRUE(d.isSendCleanupToScene());
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"exit b", "cleanup b", "enter a"}));
    EXPECT_EQ(stack(), "a");
}

TEST_F(DirectorTest, PopToLevelAndReplace) {
    for (const char* n : {"main", "lv", "shop", "buy"}) {
        d.pushScene(Named::make(n, &log));
        // A frame after each push makes every scene really run and exit before the next covers it.
        frame();
    }
    EXPECT_EQ(stack(), "main,lv,shop,buy");
    log.clear();
    // Keeps the two bottom scenes. The stack shrinks at once, but "buy" goes on running until the
    // next frame.
    d.popToSceneStackLevel(2);
    EXPECT_EQ(stack(), "main,lv");
    EXPECT_EQ(d.getRunningScene()->getName(), "buy");
    frame();
    EXPECT_EQ(d.getRunningScene()->getName(), "lv");
    // "shop" already exited when "buy" covered it, so it gets only a cleanup, while the running
    // "buy" gets exit and then cleanup.
    EXPECT_EQ(log, (std::vector<std::string>{"cleanup shop", "exit buy", "cleanup buy", "enter lv"}));
    d.popToSceneStackLevel(5);  // beyond the stack: nothing
    EXPECT_EQ(d.getNextScene(), nullptr);
    d.replaceScene(Named::make("win", &log));
    frame();
    EXPECT_EQ(stack(), "main,win");
    d.popScene();
    frame();
    d.popScene();  // the last scene ends the application
    frame();
    EXPECT_TRUE(d.isEnded());
}

// Dropping the recorded change lets a caller run it another way; a scene the
// stack does not hold would be left dangling, so it is refused.
TEST_F(DirectorTest, NextSceneIsDroppedOrTakenFromTheStack) {
    d.runWithScene(Named::make("a", &log));
    frame();
    Named* b = Named::make("b", &log);
    d.pushScene(b);
    d.setNextScene(Named::make("stranger", &log));
    EXPECT_EQ(d.getNextScene(), b) << "a scene off the stack is refused";
    d.setNextScene(nullptr);
    frame();
    EXPECT_EQ(d.getRunningScene()->getName(), "a") << "the dropped change never ran";
    d.replaceScene(Named::make("c", &log));
    frame();
    EXPECT_EQ(d.getRunningScene()->getName(), "c");
    // Dropping the change left b on the stack, so the replace swapped b for c and a stayed below.
    EXPECT_EQ(stack(), "a,c");
}

TEST_F(DirectorTest, DrawsTheRunningSceneAndReadsItBack) {
    enginetest::Canvas canvas(64, 48, 64, 48);
    hx::Scene* s = hx::Scene::create();
    hx::LayerColor* red = hx::LayerColor::create({255, 0, 0, 255}, 32, 48);
    s->addChild(red);
    // Four bytes per pixel, all zero at first; the loop fills in green and alpha to make an opaque
    // green square.
    std::vector<uint8_t> px(16 * 16 * 4, 0);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i + 1] = 255;
        px[i + 3] = 255;
    }
    hx::Sprite* green = hx::Sprite::createWithTexture(hx::Texture2D::createWithRGBA(px.data(), 16, 16));
    ASSERT_NE(green, nullptr);
    green->setPosition({48, 24});
    s->addChild(green);
    d.runWithScene(s);
    frame();
    // The samples fall inside the red layer, inside the sprite, and outside both, where the
    // background stays black.
    const SDL_Color left = canvas.pixel(5, 5), right = canvas.pixel(48, 24), empty = canvas.pixel(60, 2);
    EXPECT_EQ((std::vector<int>{left.r, left.g, left.b}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ((std::vector<int>{right.r, right.g, right.b}), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ((std::vector<int>{empty.r, empty.g, empty.b}), (std::vector<int>{0, 0, 0}));
}

}  // namespace
