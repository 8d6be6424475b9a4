// Layer helpers: the scissor stack's clipping and state keeping (through a
// recording output and through the software renderer), QVLayerRect's nested
// clipping on real pixels, and the loading screen's one-task-per-frame run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/image.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine_test_support.h"
#include "qvframework/geometry.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/layer_helpers.h"
#include "qvwidgets/scroll_view.h"

namespace {

// Records what the scissor stack asks of the output.
struct RecordingOutput : QVScissorOutput {
    bool on = false;
    std::vector<hx::Rect> rects;
    bool isScissorEnabled() const override { return on; }
    void setScissorEnabled(bool enable) override { on = enable; }
    void setScissorRect(const hx::Rect& r) override { rects.push_back(r); }
};

// Puts a recording output in for one test and takes it out again.
class ScissorTest : public ::testing::Test {
protected:
    void SetUp() override { box->setOutput(&out); }
    void TearDown() override {
        while (!box->isEmpty()) box->popBox();
        box->setOutput(nullptr);
    }
    QVScissorBox* box = QVScissorBox::getInstance();
    RecordingOutput out;
};

bool sameColour(SDL_Color c, Uint8 r, Uint8 g, Uint8 b) { return c.r == r && c.g == g && c.b == b; }

}  // namespace

TEST_F(ScissorTest, NestedBoxesIntersect) {
    struct Case {
        const char* what;
        hx::Rect outer, inner, expected;
    } cases[] = {
        {"overlap", {0, 0, 100, 100}, {50, 50, 100, 100}, {50, 50, 50, 50}},
        {"outside", {0, 0, 100, 100}, {200, 200, 10, 10}, {200, 200, 0, 0}},
        {"around", {10, 20, 30, 40}, {0, 0, 100, 100}, {10, 20, 30, 40}},
        {"inside", {0, 0, 100, 100}, {10, 10, 5, 5}, {10, 10, 5, 5}},
    };
    for (const Case& c : cases) {
        box->pushBox(c.outer.origin.x, c.outer.origin.y, c.outer.size.width, c.outer.size.height);
        box->pushBox(c.inner.origin.x, c.inner.origin.y, c.inner.size.width, c.inner.size.height);
        EXPECT_EQ(box->getTopBox(), c.expected) << c.what;
        EXPECT_EQ(out.rects.back(), c.expected) << c.what;
        box->popBox();
        EXPECT_EQ(out.rects.back(), c.outer) << c.what;  // the outer one again
        box->popBox();
    }
    EXPECT_TRUE(box->isEmpty());
}

TEST_F(ScissorTest, LastPopRestoresTheScissorStateFound) {
    box->pushBox(0, 0, 10, 10);
    EXPECT_TRUE(out.on);
    box->pushBox(0, 0, 5, 5);
    box->popBox();
    EXPECT_TRUE(out.on);
    box->popBox();
    EXPECT_FALSE(out.on);  // was off before the first push

    out.on = true;
    box->pushBox(0, 0, 10, 10);
    box->popBox();
    EXPECT_TRUE(out.on);  // was already on: stays on
    box->popBox();        // an extra pop changes nothing
    EXPECT_TRUE(out.on);
}

TEST_F(ScissorTest, EmptyBoxLeavesNoPixels) {
    EXPECT_FALSE(box->leavesPixels());
    box->pushBox(0, 0, 100, 100);
    EXPECT_TRUE(box->leavesPixels());
    box->pushBox(200, 200, 10, 10);
    EXPECT_FALSE(box->leavesPixels());
}

TEST(QVLayerRect, DefaultRectangleIsTheMiddleOfTheScreen) {
    enginetest::PoolDrain drain;
    hx::Director::instance().reset();
    QVLayerRect* l = QVLayerRect::create();
    ASSERT_NE(l, nullptr);
    const hx::Vec2 at = qv_vsAt(0.3f, 0.3f);
    EXPECT_EQ(l->getVisibleRect(), (hx::Rect{at, qv_vsSize(0.4f, 0.4f)}));
    EXPECT_EQ(QVLayerRect::create(1, 2, 3, 4)->getVisibleRect(), (hx::Rect{1, 2, 3, 4}));
    EXPECT_EQ(QVRectHint::create("QVLayer", l, "a.cpp", 3), nullptr);
}

