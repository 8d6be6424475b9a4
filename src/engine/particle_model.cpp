/*
 * Reads a particle definition into a ParticleConfig and simulates the particles it describes.
 * loadFile() reads a plist, and fromValueMap() replaces unusable numbers, limits the particle
 * count and unpacks an embedded picture. ParticleModel keeps its own copy of the settings. Each
 * update() removes dead particles, advances the living, emits new ones from a time counter and
 * finally computes positions relative to the emitter. All variances draw from one seeded
 * generator, so the order of the draws is part of the result.
 */
#include "engine/particle_model.h"

#include <algorithm>  // Required for: std::clamp, std::min, std::max
#include <cmath>      // Required for: std::cos, std::sin, std::atan2, std::isfinite
#include <random>     // Required for: std::random_device (default seeds only)

#include <zlib.h>  // Required for: inflate (embedded pictures are gzip or zlib streams)

#include "engine/plist.h"
#include "path_util.h"
#include "qvcore/encoding.h"  // Required for: qv_netBase64Decode (textureImageData)
#include "engine_log.h"

namespace hx {
namespace {

constexpr int kMaxParticlesLimit = 100000;
// 32 shifted left by 20 is 33,554,432 bytes, measured on the unpacked data.
constexpr size_t kMaxImageBytes = 32u << 20;  // an embedded picture bigger than this is refused
constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;

// [SECTION] Reading a definition

// A number of the definition; absent, NaN or infinite reads as the fallback.
float num(const ValueMap& d, const char* key, float fallback = 0) {
    const Value& v = valueAt(d, key);
    const float f = v.asFloat();
    // The null test tells a missing key from a stored 0, which is kept even when the fallback is
    // something else.
    return v.isNull() || !std::isfinite(f) ? fallback : f;
}

// Joins the prefix with each channel name, so "startColor" reads "startColorRed" and so on.
// Callers pass 1 for colours and 0 for variances, which makes a missing colour opaque white
// without variation.
Color4F color(const ValueMap& d, const std::string& prefix, float fallback) {
    return {num(d, (prefix + "Red").c_str(), fallback), num(d, (prefix + "Green").c_str(), fallback),
            num(d, (prefix + "Blue").c_str(), fallback), num(d, (prefix + "Alpha").c_str(), fallback)};
}

// Inflates a gzip or zlib stream; false when it is broken or too big.
bool inflateBytes(const std::string& in, std::string& out) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;  // +32: detect gzip or zlib headers
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    char buf[16384];
    int rc = Z_OK;
    out.clear();
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof buf - zs.avail_out);
        // Any code other than Z_OK ends the loop, and this one also makes the result false. The
        // test comes after the append, so the output can pass the limit by at most one buffer.
        if (out.size() > kMaxImageBytes) rc = Z_MEM_ERROR;
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input ended before the stream did
    }
    inflateEnd(&zs);
    // Only a stream that reached its end counts; a truncated one fails even though some output was
    // produced.
    return rc == Z_STREAM_END;
}

