// The particle-system node: running with the frame loop, auto-removal,
// drawing (blend, colours, textures, position types) and bad files.
//
// tests/fixtures/engine/particles/dot.plist: 10 particles at most, emitted for
// 0.5 s at 40 per second, each living 0.25 s without moving, 8 points wide,
// opaque red, additive (GL_SRC_ALPHA, GL_ONE), texture dot.png (4x4 white),
// source position (20, 12). embedded.plist: the same in white, with its
// texture embedded (4x4, red top half, blue bottom half, stored upside down).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "drawing_fixture.h"
#include "engine_test_support.h"

namespace {

// One step of a 60 Hz loop. Tests count time in these steps, so 6 frames are 0.1 s, 30 are 0.5 s
// and 60 are 1 s.
constexpr float kFrame = 1 / 60.0f;

using enginetest::Rgb;

class ParticleSystemTest : public enginetest::DrawingTest {
protected:
    // Nodes added to the returned scene join one that is already running. After a Director reset
    // the pointer must not be used again, so looping tests call run() anew for each case.
    hx::Scene* run() {
        hx::Scene* s = hx::Scene::create();
        hx::Director::instance().runWithScene(s);
        frames(1);  // the scene enters
        return s;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) hx::Director::instance().mainLoop(kFrame);
    }
};

// A config that emits one still particle at once and keeps it for 100 s.
hx::ParticleConfig stillParticle() {
    // The drawing factors are both 1 (GL_ONE), so a white particle on the black canvas reads as
    // full white.
    hx::ParticleConfig c;
    c.maxParticles = 1;
    // In one 1/60 s frame about 16 particles fall due, and the maximum of 1 keeps a single one.
    // The first frame is therefore sure to emit it.
    c.emissionRate = 1000;
    c.lifespan = 100;
    c.startSize = 4;
    c.blendSource = 1;
    c.blendDestination = 1;
    return c;
}

// All 64 bytes (4 x 4 pixels, 4 channels) are 255, so the texture is opaque white and adds no tint
// or pattern of its own.
hx::Texture2D* whiteTexture() {
    const std::vector<uint8_t> px(4 * 4 * 4, 255);
    return hx::Texture2D::createWithRGBA(px.data(), 4, 4);
}

TEST_F(ParticleSystemTest, ReadsADefinitionFile) {
    auto* p = hx::ParticleSystemQuad::create("particles/dot.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getPosition(), (hx::Vec2{20, 12})) << "the source position places the node";
    // The file's position moves to the node and is zeroed in the config. If both held it, the
    // offset would count twice and particles would appear round (40, 24).
    EXPECT_EQ(p->getConfig().sourcePosition, (hx::Vec2{0, 0}));
    EXPECT_EQ(p->getTotalParticles(), 10);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    EXPECT_EQ(p->getBlendMode(), hx::BlendMode::Additive);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getContentSize(), (hx::Size{4, 4}));
    EXPECT_TRUE(p->getConfig().textureImageData.empty());
}

TEST_F(ParticleSystemTest, BadDefinitionsGiveNull) {
    // The last path leads out of the resource folder and back to the good dot.plist. It must give
    // null all the same, because of the ".." in it.
    for (const char* file :
         {"particles/none.plist", "particles/broken.plist", "particles/empty.plist", "../engine/particles/dot.plist"}) {
        EXPECT_EQ(hx::ParticleSystemQuad::create(file), nullptr) << file;
    }
    hx::ParticleConfig none = stillParticle();
    // With a maximum of 0 there could never be a particle, so creation gives null instead of an
    // idle node.
    none.maxParticles = 0;
    EXPECT_EQ(hx::ParticleSystemQuad::createWithConfig(none, nullptr), nullptr);
}

TEST_F(ParticleSystemTest, RunsOnScreenOnlyAndStopsAfterItsDuration) {
    hx::Scene* s = run();
    // This system has no parent, so the RefPtr is what keeps it alive over the frames until its
    // count is read.
    hx::RefPtr<hx::ParticleSystemQuad> offStage = hx::ParticleSystemQuad::create("particles/dot.plist");
    auto* p = hx::ParticleSystemQuad::create("particles/dot.plist");
    s->addChild(p);
    // 0.1 s times 40 per second makes 4. The bounds of 3 and 5 allow for one particle more or less
    // from rounding, and none has reached its 0.25 s yet.
    frames(6);  // 0.1 s at 40 per second
    EXPECT_GE(p->getParticleCount(), 3u);
    EXPECT_LE(p->getParticleCount(), 5u);
    EXPECT_EQ(offStage->getParticleCount(), 0u) << "not on screen: not updated";
    EXPECT_TRUE(p->isActive());
    // Emission ended at 0.5 s, but a particle born just before that lives until about 0.75 s. That
    // is why the system is inactive here and still not finished.
    frames(30);  // 0.6 s in all
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u) << "the last ones still live";
    frames(18);  // past 0.5 + 0.25 s
    EXPECT_TRUE(p->isFinished());
    EXPECT_EQ(p->getParent(), s) << "stays without auto-removal";
}