TEST(QVLayerRect, NestedLayersDrawOnlyWhereBothRectanglesOverlap) {
    enginetest::PoolDrain drain;
    enginetest::Canvas canvas(100, 100, 100, 100);
    hx::Node* root = hx::Node::create();
    QVLayerRect* outer = QVLayerRect::create(0, 0, 60, 60);
    outer->addChild(hx::LayerColor::create({0, 0, 255, 255}, 100, 100), -1);  // blue over all the outer box
    QVLayerRect* inner = QVLayerRect::create(40, 40, 60, 60);
    inner->addChild(hx::LayerColor::create({255, 0, 0, 255}, 100, 100));  // red inside both boxes only
    outer->addChild(inner);
    QVLayerRect* apart = QVLayerRect::create(70, 70, 10, 10);  // no overlap with the outer box
    apart->addChild(hx::LayerColor::create({0, 255, 0, 255}, 100, 100));
    outer->addChild(apart);
    root->addChild(outer);
    hx::LayerColor* after = hx::LayerColor::create({255, 255, 255, 255}, 10, 10);  // drawn once every box is popped
    after->setPosition(90, 90);
    root->addChild(after);

    canvas.renderer().beginFrame({0, 0, 0, 255});
    root->visit(canvas.renderer(), hx::AffineTransform::identity(), true);
    EXPECT_TRUE(QVScissorBox::getInstance()->isEmpty());
    // Pixels have a top-left origin: world (x, y) is pixel (x, 99 - y).
    EXPECT_TRUE(sameColour(canvas.pixel(10, 89), 0, 0, 255));     // world (10, 10): outer only
    EXPECT_TRUE(sameColour(canvas.pixel(50, 49), 255, 0, 0));     // world (50, 50): both
    EXPECT_TRUE(sameColour(canvas.pixel(70, 29), 0, 0, 0));       // world (70, 70): inner only, outside the outer box
    EXPECT_TRUE(sameColour(canvas.pixel(75, 24), 0, 0, 0));       // world (75, 75): the box apart draws nothing
    EXPECT_TRUE(sameColour(canvas.pixel(95, 4), 255, 255, 255));  // world (95, 95): clipping is off again
}

TEST(QVLayerRect, EngineClipAroundStaysInForce) {
    enginetest::PoolDrain drain;
    enginetest::Canvas canvas(100, 100, 100, 100);
    hx::Node* root = hx::Node::create();
    hx::ClippingRectNode* clip = hx::ClippingRectNode::create({0, 0, 30, 100});
    QVLayerRect* layer = QVLayerRect::create(0, 0, 100, 50);
    layer->addChild(hx::LayerColor::create({255, 0, 0, 255}, 100, 100));
    clip->addChild(layer);
    clip->addChild(hx::LayerColor::create({0, 255, 0, 255}, 100, 100), 1);  // after the pop: the engine clip alone
    root->addChild(clip);
    canvas.renderer().beginFrame({0, 0, 0, 255});
    root->visit(canvas.renderer(), hx::AffineTransform::identity(), true);
    EXPECT_TRUE(sameColour(canvas.pixel(50, 74), 0, 0, 0));    // world (50, 25): outside the engine clip
    EXPECT_TRUE(sameColour(canvas.pixel(20, 74), 0, 255, 0));  // world (20, 25): green drawn over red
    EXPECT_TRUE(sameColour(canvas.pixel(20, 24), 0, 255, 0));  // world (20, 75): only green reaches it
    EXPECT_TRUE(sameColour(canvas.pixel(50, 24), 0, 0, 0));
}

