// The particle simulation: emission, lifetimes, motion, interpolation, and
// reading particle definitions (tests/fixtures/engine/burst.plist).
//
// Index of this file:
//   [SECTION] Emission and lifetime
//   [SECTION] Motion
//   [SECTION] Looks over a lifetime
//   [SECTION] Position types and determinism
//   [SECTION] Reading definitions
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/particle_model.h"
#include "engine/plist.h"
#include "test_files.h"
#include "qvcore/encoding.h"

namespace {

const std::string kFixtures = std::string(HEXPOP_FIXTURES_DIR) + "/engine/";
constexpr float kStep = 0.125f;  // exact in binary, so times add up exactly

// Gravity mode, no motion and no variance: 8 per second, each living 1 s.
hx::ParticleConfig steady() {
    // Rate times lifespan equals maxParticles, so the system fills up exactly and then replaces
    // each particle as it dies. At kStep this makes 8 * 0.125 = 1 birth per update, which lets the
    // tests count particles by counting steps.
    hx::ParticleConfig c;
    c.maxParticles = 8;
    c.lifespan = 1;
    c.emissionRate = 8;
    return c;
}

// Takes equal steps instead of one long one, since births, deaths and motion are worked out per
// update.
void run(hx::ParticleModel& m, int steps, float dt = kStep) {
    for (int i = 0; i < steps; ++i) m.update(dt);
}

// [SECTION] Emission and lifetime

TEST(ParticleModel, EmitsAtItsRateUpToMaxParticles) {
    // Births per step are rate * dt, with fractions carried over: rate 4 gives 0.5 a step, so
    // particles appear at steps 2 and 4 and five steps emit 2. In the steady state the particle
    // born at step 1 dies at step 9, so after 20 steps 20 were emitted and 8 live. The long frame
    // would be due 80 births but has room for 8, and these are not aged by the frame that bears
    // them. Rate 100 is due 12.5 in the first step, yet the total stays at 4.
    const struct {
        const char* name;
        int maxParticles;
        float rate;
        float dt;
        int steps;
        size_t alive;
        uint64_t emitted;
    } cases[] = {
        {"one per step", 8, 8, kStep, 4, 4, 4},
        {"steady state: one dies, one is born", 8, 8, kStep, 20, 8, 20},
        {"two per step", 16, 16, kStep, 3, 6, 6},
        {"every other step", 8, 4, kStep, 5, 2, 2},
        {"a long frame emits what fits", 8, 8, 10.0f, 1, 8, 8},
        {"capped by maxParticles, no catch-up later", 4, 100, kStep, 2, 4, 4},
        {"rate 0 emits nothing", 8, 0, kStep, 10, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hx::ParticleConfig cfg = steady();
        cfg.maxParticles = c.maxParticles;
        cfg.emissionRate = c.rate;
        hx::ParticleModel m(cfg, 1);
        run(m, c.steps, c.dt);
        EXPECT_EQ(m.particleCount(), c.alive);
        EXPECT_EQ(m.totalEmitted(), c.emitted);
    }
}

// Being active and being finished are separate states: the duration ends emission, but the system
// is finished only once the particles already out have died.
TEST(ParticleModel, StopsEmittingAfterItsDurationAndFinishesWhenTheLastDies) {
    hx::ParticleConfig cfg = steady();
    cfg.duration = 0.5f;
    hx::ParticleModel m(cfg, 1);
    // Three steps reach 0.375 s, still short of the 0.5 s duration.
    run(m, 3);
    EXPECT_TRUE(m.isActive());
    run(m, 1);  // elapsed 0.5: the fourth particle is the last
    EXPECT_FALSE(m.isActive());
    EXPECT_FALSE(m.isFinished());
    EXPECT_EQ(m.totalEmitted(), 4u);
    run(m, 7);  // the last one was born at step 4 and dies at step 12
    EXPECT_EQ(m.particleCount(), 1u);
    EXPECT_FALSE(m.isFinished());
    run(m, 1);
    EXPECT_TRUE(m.isFinished());
    EXPECT_EQ(m.totalEmitted(), 4u);
}

// Relies on the default duration, which sets no end. The 1000 steps cover 125 s, far beyond the 1
// s lifespan, so the count must hold at 8 through many generations.
TEST(ParticleModel, EndlessSystemsNeverFinish) {
    hx::ParticleModel m(steady(), 1);
    run(m, 1000);
    EXPECT_TRUE(m.isActive());
    EXPECT_FALSE(m.isFinished());
    EXPECT_EQ(m.particleCount(), 8u);
}

TEST(ParticleModel, StopAndResetControlEmission) {
    hx::ParticleModel m(steady(), 1);
    run(m, 4);
    // Stopping blocks new births but leaves the four live particles to age. The youngest was born
    // at step 4 and dies at step 12, so the one step here and the eight below are enough to
    // finish.
    m.stopSystem();
    run(m, 1);
    EXPECT_EQ(m.totalEmitted(), 4u);
    EXPECT_FALSE(m.isFinished());
    run(m, 8);
    EXPECT_TRUE(m.isFinished());

    // A reset also undoes the stop: emission is active again and the clock starts from 0.
    m.resetSystem();
    EXPECT_TRUE(m.isActive());
    EXPECT_EQ(m.elapsed(), 0);
    run(m, 2);
    EXPECT_EQ(m.particleCount(), 2u);
    m.resetSystem();
    EXPECT_EQ(m.particleCount(), 0u) << "reset removes the live particles";
}

// A rejected step must leave the clock untouched too. NaN needs care here because it compares
// false with everything, so a plain test for dt <= 0 would let it through and spoil the elapsed
// time for good.
TEST(ParticleModel, IgnoresStepsThatAreNotPositive) {
    hx::ParticleModel m(steady(), 1);
    m.update(0);
    m.update(-1);
    m.update(std::nanf(""));
    m.update(INFINITY);
    EXPECT_EQ(m.totalEmitted(), 0u);
    EXPECT_EQ(m.elapsed(), 0);
}

TEST(ParticleModel, LoweringMaxParticlesDropsTheNewest) {
    hx::ParticleConfig cfg = steady();
    // The variance gives particles different sizes, so a size can tell which particle survived.
    // Six steps are shorter than the 1 s lifespan, so none has died and index 0 is still the first
    // one born.
    cfg.startSizeVariance = 10;
    cfg.startSize = 20;
    hx::ParticleModel m(cfg, 3);
    run(m, 6);
    const float oldest = m.particles()[0].size;
    cfg.maxParticles = 2;
    // The new limit takes effect at once, without an update: six particles become two, and the
    // oldest keeps its place at the front.
    m.setConfig(cfg);
    ASSERT_EQ(m.particleCount(), 2u);
    EXPECT_EQ(m.particles()[0].size, oldest);
}

// [SECTION] Motion

TEST(ParticleModel, GravityModeIntegratesVelocityThenPosition) {
    hx::ParticleConfig cfg = steady();
    // One slot and a long lifespan keep the same particle at index 0 for the whole test.
    cfg.maxParticles = 1;
    cfg.lifespan = 10;
    cfg.sourcePosition = {5, 7};
    cfg.angle = 0;
    cfg.gravityMode.speed = 50;
    cfg.gravityMode.gravity = {0, -40};
    hx::ParticleModel m(cfg, 1);
    m.update(kStep);
    ASSERT_EQ(m.particleCount(), 1u);
    EXPECT_EQ(m.particles()[0].position, hx::Vec2(5, 7)) << "born this step, not moved yet";
    for (int k = 1; k <= 6; ++k) {
        m.update(kStep);
        const hx::Particle& p = m.particles()[0];
        SCOPED_TRACE(k);
        EXPECT_NEAR(p.velocity.y, -40 * kStep * k, 1e-4);
        EXPECT_NEAR(p.position.x, 5 + 50 * kStep * k, 1e-4);
        // Velocity is updated before position, so the falls add up as 1 + 2 + ... + k = k(k + 1) /
        // 2. At k = 1 the velocity is -5 and y is 7 - 5 * 0.125 = 6.375. Moving first would give
        // k(k - 1) / 2 and fail at the first step.
        EXPECT_NEAR(p.position.y, 7 - 40 * kStep * kStep * k * (k + 1) / 2.0f, 1e-4);
        EXPECT_FLOAT_EQ(p.age, kStep * k);
    }
}

TEST(ParticleModel, RadialPushesAwayAndTangentialTurnsCounterClockwise) {
    hx::ParticleConfig cfg = steady();
    cfg.maxParticles = 1;
    cfg.lifespan = 10;
    cfg.gravityMode.speed = 8;  // along +x
    hx::ParticleConfig radial = cfg;
    radial.gravityMode.radialAccel = 100;
    hx::ParticleConfig tangential = cfg;
    tangential.gravityMode.tangentialAccel = 100;
    hx::ParticleModel r(radial, 1), t(tangential, 1);
    // Three steps are the fewest that show the effect, and the last that keep the numbers simple.
    // The particle is born on the emitter, where its offset has no direction, then moves to x = 1,
    // and only then is accelerated along or across the x axis. A fourth step would find the
    // tangential particle off that axis, and its velocity.x would no longer stay 8.
    run(r, 3);
    run(t, 3);
    EXPECT_GT(r.particles()[0].velocity.x, 8);
    EXPECT_FLOAT_EQ(r.particles()[0].velocity.y, 0);
    EXPECT_FLOAT_EQ(t.particles()[0].velocity.x, 8);
    EXPECT_GT(t.particles()[0].velocity.y, 0);
}

TEST(ParticleModel, RotationCanFollowTheDirectionOfMotion) {
    hx::ParticleConfig cfg = steady();
    cfg.angle = 90;  // up: clockwise rotation -90
    cfg.gravityMode.speed = 10;
    cfg.gravityMode.rotationIsDir = true;
    cfg.rotationEnd = 500;  // ignored while following the motion
    hx::ParticleModel m(cfg, 1);
    run(m, 3);
    // The particle born in the last step is included, so rotation must follow the velocity from
    // birth and not only after the first move.
    for (const hx::Particle& p : m.particles()) EXPECT_NEAR(p.rotation, -90, 1e-3);
}

TEST(ParticleModel, RadiusModeCirclesWhileTheRadiusMovesToItsEnd) {
    hx::ParticleConfig cfg = steady();
    cfg.maxParticles = 1;
    cfg.emitterMode = hx::ParticleEmitterMode::Radius;
    cfg.sourcePosition = {100, 50};
    cfg.angle = 0;
    // In this mode maxRadius is where a particle starts and minRadius where it ends. At angle 0 it
    // is born at x = 100 + 100 = 200.
    cfg.radiusMode.maxRadius = 100;
    cfg.radiusMode.minRadius = 20;
    cfg.radiusMode.rotatePerSecond = 90;
    hx::ParticleModel m(cfg, 1);
    m.update(kStep);
    EXPECT_NEAR(m.particles()[0].position.x, 200, 1e-3);
    EXPECT_NEAR(m.particles()[0].position.y, 50, 1e-3);
    // Stops at age 7/8, since the particle dies at 1 s. The radius shrinks by 80 over that second
    // while the angle grows counterclockwise: at k = 7 the radius is 100 - 70 = 30 and the angle
    // 78.75 degrees.
    for (int k = 1; k <= 7; ++k) {
        m.update(kStep);
        SCOPED_TRACE(k);
        const hx::Vec2 rel = m.particles()[0].position - cfg.sourcePosition;
        const float t = kStep * k;
        EXPECT_NEAR(rel.length(), 100 - 80 * t, 1e-3);
        EXPECT_NEAR(std::atan2(rel.y, rel.x) * 180 / 3.14159265f, 90 * t, 1e-2);
    }
}

// [SECTION] Looks over a lifetime

TEST(ParticleModel, InterpolatesColourSizeAndRotationFromStartToFinish) {
    hx::ParticleConfig cfg = steady();
    cfg.maxParticles = 1;
    cfg.startColor = {1, 0, 0.5f, 1};
    cfg.finishColor = {0, 1, 0.5f, 0};
    cfg.startSize = 10;
    cfg.finishSize = 30;
    cfg.rotationStart = 0;
    cfg.rotationEnd = 360;
    hx::ParticleModel m(cfg, 1);
    m.update(kStep);
    const hx::Particle& born = m.particles()[0];
    EXPECT_EQ(born.color, cfg.startColor);
    EXPECT_EQ(born.size, 10);
    EXPECT_EQ(born.rotation, 0);
    run(m, 7);  // age 7/8: the last step it is drawn
    const hx::Particle& old = m.particles()[0];
    // At 7/8 of the way red is 1 - 0.875 = 0.125, the size 10 + 20 * 0.875 = 27.5 and the rotation
    // 360 * 0.875 = 315. Blue has equal ends and must not drift.
    EXPECT_FLOAT_EQ(old.color.r, 0.125f);
    EXPECT_FLOAT_EQ(old.color.g, 0.875f);
    EXPECT_FLOAT_EQ(old.color.b, 0.5f);
    EXPECT_FLOAT_EQ(old.color.a, 0.125f);
    EXPECT_FLOAT_EQ(old.size, 27.5f);
    EXPECT_FLOAT_EQ(old.rotation, 315);
    // Both end colours stay as they were at birth; only the current colour moves.
    EXPECT_EQ(old.startColor, cfg.startColor);
    EXPECT_EQ(old.endColor, cfg.finishColor);
}

TEST(ParticleModel, VariancesStayWithinTheirRangesAndColoursWithin0To1) {
    hx::ParticleConfig cfg = steady();
    cfg.maxParticles = 200;
    // 1600 per second times 0.125 s fills all 200 slots in one step, giving a large sample of
    // particles at age 0.
    cfg.emissionRate = 200 * 8;
    cfg.startColor = {0.9f, 0.1f, 0.5f, 1};
    // Red ranges over 0.4 to 1.4 and green over -0.4 to 0.6, so both must be clamped. Blue stays
    // within 0.4 to 0.6 and shows the plain range.
    cfg.startColorVariance = {0.5f, 0.5f, 0.1f, 0};
    cfg.startSize = 2;
    // Sizes are drawn from -3 to 7, so negative ones must be raised to 0.
    cfg.startSizeVariance = 5;
    cfg.finishSize = hx::ParticleConfig::kSizeEqualToStart;
    cfg.sourcePositionVariance = {10, 0};
    hx::ParticleModel m(cfg, 7);
    m.update(kStep);
    ASSERT_EQ(m.particleCount(), 200u);
    bool sawClampHigh = false, sawClampLow = false;
    for (const hx::Particle& p : m.particles()) {
        EXPECT_LE(p.color.r, 1);
        EXPECT_GE(p.color.g, 0);
        EXPECT_NEAR(p.color.b, 0.5f, 0.1f + 1e-6f);
        EXPECT_EQ(p.endSize, p.startSize) << "finish size -1 keeps the start size";
        EXPECT_GE(p.size, 0);
        EXPECT_LE(std::abs(p.position.x), 10);
        EXPECT_EQ(p.position.y, 0);
        sawClampHigh |= p.color.r == 1;
        sawClampLow |= p.color.g == 0;
    }
    // Without this the limits above could hold merely because no draw went past them.
    EXPECT_TRUE(sawClampHigh && sawClampLow);
}

// [SECTION] Position types and determinism

TEST(ParticleModel, PositionTypeDecidesWhetherParticlesFollowTheEmitter) {
    const struct {
        hx::ParticlePositionType type;
        // Position is measured from the emitter's current place. The particle is born with the
        // emitter at 100, which then moves to 150: one that stays behind reads 100 - 150 = -50,
        // one that is carried along reads 0.
        float expectedX;
    } cases[] = {
        {hx::ParticlePositionType::Free, -50},  // stays where emitted: 50 behind the moved emitter
        {hx::ParticlePositionType::Relative, -50},
        {hx::ParticlePositionType::Grouped, 0},  // moves with it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        hx::ParticleConfig cfg = steady();
        cfg.maxParticles = 1;
        cfg.positionType = c.type;
        hx::ParticleModel m(cfg, 1);
        m.setEmitterPosition({100, 0});
        m.update(kStep);
        m.setEmitterPosition({150, 0});
        m.update(kStep);
        EXPECT_FLOAT_EQ(m.particles()[0].position.x, c.expectedX);
    }
}

// Angle, speed and lifespan all vary, so the comparison covers random draws for direction, motion
// and time of death.
TEST(ParticleModel, TheSameSeedReplaysARun) {
    hx::ParticleConfig cfg = steady();
    cfg.maxParticles = 50;
    cfg.emissionRate = 100;
    cfg.angleVariance = 180;
    cfg.gravityMode.speed = 30;
    cfg.gravityMode.speedVariance = 20;
    cfg.lifespanVariance = 0.5f;
    hx::ParticleModel a(cfg, 42), b(cfg, 42), c(cfg, 43);
    run(a, 30);
    run(b, 30);
    run(c, 30);
    // Must stop the test on failure, because the loop indexes b by a's count.
    ASSERT_EQ(a.particleCount(), b.particleCount());
    // Lifespans vary, so c may hold a different number of particles. That alone counts as a
    // difference, and the loop compares positions only where c has one.
    bool differs = a.particleCount() != c.particleCount();
    for (size_t i = 0; i < a.particleCount(); ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position) << i;
        if (i < c.particleCount()) differs |= !(a.particles()[i].position == c.particles()[i].position);
    }
    EXPECT_TRUE(differs) << "another seed gives another run";
    // Seed and reset together put both models back at the same starting point, so a restarted run
    // can be compared as well as a fresh one.
    b.setSeed(42);
    b.resetSystem();
    a.setSeed(42);
    a.resetSystem();
    run(a, 5);
    run(b, 5);
    EXPECT_EQ(a.particles().back().position, b.particles().back().position);
}

// [SECTION] Reading definitions

TEST(ParticleConfig, ReadsTheCommonDefinitionKeys) {
    const std::optional<hx::ParticleConfig> c = hx::ParticleConfig::loadFile(kFixtures + "burst.plist");
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->configName, "burst");
    EXPECT_EQ(c->maxParticles, 20);
    EXPECT_FLOAT_EQ(c->duration, 0.5f);
    EXPECT_EQ(c->emitterMode, hx::ParticleEmitterMode::Radius);
    // The rate is derived as maxParticles divided by lifespan: 20 / 0.8 = 25 per second.
    EXPECT_FLOAT_EQ(c->emissionRate, 20 / 0.8f);
    EXPECT_EQ(c->sourcePosition, hx::Vec2(160, 240));
    EXPECT_EQ(c->sourcePositionVariance, hx::Vec2(4, 0));
    EXPECT_FLOAT_EQ(c->angle, 90);
    EXPECT_FLOAT_EQ(c->angleVariance, 30);
    // Settings of both emitter modes are read, even though this definition selects Radius.
    EXPECT_EQ(c->gravityMode.gravity, hx::Vec2(0, -300));
    EXPECT_FLOAT_EQ(c->gravityMode.speedVariance, 20);
    EXPECT_FLOAT_EQ(c->radiusMode.maxRadius, 80);
    EXPECT_FLOAT_EQ(c->radiusMode.maxRadiusVariance, 10);
    EXPECT_FLOAT_EQ(c->radiusMode.minRadius, 5);
    EXPECT_FLOAT_EQ(c->radiusMode.rotatePerSecond, 180);
    EXPECT_FLOAT_EQ(c->lifespanVariance, 0.1f);
    EXPECT_FLOAT_EQ(c->startSize, 24);
    EXPECT_FLOAT_EQ(c->finishSize, hx::ParticleConfig::kSizeEqualToStart);
    EXPECT_FLOAT_EQ(c->rotationEnd, 180);
    EXPECT_EQ(c->startColor, (hx::Color4F{1, 0.8f, 0.2f, 1}));
    EXPECT_EQ(c->startColorVariance, (hx::Color4F{0, 0, 0, 0.1f}));
    EXPECT_EQ(c->finishColor, (hx::Color4F{1, 0, 0, 0}));
    EXPECT_EQ(c->blendSource, 770);
    EXPECT_EQ(c->blendDestination, 1);
    EXPECT_EQ(c->textureFileName, "spark.png");
    EXPECT_EQ(c->texturePath, kFixtures + "spark.png");
    EXPECT_TRUE(c->textureImageData.empty());
    EXPECT_EQ(c->yCoordFlipped, -1);
}

