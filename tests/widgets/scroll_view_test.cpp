// QVScrollView driven headless: scripted fingers at fixed 1/60 s frames on a
// 1280x720 frame (1 point = 1 pixel, 96 DPI: the start threshold is 4.2
// points), the offset rules, the glide, the spring-back, clipping and the
// hand-over from a button in the content.
//
// Index of this file:
//   [SECTION] The input table of scroll_view.h
//   [SECTION] Creation and offsets
//   [SECTION] Dragging
//   [SECTION] Glide
//   [SECTION] Refused touches and the switch
//   [SECTION] Geometry, zoom and drawing
//   [SECTION] A button in the content
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/director.h"          // Required for: the view's DPI
#include "engine/event_dispatcher.h"  // Required for: listener checks
#include "engine/scene.h"             // Required for: hx::LayerColor
#include "qvwidgets/qv_layer.h"       // Required for: the container's class
#include "qvwidgets/qv_menu.h"        // Required for: the hand-over from a button
#include "qvwidgets/scroll_view.h"
#include "stage_fixture.h"

namespace {

// Adds to StageTest a way to place a scroll view and a way to script one finger. scene_ and h_
// come from that base. Both helpers run a last frame before they return.
class ScrollViewTest : public widgetstest::StageTest {
protected:
    // A view of `view` at world (100, 100) over content of `inner`, on the stage.
    QVScrollView* make(hx::Size view, hx::Size inner, QVScrollView::Direction d = QVScrollView::BOTH, bool bounce = true) {
        QVScrollView* v = QVScrollView::create(view);
        v->setPosition({100, 100});
        v->setInnerContentSize(inner);
        v->setDirection(d);
        v->setBounceable(bounce);
        scene_->addChild(v);
        h_->step();
        return v;
    }
    // A finger down at `from`, then one move per frame through `path`, then up at the last point.
    void drag(hx::Vec2 from, const std::vector<hx::Vec2>& path) {
        h_->touchDown(from);
        h_->step();
        for (hx::Vec2 p : path) {
            h_->touchMove(p);
            h_->step();
        }
        // The frame after the release is already the first glide frame, so callers see the offset
        // one glide step past the last move. With an empty path the finger goes up where it went
        // down: a tap.
        h_->touchUp(path.empty() ? from : path.back());
        h_->step();
    }
};

void expectAt(const QVScrollView* v, hx::Vec2 want, const char* what) {
    EXPECT_NEAR(v->getInnerContentOffset().x, want.x, 0.01f) << what;
    EXPECT_NEAR(v->getInnerContentOffset().y, want.y, 0.01f) << what;
}

}  // namespace

// [SECTION] The input table of scroll_view.h