// A scroll view between two clipped layers, drawn into a render target: the
// inner layer and what the scroll view draws after it stay inside the
// scroll view's window, which must not be lost when the inner box pops.
TEST(QVLayerRect, ScrollViewBetweenLayersKeepsItsClip) {
    enginetest::PoolDrain drain;
    enginetest::Canvas canvas(100, 100, 100, 100);
    QVLayerRect* outer = QVLayerRect::create(0, 0, 80, 80);
    outer->addChild(hx::LayerColor::create({0, 0, 255, 255}, 100, 100), -1);  // blue over all the outer box
    QVScrollView* view = QVScrollView::create({40, 40});                      // world (20, 20)..(60, 60)
    view->setPosition(20, 20);
    view->setInnerContentSize({40, 40});
    outer->addChild(view);
    QVLayerRect* inner = QVLayerRect::create(-100, -100, 300, 300);  // wider than everything
    hx::LayerColor* red = hx::LayerColor::create({255, 0, 0, 255}, 200, 200);
    red->setPosition(-100, -100);
    inner->addChild(red);
    view->addChild(inner);
    hx::LayerColor* green = hx::LayerColor::create({0, 255, 0, 255}, 100, 100);  // after the inner pop
    green->setPosition(-50, 20);                                                 // world y 40 and up
    view->addChild(green, 1);
    ASSERT_EQ(view->getContainer()->getPosition(), (hx::Vec2{0, 0}));

    hx::RenderTexture* target = hx::RenderTexture::create(100, 100);
    ASSERT_NE(target, nullptr);
    target->beginWithClear({0, 0, 0, 255});
    target->drawNode(outer);
    target->end();
    EXPECT_TRUE(QVScissorBox::getInstance()->isEmpty());
    hx::Image* image = target->newImage();
    ASSERT_NE(image, nullptr);
    const struct {
        const char* what;
        int x, y;  // world points = texture points
        SDL_Color colour;
    } samples[] = {
        {"in the window, below the green", 30, 30, {255, 0, 0, 255}},
        {"in the window, in the green", 30, 50, {0, 255, 0, 255}},
        {"outer box only, left of the window", 10, 50, {0, 0, 255, 255}},
        {"outer box only, below the window", 30, 10, {0, 0, 255, 255}},
        {"outer box only, right of the window", 70, 50, {0, 0, 255, 255}},
        {"outside the outer box", 90, 90, {0, 0, 0, 255}},
    };
    for (const auto& s : samples) {
        const uint8_t* p = image->pixels() + (static_cast<size_t>(99 - s.y) * 100 + s.x) * 4;  // rows top first
        EXPECT_TRUE(sameColour({p[0], p[1], p[2], p[3]}, s.colour.r, s.colour.g, s.colour.b))
            << s.what << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
}

TEST(QVLoading, OneTaskPerFrameThenTheNextScene) {
    hx::Director& d = hx::Director::instance();
    d.reset();
    std::vector<int> ran;
    std::vector<QVLoading::Task> tasks;
    for (int i = 0; i < 4; ++i) tasks.push_back([&ran, i] { ran.push_back(i); });
    QVScene* next = nullptr;
    QVScene* loading = QVLoading::createScene(tasks, [&next] {
        next = QVScene::create();
        next->setSceneName("Next");
        return next;
    });
    ASSERT_NE(loading, nullptr);
    EXPECT_STREQ(loading->getSceneName(), "QVLoading");
    ASSERT_EQ(loading->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<QVLoading*>(loading->getChildren()[0]);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getQVScene(), loading);
    EXPECT_EQ(layer->getBar()->getPercentage(), 0);
    EXPECT_EQ(layer->getBar()->getPosition(), qv_vsAt(0.5f, 0) + hx::Vec2(0, 8));  // on the bottom edge
    EXPECT_FLOAT_EQ(layer->getBar()->getScaleX(), qv_vsWidth() / 128);

    d.runWithScene(loading);
    d.mainLoop(1.0f / 60);  // the scene enters
    std::vector<float> shown;
    for (int frame = 0; frame < 4; ++frame) {
        d.mainLoop(1.0f / 60);
        shown.push_back(layer->getBar()->getPercentage());
    }
    EXPECT_EQ(shown, (std::vector<float>{25, 50, 75, 100}));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(next, nullptr);
    d.mainLoop(1.0f / 60);  // the fifth: asks for the next screen
    ASSERT_NE(next, nullptr);
    d.mainLoop(1.0f / 60);
    EXPECT_EQ(d.getRunningScene(), next);
    EXPECT_EQ(ran.size(), 4u);

    QVScene* again = QVLoading::cloneLoading();  // rebuilt from the kept tasks and maker
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->getSceneName(), "QVLoading");
    d.reset();
}

TEST(QVLoading, NoTasksReplacesOnTheFirstFrame) {
    hx::Director& d = hx::Director::instance();
    d.reset();
    QVScene* next = nullptr;
    d.runWithScene(QVLoading::createScene({}, [&next] { return next = QVScene::create(); }));
    d.mainLoop(1.0f / 60);
    d.mainLoop(1.0f / 60);
    EXPECT_NE(next, nullptr);
    d.reset();
}