TEST(ParticleConfig, MissingKeysKeepTheDefaults) {
    // Numbers may arrive as text: "12" is read as 12.
    const hx::ParticleConfig c = hx::ParticleConfig::fromValueMap({{"maxParticles", "12"}});
    EXPECT_EQ(c.maxParticles, 12);
    EXPECT_EQ(c.duration, hx::ParticleConfig::kDurationInfinity);
    EXPECT_EQ(c.emissionRate, 0) << "no lifespan, no rate";
    EXPECT_EQ(c.emitterMode, hx::ParticleEmitterMode::Gravity);
    EXPECT_EQ(c.finishSize, hx::ParticleConfig::kSizeEqualToStart);
    EXPECT_EQ(c.startColor, (hx::Color4F{1, 1, 1, 1}));
    EXPECT_EQ(c.finishColorVariance, (hx::Color4F{0, 0, 0, 0}));
    EXPECT_EQ(c.blendSource, 1);
    EXPECT_EQ(c.blendDestination, 771);
    EXPECT_EQ(c.yCoordFlipped, 1);
    EXPECT_TRUE(c.texturePath.empty());
    // Huge counts are capped, so a definition cannot ask for a billion particles.
    EXPECT_EQ(hx::ParticleConfig::fromValueMap({{"maxParticles", 1e9}}).maxParticles, 100000);
    const hx::ParticleConfig odd = hx::ParticleConfig::fromValueMap(
        {{"duration", "nan"}, {"particleLifespan", std::numeric_limits<double>::infinity()}, {"angle", "inf"}});
    EXPECT_EQ(odd.duration, hx::ParticleConfig::kDurationInfinity) << "non-finite numbers keep the defaults";
    EXPECT_EQ(odd.lifespan, 0);
    EXPECT_EQ(odd.angle, 0);
}

