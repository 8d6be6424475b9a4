// Drawing only the changed part of a frame on the software renderer: which
// pixels two frames' drawings leave differing, and, for each kind of change a
// scene makes, a damaged rectangle that covers the node where it was and where
// it is, with the frame drawn in part the same as drawn whole.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "drawing_fixture.h"
#include "engine/frame_damage.h"
#include "engine/label_bmfont.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace {

// [SECTION] The drawings' comparison

hx::Drawing drawing(float what, hx::PixelBox touches, bool scaled = false) {
    // The clip is the same for every drawing made here, so two of them can differ only in values,
    // touches or scaled. Entries of values not set here keep whatever hx::Drawing starts with.
    hx::Drawing d;
    d.values[0] = what;
    d.clip = {0, 0, 100, 100};
    d.touches = touches;
    d.scaled = scaled;
    return d;
}

// One row of the comparison: two frames as ordered lists of drawings, and the rectangle expected
// to come out. A default box as damage means that nothing differs.
struct DamageCase {
    const char* why;
    std::vector<hx::Drawing> before, now;
    hx::PixelBox damage;
};

// The expected box is the union of what the differing drawings touch, taken from both frames.
// Order counts as well: the same drawings in another order are a difference, because what lies on
// top may change.
TEST(FrameDamage, IsWhatTheDrawingsThatDifferTouch) {
    const hx::Drawing back = drawing(1, {0, 0, 100, 100}), a = drawing(2, {10, 10, 20, 20}),
                      b = drawing(3, {50, 50, 60, 60}), c = drawing(4, {70, 0, 80, 10});
    // Differs from a both in a value and in the box it touches. The old box spans x 10 to 20 and
    // the new one 12 to 22, so the damage between them is {10, 10, 22, 20}.
    hx::Drawing aMoved = drawing(2, {12, 10, 22, 20});
    aMoved.values[1] = 2;
    // With two changes apart, one box spans both: x 10 to 22 joined with 70 to 80, and y 10 to 20
    // joined with 0 to 10, gives {10, 0, 80, 20}. An unchanged drawing marked scaled pulls its
    // whole box in when it overlaps the damage: {15, 15, 40, 40} meets {10, 10, 22, 20} and
    // stretches it to {10, 10, 40, 40}, while one starting at 30, 30 leaves it alone.
    const DamageCase cases[] = {
        {"the same drawings", {back, a, b}, {back, a, b}, {}},
        {"one changed", {back, a, b}, {back, aMoved, b}, {10, 10, 22, 20}},
        {"two changed apart", {back, a, b, c}, {back, aMoved, b, drawing(5, {70, 0, 80, 10})}, {10, 0, 80, 20}},
        {"one added in between", {back, a, c}, {back, a, b, c}, {50, 50, 60, 60}},
        {"one taken out", {back, a, b, c}, {back, a, c}, {50, 50, 60, 60}},
        {"two swapped", {back, a, b}, {back, b, a}, {10, 10, 60, 60}},
        {"one scaled across the change grows it",
         {back, a, drawing(6, {15, 15, 40, 40}, true)},
         {back, aMoved, drawing(6, {15, 15, 40, 40}, true)},
         {10, 10, 40, 40}},
        {"one scaled beside the change keeps it",
         {back, a, drawing(6, {30, 30, 40, 40}, true)},
         {back, aMoved, drawing(6, {30, 30, 40, 40}, true)},
         {10, 10, 22, 20}},
    };
    for (const DamageCase& k : cases) {
        const hx::PixelBox got = hx::damageBetween(k.before, k.now);
        // Emptiness is compared first and by itself, so an empty result passes whatever
        // coordinates it holds; the corners are compared only when a box is expected.
        EXPECT_EQ(got.empty(), k.damage.empty()) << k.why;
        if (k.damage.empty()) continue;
        EXPECT_TRUE(got.x0 == k.damage.x0 && got.y0 == k.damage.y0 && got.x1 == k.damage.x1 && got.y1 == k.damage.y1)
            << k.why << ": " << got.x0 << "," << got.y0 << " - " << got.x1 << "," << got.y1;
    }
}

// [SECTION] A scene's changes