// Text shorter than the signature compares unequal, so short or empty input gives false.
bool isPng(const std::string& bytes) { return bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

// "textureImageData": Base64 text of a gzip (or zlib) stream of the picture.
// A <data> element arrives already Base64-decoded, and an uncompressed PNG
// is taken as it is.
std::string embeddedPicture(const std::string& field, const std::string& where) {
    std::string packed;
    // If the field is not Base64, its raw bytes are tried, which covers data that was decoded
    // earlier.
    if (!qv_netBase64Decode(field.data(), static_cast<int>(field.size()), packed)) packed = field;
    if (isPng(packed)) return packed;
    std::string bytes;
    // zlib counts its input in 32 bits, so a larger size would be cut short by the cast in
    // inflateBytes().
    if (packed.size() > 0xFFFFFFFFu || !inflateBytes(packed, bytes)) {
        engineLog("particle %s: textureImageData is not a gzip or zlib stream, ignored", where.c_str());
        return {};
    }
    return bytes;
}

// Both groups are read whatever the emitter type is; the mode decides later which one is used. The
// keys spell "Acceleration" in the base values and "Accel" in the variances, and both must match
// the files.
void readEmitterSettings(ParticleConfig& c, const ValueMap& d) {
    auto& g = c.gravityMode;
    g.gravity = {num(d, "gravityx"), num(d, "gravityy")};
    g.speed = num(d, "speed");
    g.speedVariance = num(d, "speedVariance");
    g.radialAccel = num(d, "radialAcceleration");
    g.radialAccelVariance = num(d, "radialAccelVariance");
    g.tangentialAccel = num(d, "tangentialAcceleration");
    g.tangentialAccelVariance = num(d, "tangentialAccelVariance");
    g.rotationIsDir = valueAt(d, "rotationIsDir").asBool();
    auto& r = c.radiusMode;
    r.maxRadius = num(d, "maxRadius");
    r.maxRadiusVariance = num(d, "maxRadiusVariance");
    r.minRadius = num(d, "minRadius");
    r.minRadiusVariance = num(d, "minRadiusVariance");
    r.rotatePerSecond = num(d, "rotatePerSecond");
    r.rotatePerSecondVariance = num(d, "rotatePerSecondVariance");
}

void readLooks(ParticleConfig& c, const ValueMap& d) {
    c.startSize = num(d, "startParticleSize");
    c.startSizeVariance = num(d, "startParticleSizeVariance");
    // A missing finish size becomes a marker that emit() replaces with the particle's own start
    // size, after its variance.
    c.finishSize = num(d, "finishParticleSize", ParticleConfig::kSizeEqualToStart);
    c.finishSizeVariance = num(d, "finishParticleSizeVariance");
    c.rotationStart = num(d, "rotationStart");
    c.rotationStartVariance = num(d, "rotationStartVariance");
    c.rotationEnd = num(d, "rotationEnd");
    c.rotationEndVariance = num(d, "rotationEndVariance");
    c.startColor = color(d, "startColor", 1);
    c.startColorVariance = color(d, "startColorVariance", 0);
    c.finishColor = color(d, "finishColor", 1);
    c.finishColorVariance = color(d, "finishColorVariance", 0);
    // Defaults apply only to a missing key; an explicit 0 in the file is kept.
    c.blendSource = valueAt(d, "blendFuncSource").isNull() ? 1 : valueAt(d, "blendFuncSource").asInt();
    c.blendDestination = valueAt(d, "blendFuncDestination").isNull() ? 771 : valueAt(d, "blendFuncDestination").asInt();
}

// [SECTION] Simulation helpers

float lerp(float a, float b, float t) { return a + (b - a) * t; }

Color4F lerp(const Color4F& a, const Color4F& b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

Vec2 normalized(Vec2 v) {
    const float len = v.length();
    // (3, 4) becomes (0.6, 0.8). A zero vector stays zero, so a particle exactly on the source
    // gets no radial or tangential push instead of NaN.
    return len > 0 ? v * (1.0f / len) : Vec2();
}

}  // namespace

// [SECTION] ParticleConfig

ParticleConfig ParticleConfig::fromValueMap(const ValueMap& d, const std::string& definitionPath) {
    const std::string where = definitionPath.empty() ? std::string("(in memory)") : definitionPath;
    ParticleConfig c;
    c.configName = valueAt(d, "configName").asString();
    // Negative counts become 0 and huge ones are cut to the limit, which bounds memory and work
    // for each step.
    c.maxParticles = std::clamp(valueAt(d, "maxParticles").asInt(), 0, kMaxParticlesLimit);
    // A missing duration means emission without end; update() treats negative durations that way.
    c.duration = num(d, "duration", kDurationInfinity);
    const int type = valueAt(d, "emitterType").asInt();
    if (type != 0 && type != 1) {
        engineLog("particle %s: emitterType %d is unknown, using gravity", where.c_str(), type);
    }
    c.emitterMode = type == 1 ? ParticleEmitterMode::Radius : ParticleEmitterMode::Gravity;
    c.sourcePosition = {num(d, "sourcePositionx"), num(d, "sourcePositiony")};
    c.sourcePositionVariance = {num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey")};
    c.angle = num(d, "angle");
    c.angleVariance = num(d, "angleVariance");
    c.lifespan = num(d, "particleLifespan");
    c.lifespanVariance = num(d, "particleLifespanVariance");
    readEmitterSettings(c, d);
    readLooks(c, d);
    // This rate fills the pool in about one mean lifespan: 100 particles living 2 seconds give 50
    // births per second. A lifespan of 0 or less gives rate 0, which emits nothing.
    c.emissionRate = c.lifespan > 0 ? static_cast<float>(c.maxParticles) / c.lifespan : 0.0f;
    c.yCoordFlipped = valueAt(d, "yCoordFlipped").isNull() ? 1 : valueAt(d, "yCoordFlipped").asInt();
    c.textureFileName = valueAt(d, "textureFileName").asString();
    if (!c.textureFileName.empty()) {
        // The picture must resolve inside the definition's own folder. Otherwise the path stays
        // empty and the problem is logged, but the rest of the settings still load.
        c.texturePath = resolveInside(folderOf(definitionPath), c.textureFileName);
        if (c.texturePath.empty()) {
            engineLog("particle %s: texture '%s' is not a name inside the file's folder", where.c_str(),
                      c.textureFileName.c_str());
        }
    }
    const std::string embedded = valueAt(d, "textureImageData").asString();
    if (!embedded.empty()) c.textureImageData = embeddedPicture(embedded, where);
    return c;
}

// Stricter than fromValueMap(): a definition that allows no particles is rejected here, while the
// map version returns it as it is.
std::optional<ParticleConfig> ParticleConfig::loadFile(const std::string& path) {
    const ValueMap dict = Plist::readFile(path);
    if (dict.empty()) {  // Plist has said why when the file is missing or broken
        engineLog("particle %s: no settings read, not loaded", path.c_str());
        return std::nullopt;
    }
    ParticleConfig c = fromValueMap(dict, path);
    if (c.maxParticles <= 0) {
        engineLog("particle %s: maxParticles must be > 0", path.c_str());
        return std::nullopt;
    }
    return c;
}

// ---------------------------------------------------------------------------
// ParticleModel
//
// One step, in this order: every live particle ages by dt and dies when its
// age reaches its life; the others move (gravity mode integrates velocity,
// then position; radius mode recomputes angle and radius from the age) and
// take their size, rotation and colour at age / life between their start and
// end values. Then, while active, the emission clock advances by dt (cut at
// the end of `duration`) and a particle is born for every 1 / emissionRate
// seconds on the clock, as long as fewer than maxParticles live. New
// particles start at age 0 with their start values, so they are drawn as
// born. The random draws of a particle happen in a fixed order, so a seed
// replays a run exactly.
// ---------------------------------------------------------------------------

ParticleModel::ParticleModel(const ParticleConfig& config, uint64_t seed) : config_(config) {
    // Clamped again because a config may be filled in by code instead of being read from a file.
    config_.maxParticles = std::clamp(config_.maxParticles, 0, kMaxParticlesLimit);
    // Reserves at most 1024 entries up front; a larger pool grows only if it is really used.
    particles_.reserve(static_cast<size_t>(std::min(config_.maxParticles, 1024)));
    setSeed(seed);
}

uint64_t ParticleModel::randomSeed() {
    std::random_device rd;
    // Each call yields 32 bits; the first fills the upper half of the seed and the second the
    // lower half.
    return (static_cast<uint64_t>(rd()) << 32) ^ rd();
}

void ParticleModel::setSeed(uint64_t seed) {
    // PCG32 (O'Neill): the stream is derived from the seed too.
    rngState_ = 0;
    // The increment must be odd for the generator to run through its full period; seed 5 gives 11.
    rngInc_ = (seed << 1u) | 1u;
    random();
    // The seed is added between two discarded draws, so it is mixed into the state before the
    // first value is used.
    rngState_ += seed;
    random();
}

float ParticleModel::random() {
    const uint64_t old = rngState_;
    rngState_ = old * 6364136223846793005ULL + rngInc_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32: with rot 0 it would otherwise shift by 32, which is
    // undefined. Then both halves are equal and the value passes unrotated.
    const uint32_t bits = (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    // Top value 16777215 maps to 1 and 0 maps to -1, so a base plus variance * random() spreads
    // evenly to both sides.
    return static_cast<float>(bits >> 8) * (2.0f / 16777215.0f) - 1.0f;  // 24 bits -> [-1, 1]
}

// Swaps settings in the middle of a run: the clock, the random sequence and the remaining
// particles carry on. If the new limit is lower, the surplus is cut from the end of the list,
// where the newest particles are.
void ParticleModel::setConfig(const ParticleConfig& config) {
    config_ = config;
    config_.maxParticles = std::clamp(config_.maxParticles, 0, kMaxParticlesLimit);
    if (particles_.size() > static_cast<size_t>(config_.maxParticles)) {
        particles_.resize(static_cast<size_t>(config_.maxParticles));
    }
}

// The random sequence and emitted_ are not reset, so a second run differs from the first unless
// setSeed() is called as well.
void ParticleModel::resetSystem() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

// Stops births only; living particles go on until their life runs out.
void ParticleModel::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleModel::update(float dt) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    // Ageing and moving share one pass, and a particle that dies in this step is removed without
    // being moved.
    std::erase_if(particles_, [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.life) return true;
        advance(p, dt);
        return false;
    });
    if (active_) {
        // Only the time left within the duration feeds the clock. With duration 1, elapsed 0.9 and
        // dt 0.3, just 0.1 second counts, which at 50 per second is 5 births.
        const double left = config_.duration < 0 ? dt : std::max(0.0, config_.duration - elapsed_);
        elapsed_ += dt;
        const double rate = config_.emissionRate;
        if (rate > 0 && std::isfinite(rate)) {
            const double interval = 1.0 / rate;
            // The clock stands still while the pool is full; otherwise the saved-up time would
            // burst out as soon as particles died.
            if (particles_.size() < static_cast<size_t>(config_.maxParticles))
                emitCounter_ += std::min<double>(dt, left);
            // At 10 per second the interval is 0.1, so a step of 0.25 makes two births and carries
            // 0.05 over. The tiny tolerance accepts a counter that rounding left just short of a
            // whole interval.
            while (particles_.size() < static_cast<size_t>(config_.maxParticles) && emitCounter_ >= interval - 1e-9) {
                emit();
                emitCounter_ -= interval;
            }
            // The tolerance can leave the counter slightly below zero, which is trimmed here.
            emitCounter_ = std::max(0.0, emitCounter_);
        }
        if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
    }
    // Runs last so that new particles get a position too, and all of them follow the emitter's
    // current place.
    for (Particle& p : particles_) place(p);
}

// Adding, removing or moving a random() call changes what a given seed produces, here and in the
// two init methods.
void ParticleModel::emit() {
    const ParticleConfig& c = config_;
    Particle p;
    // A life that comes out as 0 still shows the particle as born; the next update removes it.
    p.life = std::max(0.0f, c.lifespan + c.lifespanVariance * random());
    p.local = c.sourcePosition + Vec2(c.sourcePositionVariance.x * random(), c.sourcePositionVariance.y * random());
    // Remembers where the emitter stood at birth, which place() needs once the emitter moves.
    p.origin = emitter_;
    auto channel = [&](float base, float var) { return std::clamp(base + var * random(), 0.0f, 1.0f); };
    // A braced list is evaluated left to right, so the channels draw in the order red, green,
    // blue, alpha.
    p.startColor = {channel(c.startColor.r, c.startColorVariance.r), channel(c.startColor.g, c.startColorVariance.g),
                    channel(c.startColor.b, c.startColorVariance.b), channel(c.startColor.a, c.startColorVariance.a)};
    p.endColor = {channel(c.finishColor.r, c.finishColorVariance.r), channel(c.finishColor.g, c.finishColorVariance.g),
                  channel(c.finishColor.b, c.finishColorVariance.b), channel(c.finishColor.a, c.finishColorVariance.a)};
    p.startSize = std::max(0.0f, c.startSize + c.startSizeVariance * random());
    // When the size stays equal, no random value is drawn, so the following draws move up by one.
    p.endSize = c.finishSize == ParticleConfig::kSizeEqualToStart
                    ? p.startSize
                    : std::max(0.0f, c.finishSize + c.finishSizeVariance * random());
    p.startRotation = c.rotationStart + c.rotationStartVariance * random();
    p.endRotation = c.rotationEnd + c.rotationEndVariance * random();
    // Radius mode replaces the starting place computed above, though its random values have
    // already been drawn.
    if (c.emitterMode == ParticleEmitterMode::Gravity) initGravity(p);
    else initRadius(p);
    p.color = p.startColor;
    p.size = p.startSize;
    // In direction mode initGravity() has already set the rotation from the velocity, and it must
    // not be overwritten.
    if (!(c.emitterMode == ParticleEmitterMode::Gravity && c.gravityMode.rotationIsDir)) p.rotation = p.startRotation;
    particles_.push_back(p);
    ++emitted_;
}

void ParticleModel::initGravity(Particle& p) {
    const auto& g = config_.gravityMode;
    const float a = (config_.angle + config_.angleVariance * random()) * kDegToRad;
    const float speed = g.speed + g.speedVariance * random();
    p.velocity = Vec2(std::cos(a), std::sin(a)) * speed;
    p.radialAccel = g.radialAccel + g.radialAccelVariance * random();
    p.tangentialAccel = g.tangentialAccel + g.tangentialAccelVariance * random();
    // The sign is opposite to that of atan2: a velocity of (0, 1) gives -90 degrees.
    if (g.rotationIsDir) p.rotation = -std::atan2(p.velocity.y, p.velocity.x) / kDegToRad;
}

void ParticleModel::initRadius(Particle& p) {
    const auto& r = config_.radiusMode;
    p.angle = config_.angle + config_.angleVariance * random();
    // The radius runs from the maximum at birth to the minimum at death, each with its own
    // variance.
    p.startRadius = r.maxRadius + r.maxRadiusVariance * random();
    p.endRadius = r.minRadius + r.minRadiusVariance * random();
    p.degreesPerSecond = r.rotatePerSecond + r.rotatePerSecondVariance * random();
    const float a = p.angle * kDegToRad;
    p.local = config_.sourcePosition + Vec2(std::cos(a), std::sin(a)) * p.startRadius;
}

void ParticleModel::advance(Particle& p, float dt) const {
    // Age 0.5 of life 2 gives 0.25. The test on life avoids dividing by zero.
    const float t = p.life > 0 ? std::min(1.0f, p.age / p.life) : 1.0f;
    if (config_.emitterMode == ParticleEmitterMode::Gravity) {
        const auto& g = config_.gravityMode;
        const Vec2 out = normalized(p.local - config_.sourcePosition);
        // The tangential direction is the outward one turned by 90 degrees, so (1, 0) becomes (0,
        // 1).
        const Vec2 accel = g.gravity + out * p.radialAccel + Vec2(-out.y, out.x) * p.tangentialAccel;
        p.velocity += accel * dt;
        // Uses the velocity just updated: from rest, with gravity -100 and dt 0.1, the speed
        // becomes -10 and the particle moves by -1 in the same step.
        p.local += p.velocity * dt;
        // A particle at a standstill has no direction, so it keeps its last rotation.
        if (g.rotationIsDir && (p.velocity.x != 0 || p.velocity.y != 0)) {
            p.rotation = -std::atan2(p.velocity.y, p.velocity.x) / kDegToRad;
        }
    } else {
        // Computed from the age instead of added up step by step, so errors do not build up. Angle
        // 90 turning 45 degrees per second is at 180 after 2 seconds.
        const float a = (p.angle + p.degreesPerSecond * p.age) * kDegToRad;
        const float radius = lerp(p.startRadius, p.endRadius, t);
        p.local = config_.sourcePosition + Vec2(std::cos(a), std::sin(a)) * radius;
    }
    if (!(config_.emitterMode == ParticleEmitterMode::Gravity && config_.gravityMode.rotationIsDir)) {
        p.rotation = lerp(p.startRotation, p.endRotation, t);
    }
    p.color = lerp(p.startColor, p.endColor, t);
    p.size = std::max(0.0f, lerp(p.startSize, p.endSize, t));
}

void ParticleModel::place(Particle& p) const {
    // Grouped particles move with the emitter; the others stay where they were born. With local x
    // 5, origin 10 and the emitter now at 30, the result is -15, and 30 - 15 is the same 15 as at
    // birth.
    p.position = config_.positionType == ParticlePositionType::Grouped ? p.local : p.local + p.origin - emitter_;
}

}  // namespace hx
