// QVMenu: building buttons from pictures, the press and release effects at
// fixed 1/60 s steps, the handler that tells buttons apart by tag, the
// newest-scene gate through the scene stack, and the hand-over of a drag to
// a scroll parent. Driven headless through hx::Harness with scripted touches.
//
// Index of this file:
//   [SECTION] Building
//   [SECTION] Press and release effects
//   [SECTION] Handlers and the newest scene
//   [SECTION] Scroll parents
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "engine_test_support.h"
#include "qvframework/geometry.h"
#include "qvframework/scene_stack.h"
#include "qvframework/sprite_sheet.h"
#include "qvwidgets/qv_menu.h"

namespace {

// Poses are the result of float arithmetic repeated over several frames, so they are compared
// within this margin and not for equality.
constexpr float kTol = 1e-4f;

// Fills a w x h picture with opaque white, wraps it in a frame covering the whole texture and
// registers that frame under `name`. Buttons can then be built by picture name without an image
// file on disk.
void addFrame(const std::string& name, int w, int h) {
    // Four bytes per pixel: a 100x50 picture takes 20000 bytes.
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 255);
    hx::Texture2D* t = hx::Texture2D::createWithRGBA(px.data(), w, h);
    hx::SpriteFrameCache::instance().addSpriteFrame(
        hx::SpriteFrame::create(t, {0, 0, static_cast<float>(w), static_cast<float>(h)}), name);
    qv_gateAddPlistRecordOfPng1(name, QV_GATE_LOOSE_FILE);
}

// Drops the fraction of each coordinate, so the logs can be compared as plain text: (200, 250)
// becomes "200,250". Two points less than one unit apart may give the same text.
std::string at(hx::Vec2 p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}

// A stand-in scroll view: a layer with a 400x300 view at its origin and one
// swallowing listener that takes touches inside the view (while `accept`).
struct FakeScroll : hx::Layer, QVScrollParent {
    // Returns an autoreleased layer, so the caller has to add it to a parent to keep it. The log
    // is borrowed and must outlive the layer, because the listener's handlers write to it. They
    // hold the layer as a raw pointer, and the listener is registered with the layer as its node.
    static FakeScroll* make(std::vector<std::string>* log) {
        auto* s = new FakeScroll();
        s->init();
        s->log_ = log;
        auto* l = hx::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        // The line is logged before the decision, so a refused touch leaves a trace too.
        // RefusedHandOverKeepsTheTouchAndRetries counts its hand-over attempts that way.
        l->onTouchBegan = [s](hx::Touch* t, hx::Event*) {
            s->log_->push_back("scroll began " + at(t->getLocation()));
            // The view rectangle starts at the layer's own origin, so the world point has to be
            // converted first. With the layer at (100, 100), world (200, 250) becomes (100, 150),
            // which lies inside 400x300.
            const hx::Vec2 p = s->convertToNodeSpace(t->getLocation());
            return s->accept && hx::Rect({0, 0}, s->getScrollViewSizeQV()).contains(p);
        };
        l->onTouchMoved = [s](hx::Touch* t, hx::Event*) { s->log_->push_back("scroll moved " + at(t->getLocation())); };
        l->onTouchEnded = [s](hx::Touch*, hx::Event*) { s->log_->push_back("scroll ended"); };
        hx::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, s);
        s->autorelease();
        return s;
    }
    hx::Size getScrollViewSizeQV() const override { return {400, 300}; }
    // Set to false, the listener turns down every touch, wherever it lands.
    bool accept = true;
    std::vector<std::string>* log_ = nullptr;
};

class MenuTest : public ::testing::Test {
protected:
    std::vector<std::string> log;  // before the harness: its teardown may still release a pressed button
    hx::Harness h;
    hx::Scene* sceneA = nullptr;
    // The search paths belong to a shared instance that outlives the test, so they are kept here
    // and put back in TearDown.
    std::vector<std::string> savedPaths;

