// qv_particle_test.cpp - QVParticle's template cache: one parse per file,
// independent copies at the screen centre, emitter settings by type.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/scene.h"
#include "engine_test_support.h"
#include "qvcore/text.h"
#include "qvframework/geometry.h"
#include "qvwidgets/qv_particle.h"

namespace {

// A u8 literal is made of char8_t in C++20, which std::string does not accept. char may alias any
// object, so the cast hands over the same UTF-8 bytes unconverted.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The stream is a temporary, so it is flushed and closed when the statement ends and the file is
// complete before the next line opens it. Opening truncates an existing file, which lets a test
// rewrite a definition.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A minimal definition with the given particle count.
// A name no earlier request used (the cache lives as long as the process).
std::string freshName(const std::string& stem) {
    // The counter is static so that a repeated run of the tests in one process still gets new
    // names. For the stem qvp_missing the first call gives qvp_missing_1.plist; a fixed name would
    // be served from the cache on the second run and no longer count as missing.
    static int serial = 0;
    return stem + "_" + std::to_string(++serial) + ".plist";
}

// Sets only the particle count and a lifespan of 1 second, so the count tells two versions of a
// file apart. A count of 0 gives well-formed XML that QVParticle still refuses.
std::string definition(int maxParticles) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><integer>" +
           std::to_string(maxParticles) +
           "</integer>"
           "<key>particleLifespan</key><real>1</real>"
           "</dict></plist>\n";
}

class QVParticleTest : public ::testing::Test {
protected:
    hx::Director& d = hx::Director::instance();
    std::vector<std::string> savedPaths;

    // The old search paths are saved before they are replaced, since TearDown puts them back.
    // Frame and design resolution are equal, so the visible screen is 1280 x 720 and its centre
    // lies at (640, 360). One frame then runs with the scene in place.
    void SetUp() override {
        savedPaths = hx::FileUtils::instance().searchPaths();
        hx::FileUtils::instance().setSearchPaths({std::string(HEXPOP_FIXTURES_DIR) + "/widgets/particles"});
        d.reset();
        d.getView().setFrameSize(1280, 720);
        d.getView().setDesignResolution(1280, 720, hx::ResolutionPolicy::NoBorder);
        d.runWithScene(hx::Scene::create());
        d.mainLoop(1.0f / 60);
    }
    // The template cache is not emptied here, so templates loaded by one test are still there in
    // the next. Draining the pool last releases the autoreleased particles that a test created and
    // nobody retained.
    void TearDown() override {
        d.reset();
        hx::FileUtils::instance().setSearchPaths(savedPaths);
        hx::AutoreleasePool::current().drain();
    }
};

void expectSameColor(const hx::Color4F& a, const hx::Color4F& b) {
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.g, b.g);
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.a, b.a);
}

}  // namespace

TEST_F(QVParticleTest, SameFileIsParsedOnceIntoIndependentCopies) {
    const size_t loads = QVParticle::getTemplateLoadCount();
    QVParticle* a = QVParticle::create("gravity.plist");  // parsed now, or by an earlier test
    const size_t afterFirst = QVParticle::getTemplateLoadCount();
    // At most one load: 1 when this test is the first to ask for the file, 0 when another test
    // left it in the cache. That keeps the check valid for any test order or filter.
    EXPECT_LE(afterFirst, loads + 1);
    QVParticle* b = QVParticle::create("gravity.plist");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(QVParticle::getTemplateLoadCount(), afterFirst);  // the second request parses nothing
    EXPECT_NE(a, b);

    const hx::ParticleConfig& ca = a->getConfig();
    const hx::ParticleConfig& cb = b->getConfig();
    EXPECT_EQ(ca.maxParticles, 12);
    EXPECT_EQ(ca.maxParticles, cb.maxParticles);
    EXPECT_EQ(ca.configName, "gravity");
    EXPECT_EQ(ca.emissionRate, cb.emissionRate);
    EXPECT_FLOAT_EQ(ca.emissionRate, 24.0f);  // maxParticles / lifespan
    EXPECT_EQ(ca.angleVariance, 15.0f);
    EXPECT_EQ(ca.duration, -1.0f);
    EXPECT_EQ(ca.startSize, 16.0f);
    EXPECT_EQ(ca.finishSizeVariance, 1.0f);
    EXPECT_EQ(ca.sourcePositionVariance.x, 3.0f);
    EXPECT_EQ(ca.rotationEndVariance, 20.0f);
    EXPECT_EQ(ca.lifespanVariance, cb.lifespanVariance);
    EXPECT_EQ(ca.blendSource, 770);
    EXPECT_EQ(ca.blendDestination, 1);
    EXPECT_EQ(a->getBlendMode(), b->getBlendMode());
    expectSameColor(ca.startColorVariance, {0.1f, 0.2f, 0.3f, 0.4f});
    expectSameColor(ca.finishColor, cb.finishColor);
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture(), b->getTexture());

    hx::RefPtr<QVParticle> keepB = b;  // b stays off the stage; the frames below drain the pool
    d.getRunningScene()->addChild(a);  // only a runs
    // Six frames are 0.1 s, at 24 particles per second about 2.4 particles, enough for a to have
    // emitted. That b still has none shows that the copies do not share their live particles.
    for (int i = 0; i < 6; ++i) d.mainLoop(1.0f / 60);
    EXPECT_GT(a->getParticleCount(), 0u);
    EXPECT_EQ(b->getParticleCount(), 0u);
}