hx::Texture2D* stripes(int w, int h) {  // every pixel differs from its neighbours, so a misplaced one shows
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        // The casts wrap modulo 256, so the channels step at different rates: red at i = 7 is 259
        // - 256 = 3. Blue goes below zero from i = 52 and wraps the same way.
        px[i * 4] = static_cast<uint8_t>(i * 37);
        px[i * 4 + 1] = static_cast<uint8_t>(i * 11);
        px[i * 4 + 2] = static_cast<uint8_t>(255 - i * 5);
        // Alpha alternates between 128 and 255. The half transparent pixels let the background
        // through, so drawing them twice without restoring what lies behind gives another colour.
        px[i * 4 + 3] = static_cast<uint8_t>(128 + (i % 2) * 127);
    }
    return hx::Texture2D::createWithRGBA(px.data(), w, h);
}

// The nodes a change may act on. The pointers own nothing and are good only for the scene that
// build() made last.
struct Stage {
    hx::Node* parent = nullptr;
    hx::Sprite* sprite = nullptr;  // the parent's
    hx::Sprite* child = nullptr;   // the parent's too
    hx::LabelBMFont* label = nullptr;
};

class DamagedFrame : public enginetest::DrawingTest {
protected:
    // The canvas size also serves pixelsOf(), which flips y with kH, and the area limit in the
    // test of changes, so all three have to agree.
    static constexpr int kW = 160, kH = 80;
    hx::Director& d = hx::Director::instance();
    Stage st;

    void SetUp() override {
        DrawingTest::SetUp();
        canvas(kW, kH);
        // The director is one shared instance, so the check stays on until TearDown() turns it
        // off; otherwise it would carry over into tests of other fixtures.
        d.setDamageCheck(true);
    }
    // A fresh scene, drawn until it stands still.
    void build() {
        // The old scene goes first and the pointers into it are cleared before new nodes are made,
        // so that no case can reach a node of the case before.
        d.reset();
        st = {};
        hx::Scene* scene = hx::Scene::create();
        scene->addChild(hx::LayerColor::create({40, 60, 80, 255}, kW, kH));
        st.parent = hx::Node::create();
        // The offset makes local and canvas positions differ: the sprite's (10, 10) in the parent
        // is (30, 30) on the canvas. A damage rectangle that forgot the parent's transform would
        // miss it.
        st.parent->setPosition({20, 20});
        scene->addChild(st.parent);
        st.sprite = hx::Sprite::createWithTexture(stripes(12, 10));
        st.sprite->setPosition({10, 10});
        st.parent->addChild(st.sprite);
        st.child = hx::Sprite::createWithTexture(stripes(8, 8));
        st.child->setPosition({40, 12});
        st.parent->addChild(st.child);
        st.label = hx::LabelBMFont::create("AB", "fonts/grid.fnt");
        st.label->setPosition({120, 60});
        scene->addChild(st.label);
        d.runWithScene(scene);
        // The first frames show a wholly new scene. They have to be over before a change is
        // applied, or the next frame would differ by more than that change.
        for (int i = 0; i < 3; ++i) d.mainLoop(1 / 60.0f);
    }
    void TearDown() override {
        d.setDamageCheck(false);
        DrawingTest::TearDown();
    }
    // The frame pixels under the node's content (top-left origin).
    static hx::Rect pixelsOf(const hx::Node* n) {
        const hx::Size s = n->getContentSize();
        // Taking the bounds after the transform covers a turned or scaled node too: the result is
        // the upright rectangle around its corners.
        const hx::Rect world = n->nodeToWorldTransform().applyRect({0, 0, s.width, s.height});
        // World y grows upwards and frame y downwards, so the top edge is kH minus the highest
        // world y. A node from y 25 to 35 begins at row 80 - 35 = 45.
        return {world.minX(), kH - world.maxY(), world.size.width, world.size.height};
    }
    static bool covers(const hx::Rect& outer, const hx::Rect& inner) {
        // Shared edges count as covered, so a damage rectangle that fits exactly passes.
        return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX() &&
               outer.maxY() >= inner.maxY();
    }
};

struct SceneChange {
    const char* what;
    std::function<void(Stage&)> apply;
    // Called once before and once after apply, and the two results are paired by index, so it must
    // return the same nodes in the same order. The added and removed child return none, as such a
    // node lacks one of the two places; only the frame checks apply to them.
    std::function<std::vector<hx::Node*>(Stage&)> moved;  // the nodes whose pixels change
};