    void SetUp() override {
        ASSERT_TRUE(h.ok());
        qv_setNewestSceneForMenu(nullptr);
        qv_gateSetDesignSize1280x720_960();
        qv_gateForget();
        savedPaths = hx::FileUtils::instance().searchPaths();
        // Replaces the whole list, so relative names such as "fonts/grid.fnt" are looked up under
        // the engine fixtures.
        hx::FileUtils::instance().setSearchPaths({std::string(HEXPOP_FIXTURES_DIR) + "/engine"});
        addFrame("btn.png", 100, 50);
        addFrame("btn.png1", 100, 50);
        qv_gateAddPositionRecordOfPng1("btn.png1", {400, 300});  // -> screen (320, 300)
        addFrame("tall.png", 60, 80);
        addFrame("wide.png", 300, 100);
        sceneA = hx::Scene::create();
        hx::Director::instance().runWithScene(sceneA);
        // One frame passes before a test sends touches, so the scene is already running when they
        // arrive.
        h.step();
    }
    // Undoes what would leak into the next test through shared instances: the newest scene, the
    // search paths and the registered frames. The newest scene has to be cleared because it would
    // otherwise still point at a scene of the finished test.
    void TearDown() override {
        qv_setNewestSceneForMenu(nullptr);
        hx::FileUtils::instance().setSearchPaths(savedPaths);
        hx::SpriteFrameCache::instance().removeSpriteFrames();
    }

    // A button of `picture` at `where` in `parent`, logging its handler, press and release by tag.
    QVMenu* button(hx::Node* parent, const std::string& picture, hx::Vec2 where, int tag) {
        QVMenu* b = QVMenu::createWithImage(picture);
        b->setPosition(where);
        // The three callbacks read the tag when they run, not when they are set. That is why they
        // can be installed before addChild gives the button its tag.
        b->setMenuCallback([this](QVMenu* m) { log.push_back("tap " + std::to_string(m->getTag())); });
        b->setSelectedCallback([this](QVMenu* m) { log.push_back("press " + std::to_string(m->getTag())); });
        b->setUnselectedCallback([this](QVMenu* m) { log.push_back("release " + std::to_string(m->getTag())); });
        parent->addChild(b, 0, tag);
        return b;
    }
};

// Checks both scale axes, so a stretch along one axis fails as well. The position is the node's
// own, in its parent's coordinates: for a button picture that means inside the item, not on the
// screen.
void expectPose(const hx::Node* n, float scale, hx::Vec2 pos) {
    EXPECT_NEAR(n->getScaleX(), scale, kTol);
    EXPECT_NEAR(n->getScaleY(), scale, kTol);
    EXPECT_NEAR(n->getPosition().x, pos.x, kTol);
    EXPECT_NEAR(n->getPosition().y, pos.y, kTol);
}

}  // namespace

// [SECTION] Building

TEST_F(MenuTest, LayoutPictureGivesThreeSpritesAtItsPlace) {
    QVMenu* b = QVMenu::createWithImage("btn.png1", "", "");
    EXPECT_EQ(b->getPosition(), (hx::Vec2{320, 300}));
    EXPECT_EQ(b->getContentSize(), (hx::Size{100, 50}));
    EXPECT_EQ(b->getAnchorPoint(), (hx::Vec2{0.5f, 0.5f}));
    EXPECT_FALSE(b->isIgnoreAnchorPointForPosition());
    // The button has a single child, the item, and the three pictures hang below that item. Code
    // that looks for a picture among the button's direct children will not find it.
    ASSERT_EQ(b->getChildrenCount(), 1u);
    EXPECT_EQ(b->getChildren()[0], b->getItem());
    // The three states need separate nodes even where they show the same picture, since a press
    // hides one and scales and moves another.
    hx::Node* n[] = {b->getNormalNode(), b->getSelectedNode(), b->getDisabledNode()};
    EXPECT_NE(n[0], n[1]);
    EXPECT_NE(n[1], n[2]);
    EXPECT_NE(n[0], n[2]);
    for (hx::Node* img : n) {
        EXPECT_EQ(img->getParent(), b->getItem());
        // Half of the 100x50 content size, so the pictures sit in the middle of the item.
        EXPECT_EQ(img->getPosition(), (hx::Vec2{50, 25}));
    }
    EXPECT_FALSE(b->isLabel());
}

TEST_F(MenuTest, PlacementAndSizes) {
    QVMenu* plain = QVMenu::createWithImage("btn.png");  // no layout picture: the canvas centre
    EXPECT_EQ(plain->getPosition(), (hx::Vec2{640, 360}));
    QVMenu* mixed = QVMenu::createWithImage("btn.png", "tall.png", "");
    // Width and height are taken separately over the pictures: max(100, 60) = 100 and max(50, 80)
    // = 80. The result is larger than either picture, and both are centred in it at (50, 40).
    EXPECT_EQ(mixed->getContentSize(), (hx::Size{100, 80}));  // widest and highest
    EXPECT_EQ(mixed->getNormalNode()->getPosition(), (hx::Vec2{50, 40}));
    EXPECT_EQ(mixed->getSelectedNode()->getPosition(), (hx::Vec2{50, 40}));
    EXPECT_EQ(mixed->getItem()->getPosition(), (hx::Vec2{50, 40}));
    QVMenu* missing = QVMenu::createWithImage("nothing.png1");  // no frame: an empty button, not null
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), (hx::Size{0, 0}));
}

