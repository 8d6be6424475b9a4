// Screen geometry: the design modes in both orientations, the visible screen
// on 16:9, 4:3 and portrait frames, layout positions mapped onto the screen,
// relative placement, and bounding boxes in a node's own space. No renderer:
// only the engine view is set.

#include <gtest/gtest.h>

#include <cmath>   // Required for: std::trunc
#include <string>  // Required for: picture names
#include <vector>  // Required for: fixture pixels

#include "engine/armature.h"       // Required for: hx::Armature, hx::ArmatureDataManager
#include "engine/director.h"       // Required for: the view
#include "engine/texture_cache.h"  // Required for: the armature's pictures
#include "qvframework/geometry.h"
#include "qvframework/sprite_sheet.h"  // Required for: layout records
#include "test_files.h"                // Required for: the armature fixture

namespace {

class Geometry : public ::testing::Test {
protected:
    hx::View& view = hx::Director::instance().getView();
    hx::Size savedFrame = view.frameSize();
    hx::Size savedDesign = view.designResolution();

    // The window is w x h pixels and the design mode is set afresh.
    void frame(float w, float h, void (*setMode)() = &qv_gateSetDesignSize1280x720_960) {
        view.setFrameSize(w, h);
        qv_gateForget();
        setMode();
    }
    void TearDown() override {
        view.setFrameSize(savedFrame.width, savedFrame.height);
        qv_gateForget();
        qv_gateSetDesignSize1280x720_960();
        view.setDesignResolution(savedDesign.width, savedDesign.height, hx::ResolutionPolicy::NoBorder);
        hx::AutoreleasePool::current().drain();  // what the test made, as at the end of a frame
    }
    static void record(const std::string& picture, hx::Vec2 at) { qv_gateAddPositionRecordOfPng1(picture, at); }
};

TEST_F(Geometry, ModesInBothOrientations) {
    struct Case {
        const char* what;
        void (*setMode)();
        float frameW, frameH;
        hx::Size design, gate;
        hx::Vec2 origin;
    };
    const Case cases[] = {
        {"mode 0 landscape", &qv_gateSetDesignSize1280x720_960, 1920, 1080, {1280, 720}, {960, 720}, {160, 0}},
        {"mode 0 portrait", &qv_gateSetDesignSize1280x720_960, 1080, 1920, {720, 1280}, {720, 960}, {0, 160}},
        {"mode 1 landscape", &qv_gateSetDesignSize1280x720_1080, 1920, 1080, {1280, 720}, {1080, 720}, {100, 0}},
        {"mode 1 portrait", &qv_gateSetDesignSize1280x720_1080, 1080, 1920, {720, 1280}, {720, 1080}, {0, 100}},
        {"mode 2 landscape", &qv_gateSetDesignSize1280x768, 1280, 768, {1280, 768}, {1024, 720}, {128, 0}},
        {"mode 2 portrait", &qv_gateSetDesignSize1280x768, 768, 1280, {768, 1280}, {720, 1024}, {24, 0}},
        {"square is portrait", &qv_gateSetDesignSize1280x720_960, 800, 800, {720, 1280}, {720, 960}, {0, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame(c.frameW, c.frameH, c.setMode);
        EXPECT_EQ(qv_frameIsLandscape(), c.frameW > c.frameH);
        EXPECT_EQ(qv_gateDesignSize(), c.design);
        EXPECT_EQ(qv_dsSize(), c.design);  // applied to the view
        EXPECT_EQ(qv_gateSize(), c.gate);
        EXPECT_EQ(qv_gateOrigin(), c.origin);
    }
}

TEST_F(Geometry, GateIsKeptFromItsFirstUse) {
    frame(1920, 1080);
    ASSERT_EQ(qv_gateSize(), (hx::Size{960, 720}));
    ASSERT_EQ(qv_gateOrigin(), (hx::Vec2{160, 0}));  // each value is kept from its own first use
    view.setFrameSize(1080, 1920);
    qv_frameUpdate();
    EXPECT_EQ(qv_dsSize(), (hx::Size{720, 1280}));   // the design follows the window
    EXPECT_EQ(qv_gateSize(), (hx::Size{960, 720}));  // the gate does not
    EXPECT_EQ(qv_gateOrigin(), (hx::Vec2{160, 0}));
}

TEST_F(Geometry, SixteenByNineShowsTheWholeCanvas) {
    frame(1920, 1080);
    EXPECT_EQ(qv_vsSize(), (hx::Size{1280, 720}));
    EXPECT_EQ(qv_vsOrigin(), (hx::Vec2{0, 0}));
    EXPECT_EQ(qv_vsRect(), (hx::Rect{0, 0, 1280, 720}));
    EXPECT_EQ(qv_vsAt(0.25f, 0.5f), (hx::Vec2{320, 360}));
    EXPECT_EQ(qv_vsAt(hx::Vec2{1, 1}), (hx::Vec2{1280, 720}));
    EXPECT_EQ(qv_dsCenter(), (hx::Vec2{640, 360}));
    EXPECT_EQ(qv_dsOrigin(), (hx::Vec2{0, 0}));
    EXPECT_EQ(qv_dsWidth(), 1280);
    EXPECT_EQ(qv_dsHeight(), 720);

    record("geo_mid.png1", {640, 360});
    record("geo_gate_corner.png1", {160, 0});
    record("geo_top_right.png1", {1120, 720});
    EXPECT_EQ(qv_gateGetPositionOfPng1InScreen("geo_mid.png1"), (hx::Vec2{640, 360}));
    EXPECT_EQ(qv_gateGetPositionOfPng1InScreen("geo_gate_corner.png1"), (hx::Vec2{0, 0}));
    EXPECT_EQ(qv_gateGetPositionOfPng1InScreen("geo_top_right.png1"), (hx::Vec2{1280, 720}));
    EXPECT_EQ(qv_gateGetPositionOfPng1InScreen("geo_no_record.png1"), (hx::Vec2{-213, 0}));  // from (0, 0), truncated
}

TEST_F(Geometry, FourByThreeShowsTheGate) {
    frame(1024, 768);
    const hx::Rect vs = qv_vsRect();
    EXPECT_NEAR(vs.origin.x, 160, 0.01);
    EXPECT_NEAR(vs.origin.y, 0, 0.01);
    EXPECT_NEAR(vs.size.width, 960, 0.01);
    EXPECT_NEAR(vs.size.height, 720, 0.01);
    EXPECT_NEAR(qv_vsX(0.5f), 640, 0.01);
    EXPECT_NEAR(qv_vsY(0.5f), 360, 0.01);
    EXPECT_NEAR(qv_vsWidth(0.5f), 480, 0.01);
    EXPECT_NEAR(qv_vsHeight(0.25f), 180, 0.01);
    EXPECT_NEAR(qv_vsSize(0.5f, 0.5f).width, 480, 0.01);

    // The layout stays as drawn, but the truncations may take a point off.
    record("geo_mid.png1", {640, 360});
    const hx::Vec2 p = qv_gateGetPositionOfPng1InScreen("geo_mid.png1");
    EXPECT_TRUE(p.x == 640 || p.x == 639) << p.x;
    EXPECT_TRUE(p.y == 360 || p.y == 359) << p.y;
    EXPECT_EQ(p.x, std::trunc(p.x));
}

TEST_F(Geometry, PortraitStretchesTheGateOntoTheScreen) {
    frame(1080, 1920);
    EXPECT_EQ(qv_vsSize(), (hx::Size{720, 1280}));
    record("geo_portrait_gate_top.png1", {720, 1120});  // the gate's top right corner
    EXPECT_EQ(qv_gateGetPositionOfPng1InScreen("geo_portrait_gate_top.png1"), (hx::Vec2{720, 1280}));
    record("geo_portrait_gate_bottom.png1", {0, 160});
    EXPECT_EQ(qv_gateGetPositionOfPng1InScreen("geo_portrait_gate_bottom.png1"), (hx::Vec2{0, 0}));
}

// Frames beyond 16:9 or 4:3 keep the gate whole and show more than the
// canvas; the layout keeps the shape it has on the canvas in the middle.
TEST_F(Geometry, FramesBeyondSixteenByNineAndFourByThreeKeepTheLayoutOnTheCanvas) {
    record("geo_gate_corner.png1", {160, 0});
    record("geo_top_right.png1", {1120, 720});
    const struct {
        float w, h;
        hx::Rect visible;
        hx::Vec2 corner, topRight;
    } cases[] = {
        {1680, 720, {-200, 0, 1680, 720}, {0, 0}, {1280, 720}},    // 21:9
        {1560, 720, {-140, 0, 1560, 720}, {0, 0}, {1280, 720}},    // 19.5:9
        {1600, 1000, {64, 0, 1152, 720}, {64, 0}, {1216, 720}},    // 16:10: the no-border cut
        {800, 800, {160, -120, 960, 960}, {160, 0}, {1120, 720}},  // square window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        frame(1280, 720);  // the game sets its design on a landscape window, then the window changes
        view.setFrameSize(c.w, c.h);
        const hx::Rect vs = qv_vsRect();
        EXPECT_NEAR(vs.origin.x, c.visible.origin.x, 0.01);
        EXPECT_NEAR(vs.origin.y, c.visible.origin.y, 0.01);
        EXPECT_NEAR(vs.size.width, c.visible.size.width, 0.01);
        EXPECT_NEAR(vs.size.height, c.visible.size.height, 0.01);
        const hx::Vec2 corner = qv_gateGetPositionOfPng1InScreen("geo_gate_corner.png1");
        const hx::Vec2 topRight = qv_gateGetPositionOfPng1InScreen("geo_top_right.png1");
        EXPECT_NEAR(corner.x, c.corner.x, 1);
        EXPECT_NEAR(corner.y, c.corner.y, 1);
        EXPECT_NEAR(topRight.x, c.topRight.x, 1);
        EXPECT_NEAR(topRight.y, c.topRight.y, 1);
    }
}

// After a resize every pinned piece moves by its anchor's move: a layout
// spot, a piece placed relative to it, a visible edge; a background keeps
// covering the screen; an unpinned piece stays.
TEST_F(Geometry, PinnedPiecesFollowAResize) {
    frame(1280, 720);
    record("geo_side.png1", {200, 600});  // near the gate's left edge
    record("geo_side_tag.png1", {230, 580});
    hx::Node* root = hx::Node::create();
    auto add = [root](hx::Vec2 at) {
        hx::Node* n = hx::Node::create();
        n->setPosition(at);
        root->addChild(n);
        return n;
    };
    hx::Node* side = add(qv_gateGetPositionOfPng1InScreen("geo_side.png1"));
    qv_vsPinToLayout(side, "geo_side.png1");
    hx::Node* moved = add(qv_gateGetPositionOfPng1InScreen("geo_side.png1") + hx::Vec2{5, 5});  // moved by the code
    qv_vsPinToLayout(moved, "geo_side.png1");
    hx::Node* tag = add({});
    qv_gatePositionRelateTo("geo_side.png1", side, "geo_side_tag.png1", tag);
    hx::Node* bottom = add({qv_vsX(1) - 20, qv_vsY(0) + 10});
    qv_vsPinTo(bottom, [] { return qv_vsAt(1, 0); });
    hx::Node* still = add({640, 360});
    hx::Node* back = add({});
    back->setContentSize({1280, 720});
    qv_vsCover(back);

    const unsigned before = qv_vsGeneration();
    view.setFrameSize(1024, 768);  // 4:3
    EXPECT_GT(qv_vsGeneration(), before);
    qv_vsRelayout(root);
    const hx::Vec2 spot = qv_gateGetPositionOfPng1InScreen("geo_side.png1");
    EXPECT_EQ(side->getPosition(), spot);
    EXPECT_EQ(moved->getPosition(), spot + hx::Vec2(5, 5));
    EXPECT_EQ(tag->getPosition(), spot + hx::Vec2(30, -20));
    EXPECT_NEAR(bottom->getPosition().x, qv_vsX(1) - 20, 0.01);
    EXPECT_NEAR(bottom->getPosition().y, qv_vsY(0) + 10, 0.01);
    EXPECT_EQ(still->getPosition(), (hx::Vec2{640, 360}));
    EXPECT_FLOAT_EQ(back->getScale(), 1);

    view.setFrameSize(1680, 720);  // 21:9: the background grows to cover the wider screen
    qv_vsRelayout(root);
    EXPECT_FLOAT_EQ(back->getScale(), 1680.0f / 1280);
    EXPECT_EQ(back->getPosition(), (hx::Vec2{640, 360}));
    EXPECT_EQ(side->getPosition(), qv_gateGetPositionOfPng1InScreen("geo_side.png1"));
    qv_vsRelayout(root);  // up to date: nothing moves twice
    EXPECT_EQ(side->getPosition(), qv_gateGetPositionOfPng1InScreen("geo_side.png1"));
}

TEST_F(Geometry, RelativePlacementUsesTheUnscaledLayoutOffset) {
    frame(1920, 1080);
    record("geo_rel_a.png1", {100, 200});
    record("geo_rel_b.png1", {130, 150});
    record("geo_rel_same.png1", {100, 200});
    hx::Node* a = hx::Node::create();
    hx::Node* b = hx::Node::create();
    a->setPosition({500, 400});
    b->setPosition({1, 1});

    EXPECT_EQ(qv_gatePositionRelateTo("geo_rel_a.png1", a, "geo_rel_same.png1", nullptr), (hx::Vec2{500, 400}));
    EXPECT_EQ(qv_gatePositionRelateTo("geo_rel_a.png1", a, "geo_rel_b.png1", nullptr), (hx::Vec2{530, 350}));
    EXPECT_EQ(b->getPosition(), (hx::Vec2{1, 1}));  // no nodeB given: nothing moves
    EXPECT_EQ(qv_gatePositionRelateTo("geo_rel_a.png1", a, "geo_rel_b.png1", b), (hx::Vec2{530, 350}));
    EXPECT_EQ(b->getPosition(), (hx::Vec2{530, 350}));
    EXPECT_EQ(qv_gatePositionRelateTo("geo_rel_a.png1", nullptr, "geo_rel_b.png1", nullptr), (hx::Vec2{30, -50}));
}

TEST_F(Geometry, BoundingBoxOfAPlainNodeIsItsContentSize) {
    hx::Node* n = hx::Node::create();
    n->setContentSize({40, 30});
    n->setPosition({300, 200});
    n->setScale(3);
    EXPECT_EQ(qv_sizeGetBoundingBoxInNodeSpace(n), (hx::Rect{0, 0, 40, 30}));
    EXPECT_EQ(qv_sizeGetBoundingBoxInNodeSpace(nullptr), (hx::Rect{}));
}

TEST_F(Geometry, BoundingBoxOfAnArmatureIsTheUnionOfItsShownBones) {
    // tests/fixtures/engine/armature/hero.json: bones Layer0 (shows i0, 4x6) and
    // Layer1 (shows w1, 8x8), both centred on the armature's origin.
    const std::string doc = testsupport::readAll(std::string(HEXPOP_FIXTURES_DIR) + "/engine/armature/hero.json");
    const char* const pictures[] = {"i0.png", "i1.png", "w0.png", "w1.png", "w2.png", "w3.png"};
    const std::vector<uint8_t> px(8 * 8 * 4, 255);
    for (const char* name : pictures) {
        const bool idle = name[0] == 'i';
        hx::Texture2D* t = hx::Texture2D::createWithRGBA(px.data(), idle ? 4 : 8, idle ? 6 : 8);
        hx::SpriteFrameCache::instance().addSpriteFrame(hx::SpriteFrame::create(t, {{0, 0}, t->getContentSize()}), name);
    }
    hx::ArmatureDataManager& m = hx::ArmatureDataManager::instance();
    ASSERT_TRUE(m.addArmatureFileInfo("geo_hero", doc, false));

    hx::Armature* a = hx::Armature::create("hero");
    a->setPosition({100, 50});
    a->setScale(2);  // neither position nor scale enter the node's own space
    EXPECT_EQ(qv_sizeGetBoundingBoxInNodeSpace(a), (hx::Rect{-4, -4, 8, 8}));
    a->changeBoneDisplay(1, -1);  // only i0 shows
    EXPECT_EQ(qv_sizeGetBoundingBoxInNodeSpace(a), (hx::Rect{-2, -3, 4, 6}));
    a->changeBoneDisplay(0, -1);  // nothing shows
    EXPECT_EQ(qv_sizeGetBoundingBoxInNodeSpace(a), (hx::Rect{0, 0, 0, 0}));

    m.clear();
    for (const char* name : pictures) hx::SpriteFrameCache::instance().removeSpriteFrameByName(name);
}

}  // namespace
