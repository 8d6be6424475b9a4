// The particle definition files: built into a temporary folder, read back
// with the engine's loader, their pictures decoded and each effect run to
// its end.
#include <gtest/gtest.h>

#include <algorithm>  // Required for: std::find, std::max
#include <cmath>      // Required for: std::isfinite
#include <iterator>   // Required for: std::size
#include <string>
#include <vector>

#include "assets_build.h"
#include "engine/image.h"           // Required for: Image::loadFromMemory
#include "engine/particle_model.h"  // Required for: ParticleConfig::loadFile, ParticleModel
#include "engine_test_support.h"    // Required for: enginetest::TempDir
#include "test_files.h"
#include "tools_test_support.h"  // Required for: readAll, enginetest::TempDir

namespace {

using toolstest::readAll;

struct Limits {
    const char* name;
    int minParticles, maxParticles;
    float maxDuration;  // seconds of emission at most
    float maxLife;      // lifespan + variance at most
};

// What the game asks of each effect.
const Limits kLimits[] = {
    {"remove", 15, 25, 0.5f, 0.8f},                                // dozens at once; big bursts triple the count
    {"star", 1, 128, 1.0f, 1.5f},   {"win", 32, 128, 2.0f, 1.5f},  // seven copies, each capped at 128
    {"tail", 1, 200, 1.5f, 1.0f},                                  // lasts about the heart's flight (0.95 s)
    {"next", 1, 64, 0.6f, 1.0f},    {"wall", 1, 32, 0.5f, 0.5f},   // its holder goes after 3 s
};

using testsupport::readAll;
std::vector<std::string> build(const std::string& dir) {
    std::vector<std::string> written;
    AssetsContext ctx{.sourceDir = std::string(HEXPOP_SOURCE_DIR) + "/assets/", .outDir = dir, .written = &written};
    std::string error;
    EXPECT_TRUE(assets_buildParticles(ctx, error)) << error;
    return written;
}

TEST(AssetsParticles, EveryFileLoadsWithinItsLimitsAndRunsToItsEnd) {
    enginetest::TempDir tmp;
    const std::vector<std::string> written = build(tmp.path());
    ASSERT_EQ(written.size(), std::size(kLimits));
    for (const Limits& lim : kLimits) {
        SCOPED_TRACE(lim.name);
        const std::string name = std::string("particle/") + lim.name + ".plist";
        EXPECT_NE(std::find(written.begin(), written.end(), name), written.end());
        const auto cfg = hx::ParticleConfig::loadFile(tmp.path() + name);
        ASSERT_TRUE(cfg.has_value());
        EXPECT_GE(cfg->maxParticles, lim.minParticles);
        EXPECT_LE(cfg->maxParticles, lim.maxParticles);
        EXPECT_TRUE(std::isfinite(cfg->duration));
        EXPECT_GT(cfg->duration, 0.0f);
        EXPECT_LE(cfg->duration, lim.maxDuration);
        EXPECT_GT(cfg->lifespan, 0.0f);
        EXPECT_LT(cfg->lifespan + cfg->lifespanVariance, lim.maxLife);

        // The embedded picture: present, a PNG, and not blank (opaque centre, clear corner).
        ASSERT_FALSE(cfg->textureImageData.empty());
        hx::Image image;
        ASSERT_TRUE(image.loadFromMemory(reinterpret_cast<const uint8_t*>(cfg->textureImageData.data()),
                                         cfg->textureImageData.size()));
        ASSERT_GE(image.width(), 8);
        ASSERT_GE(image.height(), 8);
        const uint8_t* px = image.pixels();
        const size_t centre = (static_cast<size_t>(image.height() / 2) * image.width() + image.width() / 2) * 4;
        EXPECT_GT(px[centre + 3], 200);
        EXPECT_GT(px[centre + 0], 200);  // white, so a tint shows its own colour
        EXPECT_LT(px[3], 16);

        // Two seconds at 1/60: it emits, then is gone, so its node can remove itself.
        hx::ParticleModel model(*cfg, 7);
        size_t peak = 0;
        for (int i = 0; i < 120; ++i) {
            model.update(1.0f / 60);
            peak = std::max(peak, model.particleCount());
        }
        EXPECT_GE(model.totalEmitted(), 5u);
        EXPECT_GE(peak, 3u);
        EXPECT_TRUE(model.isFinished()) << model.particleCount() << " particles left, active " << model.isActive();
    }
}

TEST(AssetsParticles, TheTailIsATrailAndTheSparkleUsesARadiusEmitter) {
    enginetest::TempDir tmp;
    build(tmp.path());
    const auto tail = hx::ParticleConfig::loadFile(tmp.path() + "particle/tail.plist");
    ASSERT_TRUE(tail.has_value());
    EXPECT_GT(tail->duration, 0.7f);  // about the heart's flight
    EXPECT_EQ(tail->emitterMode, hx::ParticleEmitterMode::Gravity);
    const auto next = hx::ParticleConfig::loadFile(tmp.path() + "particle/next.plist");
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->emitterMode, hx::ParticleEmitterMode::Radius);
    EXPECT_GT(next->radiusMode.minRadius, next->radiusMode.maxRadius);  // it spreads outward
    // Big pop bursts keep the file's colours: they must be light (white or gold), not dark.
    const auto remove = hx::ParticleConfig::loadFile(tmp.path() + "particle/remove.plist");
    ASSERT_TRUE(remove.has_value());
    EXPECT_GT(remove->startColor.r, 0.9f);
    EXPECT_GT(remove->startColor.g, 0.7f);
    EXPECT_GT(remove->startColor.a, 0.9f);
}

TEST(AssetsParticles, BuildsTheSameBytesEveryRun) {
    enginetest::TempDir a, b;
    const std::vector<std::string> names = build(a.path());
    build(b.path());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string first = readAll(a.path() + name);
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, readAll(b.path() + name));
    }
}

}  // namespace