TEST_F(MenuTest, TextButton) {
    QVMenu* b = QVMenu::createWithBMFont("fonts/grid.fnt", "AB");
    EXPECT_TRUE(b->isLabel());
    EXPECT_EQ(b->getString(), "AB");
    EXPECT_EQ(b->getDisabledNode()->getColor(), (hx::Color3B{127, 127, 127}));
    const float w = b->getContentSize().width;
    b->setString("ABAB");
    // The width is compared with the earlier one and not with a number, so the test does not
    // depend on the glyph sizes of the font.
    EXPECT_GT(b->getContentSize().width, w);
    EXPECT_EQ(b->getWString(), L"ABAB");
    // The new text must reach the pressed label too, otherwise the button would show the old text
    // while held.
    EXPECT_EQ(static_cast<QVLabel*>(b->getSelectedNode())->getString(), "ABAB");
}

// [SECTION] Press and release effects

TEST_F(MenuTest, PressEffectAtFixedSteps) {
    QVMenu* b = button(sceneA, "btn.png", {640, 360}, 1);
    hx::Node* pressed = b->getSelectedNode();
    h.touchDown({640, 360});
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(b->getNormalNode()->isVisible());
    // The effect runs for 0.15 s, which is 9 frames. After 3 frames a third of it is done: the
    // scale is 1 + 0.2 / 3 = 1.0667 and the picture has moved by 4 / 3 to about (51.33, 23.67). At
    // 9 frames it reaches 1.2 and (54, 21).
    struct Step {
        int frames;    // frames since the press
        float scale;   // then the pressed picture's scale ...
        hx::Vec2 pos;  // ... and position in the item
    } steps[] = {
        {0, 1.0f, {50, 25}},
        {3, 1.0f + 0.2f / 3, {50 + 4.0f / 3, 25 - 4.0f / 3}},
        {9, 1.2f, {54, 21}},   // 0.15 s: done
        {12, 1.2f, {54, 21}},  // and held
    };
    int done = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frames);
        // The table counts frames from the press, so just the difference to the previous row is
        // stepped: 0, 3, 6 and 3 frames.
        h.step(s.frames - done);
        done = s.frames;
        expectPose(pressed, s.scale, s.pos);
    }
    // A finished effect must not stay attached under its tag, as the same tag is used to find a
    // running one.
    EXPECT_EQ(pressed->getActionByTag(QVMenu::kEffectTag), nullptr);
}

TEST_F(MenuTest, EarlyReleaseEasesBackFromThePoseReached) {
    QVMenu* b = button(sceneA, "btn.png", {640, 360}, 1);
    h.touchDown({640, 360});
    // Stops a third of the way into the press effect, so the release has to start from a pose
    // between rest and fully pressed.
    h.step(3);
    h.touchUp({640, 360});
    hx::Node* normal = b->getNormalNode();
    EXPECT_TRUE(normal->isVisible());
    EXPECT_EQ(b->getSelectedNode()->getActionByTag(QVMenu::kEffectTag), nullptr);  // stopped
    // The release swaps the pictures, and the normal one takes over the pose the pressed one had
    // reached. Starting it from rest or from the full 1.2 would show as a jump.
    expectPose(normal, 1.0f + 0.2f / 3, {50 + 4.0f / 3, 25 - 4.0f / 3});
    h.step(4);
    // The way back takes the full 9 frames however short the press was. After 4 of them 4/9 of the
    // distance is covered: the scale falls from 1.0667 to about 1.037 and the position is about
    // (50.74, 24.26).
    const float t = 4.0f / 9;
    expectPose(normal, (1.0f + 0.2f / 3) + (1 - (1.0f + 0.2f / 3)) * t, {50 + 4.0f / 3 * (1 - t), 25 - 4.0f / 3 * (1 - t)});
    h.step(5);
    expectPose(normal, 1, {50, 25});
    // The release callback comes before the handler, so a handler finds the button already let go.
    EXPECT_EQ(log, (std::vector<std::string>{"press 1", "release 1", "tap 1"}));
}