TEST_F(QVParticleTest, CopiesStartAtTheScreenCentre) {
    for (const char* file : {"gravity.plist", "radius.plist"}) {
        QVParticle* p = QVParticle::create(file);
        ASSERT_NE(p, nullptr) << file;
        const hx::Vec2 centre = qv_vsAt(0.5f, 0.5f);
        EXPECT_EQ(p->getPosition().x, centre.x) << file;  // not the file's (100, 50)
        EXPECT_EQ(p->getPosition().y, centre.y) << file;
        // Ties qv_vsAt to a known number, half of 1280; the comparisons above only show that the
        // particle and qv_vsAt agree.
        EXPECT_EQ(centre.x, 640.0f);
    }
}

TEST_F(QVParticleTest, CopiesCarryOnlyTheirEmitterTypesSettings) {
    // A default-built config is the reference for the settings of the other emitter type, so the
    // test holds whatever the defaults are.
    const hx::ParticleConfig defaults;
    QVParticle* g = QVParticle::create("gravity.plist");
    QVParticle* r = QVParticle::create("radius.plist");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(r, nullptr);

    const hx::ParticleConfig& cg = g->getConfig();
    EXPECT_EQ(cg.emitterMode, hx::ParticleEmitterMode::Gravity);
    EXPECT_EQ(cg.gravityMode.gravity.y, -200.0f);
    EXPECT_EQ(cg.gravityMode.speed, 80.0f);
    EXPECT_EQ(cg.gravityMode.tangentialAccel, 7.0f);
    EXPECT_EQ(cg.gravityMode.radialAccelVariance, 2.0f);
    EXPECT_TRUE(cg.gravityMode.rotationIsDir);
    EXPECT_EQ(cg.radiusMode.maxRadius, defaults.radiusMode.maxRadius);
    EXPECT_EQ(cg.radiusMode.rotatePerSecond, defaults.radiusMode.rotatePerSecond);

    const hx::ParticleConfig& cr = r->getConfig();
    EXPECT_EQ(cr.emitterMode, hx::ParticleEmitterMode::Radius);
    EXPECT_EQ(cr.radiusMode.maxRadius, 60.0f);
    EXPECT_EQ(cr.radiusMode.minRadiusVariance, 1.0f);
    EXPECT_EQ(cr.radiusMode.rotatePerSecondVariance, 9.0f);
    EXPECT_EQ(cr.gravityMode.gravity.y, defaults.gravityMode.gravity.y);
    EXPECT_EQ(cr.gravityMode.speed, defaults.gravityMode.speed);
    EXPECT_FALSE(cr.gravityMode.rotationIsDir);
}

TEST_F(QVParticleTest, UnreadableFilesAreNotCachedAndTriedAgain) {
    enginetest::TempDir dir;
    writeText(dir.path() + "qvp_broken.plist", "<plist><dict><key>maxParticles</key>");
    writeText(dir.path() + "qvp_zero.plist", definition(0));
    hx::FileUtils::instance().setSearchPaths({dir.path()});
    const std::string missing = freshName("qvp_missing");
    for (const std::string& file : {missing, std::string("qvp_broken.plist"), std::string("qvp_zero.plist")}) {
        const size_t loads = QVParticle::getTemplateLoadCount();
        EXPECT_EQ(QVParticle::create(file), nullptr) << file;
        EXPECT_EQ(QVParticle::create(file), nullptr) << file;
        // Two failed requests raise the count by 2, so a failed load is counted and attempted
        // afresh each time; a remembered failure would give 1.
        EXPECT_EQ(QVParticle::getTemplateLoadCount(), loads + 2) << file;
    }
    writeText(dir.path() + missing, definition(3));  // appears later: the next request loads it
    const size_t loads = QVParticle::getTemplateLoadCount();
    QVParticle* p = QVParticle::create(missing);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 3);
    EXPECT_EQ(QVParticle::getTemplateLoadCount(), loads + 1);
}

TEST_F(QVParticleTest, LaterRequestsUseTheTemplateNotTheFile) {
    enginetest::TempDir dir;
    const std::string utf8Name = utf8(u8"火.plist");
    // The file is stored under its UTF-8 name but requested with GBK bytes, so the name has to be
    // converted on the way to the disk.
    writeText(dir.path() + utf8Name, definition(5));
    hx::FileUtils::instance().setSearchPaths({dir.path()});
    const char* gbkName = "\xbb\xf0.plist";  // 火.plist
    EXPECT_EQ(std::string(gbkName), qv_utf8ToGbk(utf8Name));

    QVParticle* first = QVParticle::create(gbkName);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTotalParticles(), 5);
    writeText(dir.path() + utf8Name, definition(9));  // changed on disk: not read again
    QVParticle* second = QVParticle::create(gbkName);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTotalParticles(), 5);
    std::filesystem::remove(dir.path() + utf8Name);  // gone: the template still serves
    QVParticle* third = QVParticle::create(gbkName);
    ASSERT_NE(third, nullptr);
    QVParticle* copy = third->cloneAndAutoRelease();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTotalParticles(), 5);
}