TEST_F(ScrollViewTest, FrameTable) {
    QVScrollView* v = make({400, 400}, {800, 800});  // offsets x in [-400, 0], y in [-400, 0]; starts at (0, -400)
    enum Ev { Down, Move, Up, Frame };
    // One row per frame. Row 4 scrolls by 270 - 290 = -20. Row 5 moves +40 and is not resisted,
    // because the offset before it, -20, was inside. Row 6 starts at 20, past the maximum, so 20
    // points count as 20 * 0.35 = 7. The release keeps that 7 as the glide's first step, 27 + 7 =
    // 34, and the next is 7 * 0.95 = 6.65, giving 40.65.
    struct Row {
        Ev ev;
        hx::Vec2 at;
        hx::Vec2 offset;  // after the frame that follows the event
        bool dragging, moved;
        const char* what;
    } rows[] = {
        {Down, {300, 300}, {0, -400}, true, false, "1 began: tracked"},
        {Move, {297, 300}, {0, -400}, true, false, "2 below the threshold: ignored"},
        {Move, {290, 300}, {0, -400}, true, true, "3 first move beyond it: baseline only"},
        {Move, {270, 300}, {-20, -400}, true, true, "4 inside: the full move"},
        {Move, {310, 300}, {20, -400}, true, true, "5 still started inside: the full move"},
        {Move, {330, 300}, {27, -400}, true, true, "6 past the edge: 35 %"},
        {Up, {330, 300}, {34, -400}, false, false, "7 release: first glide frame"},
        {Frame, {}, {40.65f, -400}, false, false, "8 glide, 5 % slower"},
    };
    for (const Row& r : rows) {
        if (r.ev == Down) h_->touchDown(r.at);
        if (r.ev == Move) h_->touchMove(r.at);
        if (r.ev == Up) h_->touchUp(r.at);
        h_->step();
        expectAt(v, r.offset, r.what);
        EXPECT_EQ(v->isDragging(), r.dragging) << r.what;
        EXPECT_EQ(v->isTouchMoved(), r.moved) << r.what;
    }
    // Frames 9..15 glide on; frame 16 lands past the inset (80); 17..25 spring back.
    h_->step(7);
    // After n glide frames the offset is 27 + 140 * (1 - 0.95^n). Here n = 9 gives 78.77, still
    // under the inset of 80; n = 10 gives 83.18, which is past it and ends the glide although the
    // step is still larger than 1 point.
    EXPECT_TRUE(v->isGliding());
    EXPECT_NEAR(v->getInnerContentOffset().x, 78.77f, 0.05f);
    h_->step();
    EXPECT_FALSE(v->isGliding());
    EXPECT_NEAR(v->getInnerContentOffset().x, 83.18f, 0.05f);
    h_->step(8);
    EXPECT_GT(v->getInnerContentOffset().x, 0.0f) << "the spring-back takes 0.15 s";
    h_->step();
    expectAt(v, {0, -400}, "back at the edge after 9 frames");
}

// [SECTION] Creation and offsets

TEST_F(ScrollViewTest, CreateDefaults) {
    QVScrollView* v = QVScrollView::create();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getContentSize(), (hx::Size{200, 200}));
    EXPECT_EQ(v->getPosition(), (hx::Vec2{540, 260})) << "centred on the visible screen";
    ASSERT_NE(dynamic_cast<QVLayer*>(v->getContainer()), nullptr);
    EXPECT_EQ(v->getInnerContentSize(), (hx::Size{200, 200}));
    EXPECT_EQ(v->getDirection(), QVScrollView::BOTH);
    EXPECT_TRUE(v->isBounceable());
    EXPECT_TRUE(v->isClippingToBounds());
    EXPECT_TRUE(v->isTouchEnabled());
    EXPECT_EQ(v->getZoomScale(), 1.0f);
    EXPECT_EQ(v->getScrollViewSizeQV(), (hx::Size{200, 200}));

    hx::Node* content = hx::Node::create();
    v->addChild(content, 3, 7);
    EXPECT_EQ(content->getParent(), v->getContainer()) << "content goes into the container";
    hx::Node* plain = hx::Node::create();
    v->addChild(plain);
    EXPECT_EQ(plain->getParent(), v->getContainer());

    v->setInnerContentSize({600, 1000});
    // Since y points up, the smallest y offset shows the top: 200 - 1000 = -800. In x the minimum
    // is 200 - 600 = -400. The insets widen the range by 40 on each side, a fifth of the view's
    // 200.
    EXPECT_EQ(v->getInnerContentOffset(), (hx::Vec2{0, -800})) << "shows the top";
    EXPECT_EQ(v->minContainerOffset(), (hx::Vec2{-400, -800}));
    EXPECT_EQ(v->getMaxInset(), (hx::Vec2{40, 40}));
    EXPECT_EQ(v->getMinInset(), (hx::Vec2{-440, -840}));

    // Holds a reference, because setContainer takes the old container out of the view and the
    // checks below still read it.
    const hx::RefPtr<hx::Node> old = v->getContainer();
    hx::Node* other = hx::Node::create();
    v->setContainer(other);
    EXPECT_EQ(v->getContainer(), other);
    EXPECT_EQ(other->getParent(), v);
    EXPECT_EQ(old->getParent(), nullptr) << "the old container left the view";
    EXPECT_EQ(content->getParent(), old.get()) << "with its content";
}