TEST_F(MenuTest, EffectOffSwapsWithoutMotion) {
    QVMenu* b = button(sceneA, "btn.png", {640, 360}, 1);
    b->setEffectEnable(false);
    h.touchDown({640, 360});
    // Nine frames is the length of the whole effect, so motion started by mistake would be at its
    // largest here.
    h.step(9);
    EXPECT_TRUE(b->getSelectedNode()->isVisible());
    expectPose(b->getSelectedNode(), 1, {50, 25});
    h.touchUp({640, 360});
    h.step();
    EXPECT_TRUE(b->getNormalNode()->isVisible());
    expectPose(b->getNormalNode(), 1, {50, 25});
}

TEST_F(MenuTest, DisabledButtonTakesNoTouch) {
    QVMenu* b = button(sceneA, "btn.png", {640, 360}, 1);
    b->setEnabled(false);
    EXPECT_TRUE(b->getDisabledNode()->isVisible());
    EXPECT_FALSE(b->getNormalNode()->isVisible());
    h.tap({640, 360});
    // Not even the press callback runs. Together with the Waiting state below this shows that the
    // touch was refused at its start and not merely ignored at its end.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(b->getState(), hx::Menu::State::Waiting);
}

// [SECTION] Handlers and the newest scene

TEST_F(MenuTest, OneHandlerTellsButtonsApartByTag) {
    std::vector<int> tags;
    for (int tag : {3, 4}) {
        QVMenu* b = QVMenu::createWithImage("btn.png");
        // The buttons are 100 points wide and their centres 600 apart, covering x 250..350 and
        // 850..950. No point belongs to both, and the last tap at x 600 falls between them.
        b->setPosition({tag == 3 ? 300.0f : 900.0f, 360});
        b->setMenuCallback([&tags, b](QVMenu* m) {
            EXPECT_EQ(m, b);  // the menu, not its item
            tags.push_back(m->getTag());
        });
        sceneA->addChild(b, 0, tag);
    }
    h.tap({900, 360});
    h.tap({300, 360});
    h.tap({600, 600});  // on neither
    EXPECT_EQ(tags, (std::vector<int>{4, 3}));
}

TEST_F(MenuTest, FirstActivationSetsTheNewestScene) {
    button(sceneA, "btn.png", {640, 360}, 1);
    // Precondition: SetUp has cleared the newest scene. The tap below must therefore go through
    // with none set, and record the running scene on its way.
    ASSERT_EQ(qv_sceneGetNewest(), nullptr);
    h.tap({640, 360});
    EXPECT_EQ(qv_sceneGetNewest(), sceneA);
    EXPECT_EQ(log.back(), "tap 1");
}

TEST_F(MenuTest, NewestSceneGateThroughAPushedScene) {
    button(sceneA, "btn.png", {640, 360}, 1);
    hx::Scene* sceneB = hx::Scene::create();
    // Both buttons sit at the same point, so one touch position serves both scenes and the tag in
    // the log tells which of them answered.
    button(sceneB, "btn.png", {640, 360}, 2);
    qv_scenePush(sceneB);  // runs from the next frame; A still takes touches until then
    h.touchDown({640, 360});
    h.touchUp({640, 360});
    EXPECT_EQ(log, (std::vector<std::string>{"press 1", "release 1"}));  // pressed, but no tap on the leaving screen
    log.clear();
    h.step();
    h.tap({640, 360});  // the new screen's button works at once
    EXPECT_EQ(log, (std::vector<std::string>{"press 2", "release 2", "tap 2"}));
    log.clear();
    // Popping must make scene A the newest again. Otherwise its button would still press and
    // release, as it did above, but never tap.
    qv_scenePop();
    h.step();
    h.tap({640, 360});
    EXPECT_EQ(log, (std::vector<std::string>{"press 1", "release 1", "tap 1"}));
}

// [SECTION] Scroll parents
// The fake scroll view sits at (100, 100): its view covers world x 100..500, y 100..400.

TEST_F(MenuTest, ScrollViewRectangleLimitsTheButton) {
    FakeScroll* scroll = FakeScroll::make(&log);
    scroll->setPosition({100, 100});
    sceneA->addChild(scroll);
    // The position is local to the scroll view: x 380 plus the view's 100 puts the centre at world
    // x 480. The view ends at 500, so the right 30 points of the button stick out.
    QVMenu* b = button(scroll, "btn.png", {380, 150}, 5);  // drawn over world x 430..530
    EXPECT_EQ(b->getScrollParentNode(), scroll);
    struct Case {
        // All three points lie on the button itself, so the view's edge alone decides. The last
        // case shows that a refused touch does not block the next one.
        float x;
        bool taken;
    } cases[] = {{500, true}, {501, false}, {450, true}};  // 500 is on the view's border
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        log.clear();
        h.tap({c.x, 250});
        // Looks at the last line, because the fake view may log a touch that the button refused.
        // The empty check comes first because back() must not be called on an empty vector.
        EXPECT_EQ(!log.empty() && log.back() == "tap 5", c.taken);
    }
}