// The window bits choose the wrapper: 15 writes a zlib header, 15 + 16 a gzip one. A buffer of
// deflateBound's size lets a single deflate call with Z_FINISH complete the stream; the string is
// then cut to the bytes really written.
std::string compress(const std::string& bytes, int windowBits) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&zs, bytes.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::string base64(const std::string& bytes) {
    return qv_netBase64Encode(bytes.data(), static_cast<int>(bytes.size()));
}

TEST(ParticleConfig, DecodesEmbeddedPictures) {
    // The explicit length of 16 is needed because the text holds zero bytes; without it the string
    // would end after the 8-byte signature. What follows is filler, as the picture is only
    // unpacked here, not decoded.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(40, 'x');
    const std::string gz = compress(png, 15 + 16);
    const struct {
        const char* name;
        hx::Value field;
        std::string expected;
        bool message;
    } cases[] = {
        {"base64 of gzip", base64(gz), png, false},
        {"base64 of zlib, with line breaks",
         [&] {
             // Mimics text wrapped and indented in a plist: the whitespace must be skipped before
             // decoding.
             std::string b = base64(compress(png, 15));
             return b.insert(8, "\n  ");
         }(),
         png, false},
        {"already decoded (<data>)", gz, png, false},
        {"plain PNG in base64", base64(png), png, false},
        {"base64 of garbage", base64("not compressed"), "", true},
        {"cut stream", base64(gz.substr(0, gz.size() / 2)), "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const hx::ParticleConfig cfg = hx::ParticleConfig::fromValueMap({{"maxParticles", 5}, {"textureImageData", c.field}});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(cfg.textureImageData, c.expected);
        // Works both ways: a failure must print a message, and a success must print none.
        EXPECT_EQ(err.find("hxengine: particle") != std::string::npos, c.message) << err;
    }
}

TEST(ParticleConfig, RefusesTexturesOutsideTheDefinitionsFolder) {
    // Three ways out of the folder: a step up, an absolute path, and a path that goes in before
    // climbing out. The last resolves from res/particle to res/up.png.
    for (const char* name : {"../up.png", "/etc/passwd", "a/../../up.png"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        const hx::ParticleConfig c = hx::ParticleConfig::fromValueMap({{"textureFileName", name}}, "res/particle/x.plist");
        EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: particle"), std::string::npos);
        EXPECT_TRUE(c.texturePath.empty());
        // The name is kept as written; only the resolved path is left empty.
        EXPECT_EQ(c.textureFileName, name);
    }
    // Dots are allowed as long as the result stays inside: a/.. cancels out, leaving fx/spark.png
    // below res.
    EXPECT_EQ(hx::ParticleConfig::fromValueMap({{"textureFileName", "fx/./a/../spark.png"}}, "res/p.plist").texturePath,
              "res/fx/spark.png");
}

TEST(ParticleConfig, LoadFileRefusesUnreadableAndEmptyDefinitions) {
    const testsupport::TempDir temp;
    const std::filesystem::path dir = temp.path();
    const std::string zero = (dir / "zero.plist").string();
    // Well-formed, but with room for no particles, so it must be refused like an unreadable file.
    ASSERT_TRUE(hx::Plist::writeFile({{"maxParticles", 0}, {"particleLifespan", 1.0}}, zero));
    const std::string broken = (dir / "broken.plist").string();
    // The temporary stream is closed at the end of this statement, so the cut-off text is on disk
    // before loadFile reads it.
    std::ofstream(broken) << "<plist><dict><key>";
    for (const std::string& path : {zero, broken, (dir / "missing.plist").string()}) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(hx::ParticleConfig::loadFile(path).has_value());
        EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: "), std::string::npos);
    }
}

}  // namespace
