// Drawing only what changed: every kind of change draws the next frame, and
// a still scene, with actions and timers that change nothing, draws none.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/event_dispatcher.h"
#include "engine/label_bmfont.h"
#include "engine/particle_system.h"
#include "engine/progress_timer.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace {

hx::Texture2D* whiteTexture(int w, int h) {
    // Every byte is 255, which gives opaque white, so a tint or an opacity set on the sprite shows
    // directly.
    const std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
    return hx::Texture2D::createWithRGBA(px.data(), w, h);
}

// One of each kind of node the game draws, all in one scene.
struct Stage {
    // The pointers own nothing; the nodes live as long as the scene graph holds them. Changes that
    // remove a node or replace the scene leave pointers here that must not be used afterwards.
    hx::Scene* scene = nullptr;
    hx::Node* group = nullptr;  // cascades its opacity
    hx::Sprite* sprite = nullptr;
    hx::LabelBMFont* label = nullptr;
    hx::ProgressTimer* bar = nullptr;
    hx::ClippingRectNode* clip = nullptr;
    hx::RenderTexture* target = nullptr;
    hx::LayerColor* shade = nullptr;
};

class FrameSkipTest : public enginetest::DrawingTest {
protected:
    hx::Director& d = hx::Director::instance();
    Stage s;

    void SetUp() override {
        DrawingTest::SetUp();
        canvas(64, 24);
        s.scene = hx::Scene::create();
        s.group = hx::Node::create();
        // Without this, setting the group's opacity would not reach the sprite, and the group
        // itself has nothing to show for the change.
        s.group->setCascadeOpacityEnabled(true);
        s.scene->addChild(s.group);
        s.sprite = hx::Sprite::createWithTexture(whiteTexture(8, 8));
        s.group->addChild(s.sprite);
        s.label = hx::LabelBMFont::create("ab", "tiny.fnt");
        s.scene->addChild(s.label);
        s.bar = hx::ProgressTimer::create(hx::Sprite::createWithTexture(whiteTexture(16, 4)));
        s.scene->addChild(s.bar);
        s.clip = hx::ClippingRectNode::create({0, 0, 32, 24});
        s.scene->addChild(s.clip);
        s.target = hx::RenderTexture::create(8, 8);
        s.scene->addChild(s.target);
        // Covers the whole 64 by 24 canvas and is added last, so it lies over the other nodes. The
        // test of the skipped frame relies on that when it reads a single pixel.
        s.shade = hx::LayerColor::create({0, 0, 0, 128}, 64, 24);
        s.scene->addChild(s.shade);
        d.runWithScene(s.scene);
        // Uses up the draws caused by building the scene, so each test begins with a still stage.
        settle();
    }
    // The result tells whether the frame was drawn, not whether time passed; timers and actions
    // run either way.
    bool frame() { return d.mainLoop(1 / 60.0f); }
    void settle() {
        for (int i = 0; i < 3; ++i) frame();
    }
};

struct Change {
    const char* what;
    std::function<void(Stage&)> apply;
};

// Each change must set something other than what SetUp() left, since setting the same value again
// is expected to draw nothing. Each must also be over within a frame or two, because the test
// wants the stage still by the third frame.
const Change kChanges[] = {
    {"move",
     [](Stage& st) {
         st.sprite->setPosition({3, 4});
     }},
    {"scale", [](Stage& st) { st.sprite->setScaleY(2); }},
    {"turn", [](Stage& st) { st.sprite->setRotation(30); }},
    {"skew", [](Stage& st) { st.sprite->setSkewX(10); }},
    {"anchor",
     [](Stage& st) {
         st.sprite->setAnchorPoint({0, 0});
     }},
    {"content size",
     [](Stage& st) {
         st.shade->setContentSize({10, 10});
     }},
    {"hide", [](Stage& st) { st.label->setVisible(false); }},
    {"opacity", [](Stage& st) { st.sprite->setOpacity(10); }},
    {"colour",
     [](Stage& st) {
         st.sprite->setColor({1, 2, 3});
     }},
    {"a parent's cascading opacity", [](Stage& st) { st.group->setOpacity(100); }},
    {"add a child", [](Stage& st) { st.scene->addChild(hx::Node::create()); }},
    {"remove a child", [](Stage& st) { st.shade->removeFromParent(); }},
    {"reorder", [](Stage& st) { st.label->setLocalZOrder(5); }},
    {"sprite frame",
     [](Stage& st) {
         st.sprite->setTextureRect({0, 0, 4, 4});
     }},
    {"flip", [](Stage& st) { st.sprite->setFlippedX(true); }},
    {"blend mode", [](Stage& st) { st.sprite->setBlendMode(hx::BlendMode::Additive); }},
    {"label text", [](Stage& st) { st.label->setString("ba"); }},
    {"progress", [](Stage& st) { st.bar->setPercentage(40); }},
    {"clip region",
     [](Stage& st) {
         st.clip->setClippingRegion({0, 0, 8, 8});
     }},
    {"drawn into a render texture",
     [](Stage& st) {
         // Nothing is drawn between begin and end: opening the target is enough to count as a
         // change.
         st.target->begin();
         st.target->end();
     }},
    {"an action's step",
     [](Stage& st) {
         // Lasts exactly one frame step, so the action ends in the frame that draws it and leaves
         // the stage still afterwards.
         st.sprite->runAction(hx::MoveBy::create(1 / 60.0f, {1, 0}));
     }},
    {"a timer that moves a node",
     [](Stage& st) {
         hx::Sprite* sp = st.sprite;
         // With a delay of 0 the timer fires inside the next frame, so the move happens while that
         // frame is being run and must still be drawn by it.
         sp->scheduleOnce([sp](float) { sp->setPositionX(9); }, 0, "move");
     }},
    {"a touch",
     [](Stage&) {
         // No node listens for it; the input alone has to bring a frame. The finger stays down
         // until the test cancels all touches.
         hx::EventDispatcher::instance().touchBegan(0, {1, 1});
     }},
    {"a key", [](Stage&) { hx::EventDispatcher::instance().keyPressed(hx::KeyCode::Back); }},
    {"a resize", [](Stage&) { hx::Director::instance().getView().setFrameSize(32, 12); }},
    {"another scene", [](Stage&) { hx::Director::instance().replaceScene(hx::Scene::create()); }},
    {"clear colour",
     [](Stage&) {
         hx::Director::instance().setClearColor({9, 9, 9, 255});
     }},
};