TEST_F(MenuTest, DragOverSixtyPointsGoesToTheScrollView) {
    FakeScroll* scroll = FakeScroll::make(&log);
    scroll->setPosition({100, 100});
    sceneA->addChild(scroll);
    button(scroll, "wide.png", {200, 150}, 6);  // world x 150..450, y 200..300
    h.touchDown({200, 250});
    h.step();
    // The limit is exclusive: a distance of exactly 60 from the start point does not hand the
    // touch over.
    h.touchMove({260, 250});  // 60 points: still the button's
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"press 6"}));
    // This move is a single point long, yet it triggers the hand-over, so the distance counts from
    // where the touch went down: 261 - 200 = 61.
    h.touchMove({261, 250});  // beyond 60: handed over
    // The order matters. The scroll view is offered the touch at its start point first, and the
    // button lets go after that has been accepted. The view then receives the previous point and
    // the current one, so it sees the whole drag.
    EXPECT_EQ(log, (std::vector<std::string>{"press 6", "scroll began 200,250", "release 6", "scroll moved 260,250",
                                             "scroll moved 261,250"}));
    log.clear();
    h.step();
    h.touchMove({300, 250});
    // The finger is still over the button, which reaches to x 450, but the touch now belongs to
    // the scroll view and ends there.
    h.touchUp({300, 250});
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"scroll moved 300,250", "scroll ended"}));  // no tap
}

TEST_F(MenuTest, RefusedHandOverKeepsTheTouchAndRetries) {
    FakeScroll* scroll = FakeScroll::make(&log);
    scroll->accept = false;
    scroll->setPosition({100, 100});
    sceneA->addChild(scroll);
    button(scroll, "wide.png", {200, 150}, 7);
    h.touchDown({200, 250});
    h.step();
    h.touchMove({280, 250});
    h.step();
    h.touchMove({290, 250});
    // The moves to 280 and 290 are 80 and 90 points from the start, and each makes one attempt.
    // There is no "release 7", because the button gives up its pressed state after an accepted
    // offer and not before.
    EXPECT_EQ(log, (std::vector<std::string>{"press 7", "scroll began 200,250", "scroll began 200,250"}));
    h.touchUp({290, 250});
    h.step();
    EXPECT_EQ(log.back(), "tap 7");  // the button kept the touch to the end
}

TEST(TouchHandOver, RestoresThePointsWhenRefused) {
    enginetest::PoolDrain drain;
    // Each point is given twice, once with y up and once as a view point with y down: 720 - 10 =
    // 710. The two moves that follow make start, previous and current differ (10, 20 and 30), so a
    // mix-up between them shows in the checks.
    hx::Touch* t = hx::Touch::create(0, {10, 10}, {10, 710});
    t->setLocation({20, 10}, {20, 710});
    t->setLocation({30, 10}, {30, 710});
    auto* from = hx::EventListenerTouchOneByOne::create();
    auto* to = hx::EventListenerTouchOneByOne::create();
    std::vector<hx::Vec2> seen;
    // Records the current and the previous point, since both have to be at the start while the new
    // owner decides.
    to->onTouchBegan = [&seen](hx::Touch* touch, hx::Event*) {
        seen.push_back(touch->getLocation());
        seen.push_back(touch->getPreviousLocation());
        return false;
    };
    // No dispatcher runs here, so the claim a listener gets by accepting a touch is entered by
    // hand.
    from->getClaimedTouches().push_back(t);
    EXPECT_FALSE(qv_eventChangeOwner(to, t, from));
    EXPECT_EQ(seen, (std::vector<hx::Vec2>{{10, 10}, {10, 10}}));  // began at the start point
    // After the refusal all points are back, the view coordinates included, so the old owner's
    // next move is measured from the right place.
    EXPECT_EQ(t->getLocation(), (hx::Vec2{30, 10}));
    EXPECT_EQ(t->getPreviousLocation(), (hx::Vec2{20, 10}));
    EXPECT_EQ(t->getLocationInView(), (hx::Vec2{30, 710}));
    // The claim must stay with the old listener. If neither listed the touch, nobody would receive
    // its end.
    EXPECT_TRUE(from->hasClaimed(t));
    EXPECT_FALSE(to->hasClaimed(t));
    EXPECT_EQ(qv_eventGetSceneGraphPriorityOneByOneListener(nullptr), nullptr);
}