TEST_F(DamagedFrame, CoversTheChangedNodesWhereTheyWereAndAreAndDrawsAsAWholeFrame) {
    const auto sprite = [](Stage& s) { return std::vector<hx::Node*>{s.sprite}; };
    const SceneChange changes[] = {
        {"move",
         [](Stage& s) {
             s.sprite->setPosition({30, 14});
         },
         sprite},
        {"turn", [](Stage& s) { s.sprite->setRotation(33); }, sprite},
        {"scale", [](Stage& s) { s.sprite->setScale(1.7f); }, sprite},
        {"fade", [](Stage& s) { s.sprite->setOpacity(90); }, sprite},
        {"hide", [](Stage& s) { s.sprite->setVisible(false); }, sprite},
        {"frame change",
         [](Stage& s) {
             s.sprite->setTextureRect({2, 1, 6, 5});
         },
         sprite},
        {"colour",
         [](Stage& s) {
             s.sprite->setColor({255, 0, 0});
         },
         sprite},
        {"flip", [](Stage& s) { s.sprite->setFlippedX(true); }, sprite},
        {"label text", [](Stage& s) { s.label->setString("ABBAW"); },
         [](Stage& s) { return std::vector<hx::Node*>{s.label}; }},
        {"parent moved with its children",
         [](Stage& s) {
             s.parent->setPosition({28, 6});
         },
         [](Stage& s) {
             return std::vector<hx::Node*>{s.sprite, s.child};
         }},
        {"a child added", [](Stage& s) { s.parent->addChild(hx::Sprite::createWithTexture(stripes(6, 6))); },
         [](Stage&) { return std::vector<hx::Node*>{}; }},
        {"a child taken out", [](Stage& s) { s.child->removeFromParent(); },
         [](Stage&) { return std::vector<hx::Node*>{}; }},
    };
    for (const SceneChange& c : changes) {
        // Every change starts from a newly built scene, so their effects do not add up.
        build();
        // Kept as a copy, because the count of partial frames in it is compared with the one after
        // the next frame.
        const hx::Director::DamageCheck before = d.getDamageCheck();
        std::vector<hx::Rect> was;
        // Has to be measured before apply runs, since the old place cannot be read from the node
        // afterwards.
        for (hx::Node* n : c.moved(st)) was.push_back(pixelsOf(n));
        c.apply(st);
        const std::vector<hx::Node*> moved = c.moved(st);
        d.mainLoop(1 / 60.0f);
        const hx::Director::DamageCheck& check = d.getDamageCheck();
        // Stops the test if the frame was not drawn in part, since lastDamage would then not
        // describe this change.
        ASSERT_EQ(check.partFrames, before.partFrames + 1) << c.what << ": drawn in part";
        EXPECT_EQ(check.differing, 0u) << c.what << ": as drawn whole";
        const hx::Rect damage = check.lastDamage;
        // Without a limit, a rectangle of the whole canvas would pass every cover check. The limit
        // is 160 * 80 / 2 = 6400 pixels.
        EXPECT_LT(damage.size.width * damage.size.height, kW * kH / 2.0f) << c.what;
        for (size_t i = 0; i < moved.size(); ++i) {
            EXPECT_TRUE(covers(damage, was[i])) << c.what << ": where it was";
            // A hidden node has no new place on the frame, so only its old one must be covered.
            if (moved[i]->isVisible()) {
                EXPECT_TRUE(covers(damage, pixelsOf(moved[i]))) << c.what << ": where it is";
            }
        }
    }
}

TEST_F(DamagedFrame, AChangeThatShowsNothingNewDrawsNothing) {
    build();
    st.sprite->setOpacity(0);
    // This frame still has something to do, as it clears the sprite from where it was. Only the
    // frame after the move is the one under test.
    d.mainLoop(1 / 60.0f);
    st.sprite->setPosition({70, 30});  // an invisible sprite moves
    d.mainLoop(1 / 60.0f);
    EXPECT_EQ(d.getDamageCheck().differing, 0u);
    EXPECT_TRUE(d.getDamageCheck().lastDamage.size.width == 0) << "no pixel to draw";
}

}  // namespace
