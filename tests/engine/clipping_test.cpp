// Clipping nodes on the software renderer: a red layer under one or two
// clipping nodes shows exactly in the (intersected) window, nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine_test_support.h"

namespace {

constexpr int kSide = 64;  // canvas pixels = design points

// The box around the red pixels, in design points (y up); size 0 when none.
hx::Rect redBox(hx::Renderer& r) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    r.readPixels(px, w, h);
    // The box starts inside out, so the first red pixel sets all four edges.
    int x0 = w, y0 = h, x1 = -1, y1 = -1, count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // Blue and green layers have no red component, so they never count; the blue channel
            // itself is not tested.
            if (p[0] != 255 || p[1] != 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            ++count;
        }
    // Without red pixels the edges still hold their starting values, so an empty rectangle is
    // returned before they are used.
    if (count == 0) return {};
    // A box drawn around scattered or partly covered red would have more cells than red pixels; a
    // solid 20x20 window has exactly 400.
    EXPECT_EQ(count, (x1 - x0 + 1) * (y1 - y0 + 1)) << "the red part is one solid rectangle";
    // Rows count down from the top while design y goes up, so the bottom row y1 gives the origin.
    // A window at y 10 to 30 fills rows 34 to 53, and 64 - 1 - 53 = 10.
    return {static_cast<float>(x0), static_cast<float>(h - 1 - y1), static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
}

class ClippingTest : public ::testing::Test {
protected:
    std::unique_ptr<enginetest::Canvas> canvas = std::make_unique<enginetest::Canvas>(kSide, kSide, kSide, kSide);
    hx::Director& d = hx::Director::instance();
    void SetUp() override { d.reset(); }
    // The order matters: the director lets go of its scenes, the pool releases the autoreleased
    // nodes, and only then does the canvas they were drawn on go away.
    void TearDown() override {
        d.reset();
        hx::AutoreleasePool::current().drain();
        canvas.reset();
    }
    // One frame is enough, because the loop first switches to the pending scene and then draws it.
    // The pixels must be read after that.
    hx::Rect drawAndFindRed(hx::Scene* s) {
        d.replaceScene(s);  // the first one runs; later ones replace it
        d.mainLoop(1 / 60.0f);
        return redBox(canvas->renderer());
    }
};

TEST_F(ClippingTest, ChildrenShowOnlyInsideTheRegion) {
    // The expected window is position + scale * region, cut to the canvas. The scaled node gives 4
    // + 2 * 0 = 4 with side 2 * 10 = 20; the one partly off the canvas keeps 64 - 40 = 24. An
    // empty region hides everything, unlike disabled clipping, which shows everything.
    const struct {
        const char* what;
        hx::Vec2 position;
        float scale;
        hx::Rect region;  // node space
        bool enabled;
        hx::Rect expected;  // design points
    } cases[] = {
        {"at the origin", {0, 0}, 1, {10, 10, 20, 20}, true, {10, 10, 20, 20}},
        {"moved node", {16, 16}, 1, {0, 0, 8, 8}, true, {16, 16, 8, 8}},
        {"scaled node", {4, 4}, 2, {0, 0, 10, 10}, true, {4, 4, 20, 20}},
        {"partly off the canvas", {40, 40}, 1, {0, 0, 100, 100}, true, {40, 40, 24, 24}},
        {"disabled", {16, 16}, 1, {0, 0, 8, 8}, false, {0, 0, kSide, kSide}},
        {"empty region", {16, 16}, 1, {0, 0, 0, 8}, true, {}},
    };
    for (const auto& c : cases) {
        hx::Scene* s = hx::Scene::create();
        hx::ClippingRectNode* clip = hx::ClippingRectNode::create(c.region);
        clip->setPosition(c.position);
        clip->setScale(c.scale);
        clip->setClippingEnabled(c.enabled);
        hx::LayerColor* red = hx::LayerColor::create({255, 0, 0, 255}, kSide, kSide);
        // Undoes the parent's transform for the layer's origin. With position 4 and scale 2 the
        // layer sits at -2, and 4 + 2 * -2 = 0.
        red->setPosition(-c.position * (1 / c.scale));  // covers the whole canvas
        clip->addChild(red);
        s->addChild(clip);
        EXPECT_EQ(drawAndFindRed(s), c.expected) << c.what;
    }
}

TEST_F(ClippingTest, NestedClipsIntersect) {
    // Either nesting order gives the common part: 0 to 32 and 16 to 48 share 16 to 32. Disjoint
    // windows must leave an empty clip, not fall back to one of the two.
    const struct {
        const char* what;
        hx::Rect outer, inner;  // both nodes at the origin
        hx::Rect expected;
    } cases[] = {
        {"overlapping", {0, 0, 32, 32}, {16, 16, 32, 32}, {16, 16, 16, 16}},
        {"inner inside", {0, 0, 40, 40}, {8, 8, 8, 8}, {8, 8, 8, 8}},
        {"inner around", {8, 8, 8, 8}, {0, 0, 40, 40}, {8, 8, 8, 8}},
        {"apart: nothing at all", {0, 0, 16, 16}, {32, 32, 16, 16}, {}},
    };
    for (const auto& c : cases) {
        hx::Scene* s = hx::Scene::create();
        hx::ClippingRectNode* outer = hx::ClippingRectNode::create(c.outer);
        hx::ClippingRectNode* inner = hx::ClippingRectNode::create(c.inner);
        inner->addChild(hx::LayerColor::create({255, 0, 0, 255}, kSide, kSide));
        outer->addChild(inner);
        s->addChild(outer);
        EXPECT_EQ(drawAndFindRed(s), c.expected) << c.what;
    }
}

// The clip ends with the node: a later sibling and the outer clip's other
// children draw as before.
TEST_F(ClippingTest, TheClipEndsWithTheNode) {
    hx::Scene* s = hx::Scene::create();
    hx::ClippingRectNode* outer = hx::ClippingRectNode::create({0, 0, 32, 64});
    hx::ClippingRectNode* inner = hx::ClippingRectNode::create({0, 0, 8, 8});
    inner->addChild(hx::LayerColor::create({0, 0, 255, 255}, kSide, kSide));
    outer->addChild(inner);
    outer->addChild(hx::LayerColor::create({255, 0, 0, 255}, kSide, kSide), 1);  // drawn after inner
    s->addChild(outer);
    auto* green = hx::LayerColor::create({0, 255, 0, 255}, 8, 8);
    green->setPosition({50, 50});
    s->addChild(green, 1);
    // If the inner clip lingered, red would fill only 8x8; if leaving the inner node dropped the
    // outer clip as well, red would spread to the full 64 width.
    EXPECT_EQ(drawAndFindRed(s), (hx::Rect{0, 0, 32, 64}));
    const SDL_Color g = canvas->pixel(54, 10);  // design (54, 53)
    EXPECT_EQ(g.g, 255) << "outside every clip";
}

}  // namespace