TEST_F(ParticleSystemTest, RunControlsAndSettings) {
    hx::Scene* s = run();
    auto* p = hx::ParticleSystemQuad::create("particles/dot.plist");
    s->addChild(p);
    p->setDuration(hx::ParticleConfig::kDurationInfinity);
    p->setTotalParticles(3);
    // This is 2 s, four times the duration in the file. At 40 per second and 0.25 s of life about
    // 10 would be alive at once, so a count of 3 shows the new maximum at work.
    frames(120);
    EXPECT_TRUE(p->isActive()) << "emits for ever";
    EXPECT_EQ(p->getParticleCount(), 3u);
    // Stopping ends emission only. The live particles age out during the next 20 frames (0.33 s,
    // more than their 0.25 s).
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    frames(20);
    EXPECT_TRUE(p->isFinished());
    // A reset must also revive a system that has already finished. After 3 frames (0.05 s) about 2
    // particles are due.
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    frames(3);
    EXPECT_GT(p->getParticleCount(), 0u);
    p->setStartColorVar({0.1f, 0.2f, 0.3f, 0.4f});
    p->setEndColorVar({0.5f, 0.6f, 0.7f, 0.8f});
    p->setPositionType(hx::ParticlePositionType::Grouped);
    EXPECT_EQ(p->getStartColorVar(), (hx::Color4F{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(p->getEndColorVar(), (hx::Color4F{0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ(p->getPositionType(), hx::ParticlePositionType::Grouped);
    // The maximum set earlier has to survive the stop, the reset and the other setters.
    EXPECT_EQ(p->getTotalParticles(), 3);
}

TEST_F(ParticleSystemTest, AutoRemovesItselfWhenFinished) {
    hx::Scene* s = run();
    // The reference lets the test read parent and state after the system has left the scene.
    // ownedByScene has no such holder, so its pointer must not be used once the frames have passed
    // its end.
    hx::RefPtr<hx::ParticleSystemQuad> held = hx::ParticleSystemQuad::create("particles/dot.plist");
    auto* ownedByScene = hx::ParticleSystemQuad::create("particles/dot.plist");  // its last reference is the scene's
    auto* kept = hx::ParticleSystemQuad::create("particles/dot.plist");
    for (hx::ParticleSystemQuad* p : {held.get(), ownedByScene, kept}) s->addChild(p);
    held->setAutoRemoveOnFinish(true);
    ownedByScene->setAutoRemoveOnFinish(true);
    frames(30);
    EXPECT_EQ(s->getChildrenCount(), 3u) << "still running";
    frames(30);  // 1 s: all finished
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_TRUE(held->isFinished());
    // This has to be an ASSERT, since the next line indexes the first child.
    ASSERT_EQ(s->getChildrenCount(), 1u);
    EXPECT_EQ(s->getChildren()[0], kept);
    frames(2);  // the removed one is gone by now; nothing touches it
}

// The setup runs after the maximum is cut to 1 and before the node joins the scene, so no particle
// is emitted with the old settings.
struct LookCase {
    const char* name;
    std::function<void(hx::ParticleSystemQuad*)> setup;
    Rgb centre;  // over a blue (0, 0, 200) background
};

TEST_F(ParticleSystemTest, DrawsTintedQuadsInTheBlendMode) {
    // Additive red keeps the blue beneath it: (0 + 255, 0, 200 + 0). With alpha blending the
    // opaque red replaces it: 200 * (1 - 1) = 0. Without a texture nothing is drawn and the
    // background stays.
    const LookCase cases[] = {
        {"additive red from the file", [](hx::ParticleSystemQuad*) {}, {255, 0, 200}},
        {"alpha blend", [](hx::ParticleSystemQuad* p) { p->setBlendMode(hx::BlendMode::Alpha); }, {255, 0, 0}},
        {"green start and end",
         [](hx::ParticleSystemQuad* p) {
             // Start and end are set alike, so the colour does not drift from green towards the
             // file's red as the particle ages.
             p->setStartColor({0, 1, 0, 1});
             p->setEndColor({0, 1, 0, 1});
         },
         {0, 255, 200}},
        {"node colour tints",
         [](hx::ParticleSystemQuad* p) {
             p->setStartColor({0, 1, 0, 1});
             p->setEndColor({0, 1, 0, 1});
             // The node colour multiplies the particle colour per channel: green becomes 255 * 128
             // / 255 = 128, while red and blue stay 0 and the background supplies the 200.
             p->setColor({255, 128, 255});
         },
         {0, 128, 200}},
        {"no texture", [](hx::ParticleSystemQuad* p) { p->setTexture(nullptr); }, {0, 0, 200}},
    };
    canvas(40, 24);
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        hx::Director::instance().reset();
        hx::Scene* s = run();
        // The layer is added before the particles so that they are drawn on top of it.
        s->addChild(hx::LayerColor::create({0, 0, 200, 255}));
        auto* p = hx::ParticleSystemQuad::create("particles/dot.plist");  // at (20, 12)
        ASSERT_NE(p, nullptr);
        p->setTotalParticles(1);  // additive quads on one another would saturate
        c.setup(p);
        s->addChild(p);
        frames(3);
        // The quad spans x 16 to 24 and y 8 to 16. Samples sit at pixel centres, and the second
        // one is 4.5 points above the top edge.
        EXPECT_EQ(rgbAt({20.5f, 12.5f}), c.centre);
        EXPECT_EQ(rgbAt({20.5f, 20.5f}), (Rgb{0, 0, 200})) << "outside the 8-point quad";
    }
}

TEST_F(ParticleSystemTest, EmbeddedPictureIsDecodedUprightAndShared) {
    canvas(40, 24);
    hx::Scene* s = run();
    auto* p = hx::ParticleSystemQuad::create("particles/embedded.plist");  // at (20, 12), 8 points wide
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getTexture(), nullptr);
    s->addChild(p);
    frames(3);
    // The quad spans y 8 to 16 round its centre at 12, so 14.5 lies in the upper half and 9.5 in
    // the lower. Particles that overlap add the same colour, which stays at 255.
    EXPECT_EQ(rgbAt({20.5f, 14.5f}), (Rgb{0, 0, 255})) << "stored upside down: blue is the top";
    EXPECT_EQ(rgbAt({20.5f, 9.5f}), (Rgb{255, 0, 0}));
    // Taken after the first load, so a second load that made a texture of its own would raise the
    // count.
    const size_t textures = hx::TextureCache::instance().count();
    auto* again = hx::ParticleSystemQuad::create("particles/embedded.plist");
    EXPECT_EQ(again->getTexture(), p->getTexture());
    EXPECT_EQ(hx::TextureCache::instance().count(), textures);
}

struct PositionCase {
    const char* name;
    hx::ParticlePositionType type;
    float parentScale;
    // Given before the parent's scale: 15 in a parent of scale 2 is 30 world points, as far as in
    // the unscaled cases.
    hx::Vec2 nodeMove;    // parent space, after the particle was born
    hx::Vec2 parentMove;  // world points
    bool staysAtBirth;    // else it follows the emitter to its new place
};

// Free particles stay put whatever moves, relative ones stay when the node moves but go with its
// parent, and grouped ones go with both.
TEST_F(ParticleSystemTest, PositionTypesDecideWhereParticlesStay) {
    using T = hx::ParticlePositionType;
    const PositionCase cases[] = {
        {"free, node moves", T::Free, 1, {30, 0}, {}, true},
        {"relative, node moves", T::Relative, 1, {30, 0}, {}, true},
        {"grouped, node moves", T::Grouped, 1, {30, 0}, {}, false},
        {"free, parent moves", T::Free, 1, {}, {30, 0}, true},
        {"relative, parent moves", T::Relative, 1, {}, {30, 0}, false},
        {"grouped, parent moves", T::Grouped, 1, {}, {30, 0}, false},
        {"free, node moves in a scaled parent", T::Free, 2, {15, 0}, {}, true},
        {"grouped, node moves in a scaled parent", T::Grouped, 2, {15, 0}, {}, false},
    };
    canvas(64, 24);
    const hx::Vec2 birth{10, 12};
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        hx::Director::instance().reset();
        hx::Scene* s = run();
        hx::Node* parent = hx::Node::create();
        parent->setScale(c.parentScale);
        s->addChild(parent);
        auto* p = hx::ParticleSystemQuad::createWithConfig(stillParticle(), whiteTexture());
        ASSERT_NE(p, nullptr);
        p->setPositionType(c.type);
        // Undoes the parent's scale so that every case is born at the same world point: (10, 12) /
        // 2 = (5, 6), which is drawn at (10, 12).
        const hx::Vec2 start = birth * (1 / c.parentScale);
        p->setPosition(start);
        parent->addChild(p);
        // The particle has to be born before anything moves. Otherwise it would start at the new
        // place and all types would look alike.
        frames(1);
        ASSERT_EQ(p->getParticleCount(), 1u);
        p->setPosition(start + c.nodeMove);
        parent->setPosition(c.parentMove);
        frames(1);
        // World place of the moved emitter. For scale 2 that is (5 + 15, 6) * 2 = (40, 12). It is
        // 30 points from the birth place and the quad is 4 wide, so the two samples cannot both
        // hit it.
        const hx::Vec2 moved = c.parentMove + (start + c.nodeMove) * c.parentScale;
        const Rgb lit{255, 255, 255}, dark{0, 0, 0};
        EXPECT_EQ(rgbAt(birth + hx::Vec2{0.5f, 0.5f}), c.staysAtBirth ? lit : dark) << "at its birth place";
        EXPECT_EQ(rgbAt(moved + hx::Vec2{0.5f, 0.5f}), c.staysAtBirth ? dark : lit) << "at the emitter's new place";
    }
}

}  // namespace