TEST_F(ScrollViewTest, OffsetClampAndRelocate) {
    // With content of 100 in a view of 400 the minimum is 400 - 100 = 300 and lies above the
    // maximum of 0, so the two limits swap places. Clamping then yields 300 on both axes, while
    // relocating with bounce goes to x = 0 and y = 300, which keeps small content at the top left.
    struct Case {
        hx::Size inner;
        bool bounce;
        hx::Vec2 asked, set, relocated;
    } cases[] = {
        {{800, 800}, false, {50, 50}, {0, 0}, {0, 0}},                  // clamped to the maximum
        {{800, 800}, false, {-900, -900}, {-400, -400}, {-400, -400}},  // and to the minimum
        {{800, 800}, true, {50, -500}, {50, -500}, {0, -400}},          // bounce: anywhere, relocate pulls back
        {{100, 100}, false, {30, 30}, {300, 300}, {300, 300}},          // smaller than the view: pinned at the minimum
        {{100, 100}, true, {30, 30}, {30, 30}, {0, 300}},               // relocate: left edge and top edge
    };
    for (const Case& c : cases) {
        QVScrollView* v = make({400, 400}, c.inner, QVScrollView::BOTH, c.bounce);
        v->setInnerContentOffset(c.asked, false, false);
        EXPECT_EQ(v->getInnerContentOffset(), c.set) << c.asked.x;
        v->relocateContainer(false);
        EXPECT_EQ(v->getInnerContentOffset(), c.relocated) << c.asked.x;
        v->removeFromParent();
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetTakesPointFifteenSeconds) {
    QVScrollView* v = make({400, 400}, {800, 800});
    v->setInnerContentOffset({-300, -400}, true, false);
    EXPECT_EQ(v->getInnerContentOffset(), (hx::Vec2{0, -400})) << "nothing moves before the next frame";
    h_->step(8);
    EXPECT_GT(v->getInnerContentOffset().x, -300.0f);
    h_->step();
    expectAt(v, {-300, -400}, "arrived on frame 9");
}

// [SECTION] Dragging

TEST_F(ScrollViewTest, StartThresholdFollowsScaleAndDpi) {
    // The threshold is a distance in inches, 7/160, so in points it grows with the DPI: 96 * 7 /
    // 160 = 4.2 and 192 * 7 / 160 = 8.4.
    struct Case {
        float dpi, firstMove;
        bool moved;
    } cases[] = {
        {96, 4.0f, false},   // 4 points = 0.0417 inch < 7/160
        {96, 4.5f, true},    // 0.0469 inch
        {192, 6.0f, false},  // twice the DPI: 8.4 points needed
        {192, 9.0f, true},
    };
    for (const Case& c : cases) {
        hx::Director::instance().getView().setDpi(c.dpi);
        QVScrollView* v = make({400, 400}, {800, 800}, QVScrollView::HORIZONTAL);
        v->setInnerContentOffset({-200, -400}, false, false);
        h_->touchDown({300, 300});
        h_->touchMove({300 - c.firstMove, 300});
        EXPECT_EQ(v->isTouchMoved(), c.moved) << c.dpi << " " << c.firstMove;
        expectAt(v, {-200, -400}, "neither an ignored move nor the baseline scrolls");
        // No frame runs between the moves, so the offset changes while the touch is handled. After
        // an ignored first move this one, 10 points on, passes the threshold and becomes the
        // baseline, so the offset stays at -200; after an accepted one it scrolls by -10.
        h_->touchMove({300 - c.firstMove - 10, 300});
        expectAt(v, {c.moved ? -210.0f : -200.0f, -400}, "only a move after the baseline scrolls");
        h_->touchUp({300 - c.firstMove - 10, 300});
        v->removeFromParent();
        h_->step();
    }
}

TEST_F(ScrollViewTest, ResistanceAndAxes) {
    // Resistance applies to a move that starts past a limit: 10 + 20 * 0.35 = 17 and -410 - 20 *
    // 0.35 = -417. Without bounce the sum is clamped, so -390 - 40 = -430 becomes -400.
    struct Case {
        QVScrollView::Direction dir;
        bool bounce;
        hx::Vec2 start, move;  // start offset, then the second (scrolling) move
        hx::Vec2 want;
    } cases[] = {
        {QVScrollView::HORIZONTAL, true, {-200, -400}, {-30, 20}, {-230, -400}},  // y ignored
        {QVScrollView::VERTICAL, true, {-200, -200}, {-30, 20}, {-200, -180}},    // x ignored
        {QVScrollView::HORIZONTAL, true, {10, -400}, {20, 0}, {17, -400}},        // past the max: 35 %
        {QVScrollView::VERTICAL, true, {0, -410}, {0, -20}, {0, -417}},           // past the min: 35 %
        {QVScrollView::BOTH, true, {10, -410}, {20, -20}, {17, -417}},            // both axes resisted
        {QVScrollView::HORIZONTAL, false, {0, -400}, {40, 0}, {0, -400}},         // no bounce: held at the edge
        {QVScrollView::VERTICAL, false, {0, -390}, {0, -40}, {0, -400}},
    };
    for (const Case& c : cases) {
        QVScrollView* v = make({400, 400}, {800, 800}, c.dir, c.bounce);
        v->setInnerContentOffset(c.start, false, false);
        h_->touchDown({300, 300});
        h_->touchMove({300, 310});  // 10 points: the baseline, for every direction (HORIZONTAL below)
        h_->touchMove({310, 310});
        if (!v->isTouchMoved()) ADD_FAILURE() << "baseline missing";
        // For VERTICAL the first move is the baseline, for HORIZONTAL the second, and for BOTH the
        // second one already scrolls. Setting the start offset again removes that scroll, so one
        // move is measured in every case.
        v->setInnerContentOffset(c.start, false, false);
        h_->touchMove(hx::Vec2{310, 310} + c.move);
        expectAt(v, c.want, "one resisted or clamped move");
        h_->touchUp(hx::Vec2{310, 310} + c.move);
        v->removeFromParent();
        h_->step();
    }
}

// [SECTION] Glide

TEST_F(ScrollViewTest, GlideSlowsByFivePercentAndStopsAtOnePoint) {
    QVScrollView* v = make({400, 400}, {4000, 400}, QVScrollView::HORIZONTAL);
    // The start leaves room to glide: steps of 20 shrinking by 5 % add up to less than 20 / 0.05 =
    // 400 points, so the view stays well inside its range of -3600 to 0 and no limit disturbs the
    // count.
    v->setInnerContentOffset({-1000, 0}, false, false);
    drag({300, 300}, {{290, 300}, {270, 300}});  // baseline, then -20; the release frame glides once
    float x = -1020 - 20, d = -20 * 0.95f;
    expectAt(v, {x, 0}, "first glide frame");
    int frames = 1;
    while (v->isGliding() && frames < 200) {
        h_->step();
        x += d;
        d *= 0.95f;
        ++frames;
        EXPECT_NEAR(v->getInnerContentOffset().x, x, 0.05f) << "frame " << frames;
    }
    EXPECT_LE(std::fabs(d), 1.0f);
    EXPECT_GT(std::fabs(d / 0.95f), 1.0f) << "stopped on the first frame at or below 1 point";
    // The step after frame n is 20 * 0.95^n: 1.02 after 58 frames and 0.97 after 59, the first
    // value not above 1.
    EXPECT_EQ(frames, 59);
    h_->step(10);
    EXPECT_NEAR(v->getInnerContentOffset().x, x, 0.05f) << "inside the bounds: no spring-back";
}

TEST_F(ScrollViewTest, GlideWithoutBounceStopsAtTheEdge) {
    QVScrollView* v = make({400, 400}, {800, 400}, QVScrollView::HORIZONTAL, false);
    v->setInnerContentOffset({-350, 0}, false, false);
    // The second move reaches -350 - 30 = -380. The release frame would add another -30 and give
    // -410, which is held at -400. The content is exactly as high as the view, so y has the single
    // value 0 and is at a bound too, and the glide can end.
    drag({300, 300}, {{290, 300}, {260, 300}});  // -30 per frame toward the minimum (-400)
    EXPECT_EQ(v->getInnerContentOffset(), (hx::Vec2{-400, 0})) << "held at the edge";
    EXPECT_FALSE(v->isGliding()) << "both axes at a bound end the glide";
}

TEST_F(ScrollViewTest, NewTouchEndsTheGlide) {
    QVScrollView* v = make({400, 400}, {4000, 400}, QVScrollView::HORIZONTAL);
    v->setInnerContentOffset({-1000, 0}, false, false);
    drag({300, 300}, {{290, 300}, {250, 300}});
    ASSERT_TRUE(v->isGliding());
    h_->touchDown({300, 300});
    // Read after the touch but before the frame: a glide still running would move it by 40 * 0.95
    // = 38 points in the next step.
    const float held = v->getInnerContentOffset().x;
    h_->step();
    EXPECT_FALSE(v->isGliding());
    EXPECT_EQ(v->getInnerContentOffset().x, held);
    h_->touchUp({300, 300});
    h_->step();
    EXPECT_FALSE(v->isGliding()) << "a tap without a move does not glide";
}

// [SECTION] Refused touches and the switch

TEST_F(ScrollViewTest, RefusedTouches) {
    QVScrollView* v = make({400, 400}, {800, 800});
    // A second listener that shows whether touches pass the view. It returns true to claim the
    // touch, and counts each touch that begins, whether or not the view takes it.
    auto* behind = hx::EventListenerTouchOneByOne::create();
    int behindBegan = 0;
    behind->onTouchBegan = [&](hx::Touch*, hx::Event*) { return ++behindBegan, true; };
    hx::EventDispatcher::instance().addEventListenerWithFixedPriority(behind, 10);
    struct Case {
        const char* what;
        hx::Vec2 at;
        bool hideView, hideScene;
        bool taken;
    } cases[] = {
        {"inside", {300, 300}, false, false, true},        {"on the edge", {500, 500}, false, false, true},
        {"outside", {501, 300}, false, false, false},      {"hidden", {300, 300}, true, false, false},
        {"parent hidden", {300, 300}, false, true, false},
    };
    for (const Case& c : cases) {
        v->setVisible(!c.hideView);
        scene_->setVisible(!c.hideScene);
        h_->touchDown(c.at);
        EXPECT_EQ(v->getTrackedTouchCount(), c.taken ? 1u : 0u) << c.what;
        EXPECT_EQ(v->isDragging(), c.taken) << c.what;
        h_->touchUp(c.at);
        EXPECT_EQ(v->getTrackedTouchCount(), 0u) << c.what;
    }
    EXPECT_EQ(behindBegan, 5) << "the view never swallows";
    v->setVisible(true);
    scene_->setVisible(true);

    h_->touchDown({300, 300});
    // Switching off in the middle of a drag drops the tracked finger at once, so the moves below,
    // 50 and 100 points from the start, scroll nothing.
    v->setTouchEnabled(false);
    EXPECT_FALSE(v->isTouchEnabled());
    EXPECT_FALSE(v->isDragging());
    EXPECT_EQ(v->getTrackedTouchCount(), 0u);
    h_->touchMove({250, 300});
    h_->touchMove({200, 300});
    EXPECT_EQ(v->getInnerContentOffset(), (hx::Vec2{0, -400}));
    h_->touchUp({200, 300});
    v->setTouchEnabled(true);
    EXPECT_TRUE(v->isTouchEnabled());
    drag({300, 300}, {{290, 300}, {250, 300}});
    EXPECT_LT(v->getInnerContentOffset().x, 0.0f) << "a new listener works";
}

TEST_F(ScrollViewTest, ThirdFingerRefused) {
    hx::EventDispatcher::instance().setMultipleTouchEnabled(true);
    QVScrollView* v = make({400, 400}, {800, 800});
    h_->touchDown({300, 300}, 0);
    h_->touchDown({320, 300}, 1);
    EXPECT_FALSE(v->isDragging()) << "two fingers pinch";
    h_->touchMove({400, 300}, 1);
    EXPECT_EQ(v->getZoomScale(), 1.0f) << "the limits keep the scale at 1";
    EXPECT_EQ(v->getInnerContentOffset(), (hx::Vec2{0, -400})) << "a pinch does not drag";
    // The third finger is still tracked; refusal starts at the fourth, when three are already
    // held. Lifting the untracked fourth below leaves the count at 0.
    h_->touchDown({340, 300}, 2);
    EXPECT_EQ(v->getTrackedTouchCount(), 3u);
    h_->touchDown({360, 300}, 3);
    EXPECT_EQ(v->getTrackedTouchCount(), 3u) << "a fourth is refused once three are tracked";
    for (int id = 0; id < 4; ++id) h_->touchUp({300, 300}, id);
    EXPECT_EQ(v->getTrackedTouchCount(), 0u);
    EXPECT_FALSE(v->isDragging());
}

// [SECTION] Geometry, zoom and drawing

TEST_F(ScrollViewTest, ViewRectAndNodeVisibility) {
    QVScrollView* v = make({400, 300}, {1000, 1000});
    EXPECT_EQ(v->getViewRect(), (hx::Rect{100, 100, 400, 300}));
    auto* holder = hx::Node::create();
    holder->setPosition({50, 20});
    holder->setScaleX(-2);
    scene_->addChild(holder);
    // removeFromParent gives up the scene's reference, so the view is retained until the holder
    // has taken its own; otherwise it could be destroyed in between.
    v->retain();
    v->removeFromParent();
    holder->addChild(v);
    v->release();
    // origin at (50 - 200, 20 + 100); the flipped width moves it left by 800
    EXPECT_EQ(v->getViewRect(), (hx::Rect{-950, 120, 800, 300}));

    v->setInnerContentOffset({-200, -700}, false, false);  // shows container x 200..600, y 700..1000
    // Boxes are in container coordinates, so the mirrored holder does not matter here. An overlap
    // is enough: the box from (590, 990) to (640, 1040) sticks out at the corner and still counts,
    // while one ending at y = 650 lies below the visible 700.
    struct Case {
        hx::Rect box;
        bool visible;
    } cases[] = {
        {{250, 750, 10, 10}, true},  {{100, 750, 50, 10}, false}, {{590, 990, 50, 50}, true},
        {{610, 750, 10, 10}, false}, {{250, 600, 10, 50}, false},
    };
    for (const Case& c : cases) {
        auto* n = hx::Node::create();
        n->setPosition(c.box.origin);
        n->setContentSize(c.box.size);
        v->addChild(n);
        EXPECT_EQ(v->isNodeVisible(n), c.visible) << c.box.origin.x << "," << c.box.origin.y;
    }
    EXPECT_FALSE(v->isNodeVisible(nullptr));
}

TEST_F(ScrollViewTest, ZoomKeepsItsCentre) {
    QVScrollView* v = make({400, 400}, {800, 800});
    v->setInnerContentOffset({-200, -200}, false, false);
    v->setZoomScale(2);
    EXPECT_EQ(v->getZoomScale(), 1.0f) << "the limits (1, 1)";
    v->setMaxScale(2);
    // (300, 300) is the view's centre in the world, 100 + 400 / 2. The point of the content under
    // it is noted before the zoom and mapped back after it; it has to land on the same spot.
    const hx::Vec2 centreInContainer = v->getContainer()->convertToNodeSpace({300, 300});
    v->setZoomScale(2, true);
    h_->step(4);
    EXPECT_GT(v->getZoomScale(), 1.0f);
    EXPECT_LT(v->getZoomScale(), 2.0f) << "animated over 0.15 s";
    h_->step(5);
    EXPECT_EQ(v->getZoomScale(), 2.0f);
    const hx::Vec2 back = v->getContainer()->convertToWorldSpace(centreInContainer);
    EXPECT_NEAR(back.x, 300, 0.01f);
    EXPECT_NEAR(back.y, 300, 0.01f);
    v->setZoomScaleInDuration(1, 0);
    EXPECT_EQ(v->getZoomScale(), 1.0f) << "no duration: at once";
}

TEST_F(ScrollViewTest, ContentIsClippedToTheView) {
    QVScrollView* v = make({200, 200}, {600, 600});
    v->addChild(hx::LayerColor::create({255, 0, 0, 255}, 600, 600));
    v->setInnerContentOffset({0, -200}, false, false);  // the colour covers world x 100..700, y -100..500
    h_->step();
    // frame pixels: top-left origin, the view spans x 100..300, y 420..620
    EXPECT_EQ(pixel(150, 500).r, 255) << "inside";
    // Frame row 500 is world y = 720 - 500 = 220, inside the view's 100 to 300, and x = 350 lies
    // on the red content. Only the clipping can make it black, as the same pixel turning red
    // further down confirms.
    EXPECT_EQ(pixel(350, 500).r, 0) << "right of the view";
    EXPECT_EQ(pixel(150, 400).r, 0) << "above the view";
    v->setClippingToBounds(false);
    h_->step();
    EXPECT_EQ(pixel(350, 500).r, 255) << "clipping off";
    v->setVisible(false);
    h_->step();
    EXPECT_EQ(pixel(150, 500).r, 0) << "hidden: nothing drawn";
}

// [SECTION] A button in the content

TEST_F(ScrollViewTest, ButtonHandsItsTouchOverAfterSixtyPoints) {
    QVScrollView* v = QVScrollView::create({400, 400});
    v->setPosition({100, 100});
    v->setInnerContentSize({400, 800});  // offset (0, -400)
    v->setDirection(QVScrollView::VERTICAL);
    auto box = [] {
        auto* n = hx::Node::create();
        n->setContentSize({100, 100});
        return n;
    };
    QVMenu* button = QVMenu::createWithNode(box(), box(), box());
    int pressed = 0;
    button->setMenuCallback([&](QVMenu*) { ++pressed; });
    // Position, offset and view origin added up: 200 + 0 + 100 = 300 in x and 600 - 400 + 100 =
    // 300 in y.
    button->setPosition({200, 600});  // world (300, 300)
    v->addChild(button);
    scene_->addChild(v);
    h_->step();
    ASSERT_EQ(button->getScrollParentNode(), v);

    h_->touchDown({300, 300});
    EXPECT_EQ(v->getTrackedTouchCount(), 0u) << "the button takes the touch first";
    h_->touchMove({300, 320});
    h_->touchMove({300, 340});
    EXPECT_EQ(v->getTrackedTouchCount(), 0u);
    h_->touchMove({300, 370});  // 70 points: handed over; the view replays 340 (baseline) and 370
    EXPECT_EQ(v->getTrackedTouchCount(), 1u);
    // 340 only sets the baseline, so the move to 370 scrolls 30: -400 + 30 = -370. Replaying 340
    // as well matters: with 370 alone as the baseline the offset would still be -400.
    expectAt(v, {0, -370}, "the hand-over's last move scrolls");
    h_->touchMove({300, 400});
    expectAt(v, {0, -340}, "the view owns the rest of the gesture");
    h_->touchUp({300, 400});
    h_->step();
    EXPECT_EQ(pressed, 0) << "the button was cancelled";
    // The last move of 30 points starts the glide, so the handed-over touch ends like one the view
    // had from the start.
    EXPECT_TRUE(v->isGliding());
}
