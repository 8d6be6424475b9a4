// class_data_test.cpp - QVClassDataGetter reaches the engine's own state.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/image.h"
#include "engine/texture_cache.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/touch.h"
#include "engine/transition.h"
#include "qvwidgets/class_data.h"

namespace {

// Checks that the QVClassDataGetter accessors work on live engine data: a value is changed on one
// side, through the engine or the accessor, and read back on the other. The director and the
// dispatcher are shared singletons, so the fixture resets both before and after a test, and
// nothing registered by one test reaches the next. The tests hold plain pointers to objects from
// create(), which the autorelease pool keeps usable until a frame or TearDown drains it.
class ClassDataTest : public ::testing::Test {
protected:
    hx::Director& d = hx::Director::instance();
    hx::EventDispatcher& events = hx::EventDispatcher::instance();
    void SetUp() override {
        d.reset();
        events.reset();
    }
    void TearDown() override {
        events.reset();
        d.reset();
        hx::AutoreleasePool::current().drain();
    }
};

}  // namespace

TEST_F(ClassDataTest, SceneBookkeepingIsTheDirectorsOwn) {
    auto* first = hx::Scene::create();
    d.runWithScene(first);
    d.mainLoop(1.0f / 60);
    EXPECT_EQ(QVClassDataGetter::getSceneRunning(), first);
    ASSERT_EQ(QVClassDataGetter::getSceneStack().size(), 1u);

    auto* second = hx::Scene::create();
    d.pushScene(second);
    // No frame has run since the push, so second is still waiting as the next scene and first has
    // not been replaced.
    EXPECT_EQ(QVClassDataGetter::getSceneNext(), second);
    QVClassDataGetter::setSceneSendCleanupFlag(true);
    // The flag is read from the director itself as well, since a setter and getter sharing a
    // private copy would agree with each other and still miss the engine.
    EXPECT_TRUE(d.isSendCleanupToScene());
    EXPECT_TRUE(QVClassDataGetter::getSceneSendCleanupFlag());
    QVClassDataGetter::setSceneSendCleanupFlag(false);
    QVClassDataGetter::setSceneNext(nullptr);
    EXPECT_EQ(d.getNextScene(), nullptr);
    QVClassDataGetter::setSceneNext(second);
    EXPECT_EQ(d.getNextScene(), second);

    auto* third = hx::Scene::create();
    auto* slide = hx::TransitionSlideIn::create(0.5f, third, hx::Edge::Left);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(QVClassDataGetter::getTransitionInScene(slide), third);
    EXPECT_EQ(QVClassDataGetter::getTransitionInScene(nullptr), nullptr);
}

TEST_F(ClassDataTest, FindsTheNodesSceneGraphTouchListener) {
    auto* node = hx::Node::create();
    EXPECT_EQ(QVClassDataGetter::getSceneGraphPriorityOneByOneListener(node), nullptr);
    EXPECT_EQ(QVClassDataGetter::getSceneGraphPriorityOneByOneListener(nullptr), nullptr);

    // The keyboard listener goes in first, on the same node, so the lookup has to skip a listener
    // of another type before it reaches the touch listener.
    events.addEventListenerWithSceneGraphPriority(hx::EventListenerKeyboard::create(), node);
    auto* touch = hx::EventListenerTouchOneByOne::create();
    events.addEventListenerWithSceneGraphPriority(touch, node);
    events.addEventListenerWithSceneGraphPriority(hx::EventListenerTouchOneByOne::create(), node);
    EXPECT_EQ(QVClassDataGetter::getSceneGraphPriorityOneByOneListener(node), touch);  // the first one
    EXPECT_TRUE(QVClassDataGetter::getListenerRigistered(touch));
    EXPECT_EQ(QVClassDataGetter::getListenerFixPriority(touch), 0);

    auto* fixed = hx::EventListenerTouchOneByOne::create();
    events.addEventListenerWithFixedPriority(fixed, -5);
    EXPECT_EQ(QVClassDataGetter::getListenerFixPriority(fixed), -5);
    events.removeEventListener(fixed);
    EXPECT_FALSE(QVClassDataGetter::getListenerRigistered(fixed));
    EXPECT_FALSE(QVClassDataGetter::getListenerRigistered(nullptr));
}

TEST_F(ClassDataTest, TouchPointsAndClaimedTouches) {
    // The second point of a pair is the same place with y counted from the other edge (20 + 700 =
    // 720). After two moves the start stays at x 10, the previous point is the first move's x 15
    // and the current one is the second move's (30, 40).
    hx::Touch* t = hx::Touch::create(1, {10, 20}, {10, 700});
    t->setLocation({15, 25}, {15, 695});
    t->setLocation({30, 40}, {30, 680});
    EXPECT_EQ(QVClassDataGetter::getTouchStartPoint(t).x, 10);
    EXPECT_EQ(QVClassDataGetter::getTouchPrevPoint(t).x, 15);
    EXPECT_EQ(QVClassDataGetter::getTouchCurrentPoint(t).y, 40);

    auto* listener = hx::EventListenerTouchOneByOne::create();
    QVClassDataGetter::getClaimedTouches(listener).push_back(t);  // a hand-over writes the listener's own list
    EXPECT_TRUE(listener->hasClaimed(t));
    QVClassDataGetter::getClaimedTouches(listener).clear();
    EXPECT_FALSE(listener->hasClaimed(t));
}

TEST_F(ClassDataTest, TexturesAreTheCachesOwn) {
    hx::Image image;
    const uint8_t rgba[4] = {255, 0, 0, 255};
    ASSERT_TRUE(image.loadFromRGBA(rgba, 1, 1));
    hx::Texture2D* t = hx::TextureCache::instance().addImage(image, "class-data-red");
    const auto& textures = QVClassDataGetter::getTextures();
    // Asserted, since at() below throws on a missing key.
    ASSERT_EQ(textures.count("class-data-red"), 1u);
    EXPECT_EQ(textures.at("class-data-red").get(), t);
    hx::TextureCache::instance().removeTextureForKey("class-data-red");
    EXPECT_EQ(QVClassDataGetter::getTextures().count("class-data-red"), 0u) << "the same map, not a copy";
}