// GoogleTest finds this by its name and prints the change's title in failures instead of the bytes
// of the struct.
void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

class EveryChange : public FrameSkipTest, public ::testing::WithParamInterface<Change> {};

TEST_P(EveryChange, DrawsTheNextFrameOnly) {
    const Change& c = GetParam();
    // If the stage were still drawing for another reason, the next check would pass without the
    // change having done anything.
    ASSERT_FALSE(frame()) << "the stage is still before the change";
    c.apply(s);
    EXPECT_TRUE(frame());
    // Lifts the finger left by the touch case, which would otherwise stay down in the shared
    // dispatcher for later tests. It runs for every case and is harmless where no touch is down.
    hx::EventDispatcher::instance().cancelAllTouches();
    // The result is left unchecked on purpose: cancelling a touch or finishing a timer may or may
    // not draw one more frame.
    frame();
    EXPECT_FALSE(frame()) << "still again afterwards";
}

INSTANTIATE_TEST_SUITE_P(FrameSkip, EveryChange, ::testing::ValuesIn(kChanges), [](const ::testing::TestParamInfo<Change>& change) {
    std::string name;
    // GoogleTest does not accept spaces or apostrophes in test names, so only letters and digits
    // are kept: "an action's step" becomes "anactionsstep". Names must stay distinct after that,
    // or the suite cannot be registered.
    for (const char* p = change.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

TEST_F(FrameSkipTest, AStillSceneDrawsNothingWhileItsTimersAndActionsRun) {
    int ticks = 0;
    hx::Sprite* sp = s.sprite;
    sp->schedule(
        [sp, &ticks](float) {
            ++ticks;
            sp->setPosition(sp->getPosition());  // the same place: nothing to draw
        },
        "hold");
    // The two actions here keep the action manager busy without a visible result: one waits over
    // and over, the other moves the sprite to where it already stands.
    sp->runAction(hx::RepeatForever::create(hx::DelayTime::create(0.1f)));
    sp->runAction(hx::MoveTo::create(0.5f, sp->getPosition()));
    s.bar->setPercentage(100);
    s.bar->runAction(hx::ProgressTo::create(0.5f, 100));
    // Takes up any draw caused by setting up the bar, so the count that follows starts from a
    // still scene.
    frame();
    const unsigned drawn = d.getDrawnFrames();
    // One second of frames, longer than the half second actions, so their ending is covered as
    // well as their running.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(d.getDrawnFrames(), drawn);
    // One tick from the frame before the count and 60 from the loop.
    EXPECT_EQ(ticks, 61) << "the timer runs in the frames that draw nothing";
}

TEST_F(FrameSkipTest, ASceneWithAnAnimationDrawIntervalDrawsItsActionsLessOftenAndTouchesAtOnce) {
    s.scene->setAnimationDrawInterval(1 / 30.0f);
    // Runs for ten seconds, so the sprite is still moving at the end of the 60 frames and in those
    // that follow.
    s.sprite->runAction(hx::MoveBy::create(10, {100, 0}));
    const unsigned before = d.getDrawnFrames();
    for (int i = 0; i < 60; ++i) frame();
    // An interval of 1/30 s is two frames of 1/60 s, so 60 frames give 30 drawn ones.
    EXPECT_EQ(d.getDrawnFrames() - before, 30u) << "every other frame";
    // Stops right after a drawn frame. The next one would be skipped by the interval, so if it is
    // drawn, the touch is the cause.
    while (!frame()) {}
    hx::EventDispatcher::instance().touchBegan(0, {1, 1});
    EXPECT_TRUE(frame()) << "a touch right after a drawn frame";
    hx::EventDispatcher::instance().cancelAllTouches();
}

TEST_F(FrameSkipTest, AParticleSystemDrawsWhileItHasParticles) {
    hx::ParticleConfig c;
    // The rate agrees with the limit: 40 a second for 0.1 s makes 4 particles. The last of them is
    // gone after about 0.1 + 0.2 = 0.3 s.
    c.maxParticles = 4;
    c.duration = 0.1f;
    c.lifespan = 0.2f;
    c.emissionRate = 40;
    c.startSize = 2;
    auto* p = hx::ParticleSystemQuad::createWithConfig(c, whiteTexture(2, 2));
    ASSERT_NE(p, nullptr);
    s.scene->addChild(p);
    // Adding the node draws this frame in any case, so only the next one shows that the particles
    // themselves ask for drawing.
    frame();
    EXPECT_TRUE(frame()) << "emitting";
    // Half a second, well past the 0.3 s the particles need to finish.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_FALSE(frame()) << "finished: nothing moves any more";
}

TEST_F(FrameSkipTest, ASkippedFrameLeavesTheLastPictureInPlace) {
    s.shade->setColor({255, 0, 0});
    s.shade->setOpacity(255);
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    // Read after the skipped frame, so the red must come from the frame before it. The shade
    // started out black and half transparent, so its old look cannot pass for this one.
    EXPECT_EQ(rgbAt({40, 12}), (enginetest::Rgb{255, 0, 0}));
}

}  // namespace
