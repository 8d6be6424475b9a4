// engine/particle_model.h - the quad particle system's simulation, no drawing.
//
// ParticleConfig holds the settings of a particle definition file (a property
// list with the usual particle-designer keys, see fromValueMap()). A
// ParticleModel runs one system: update(dt) ages, moves and kills particles,
// then emits new ones at emissionRate per second (maxParticles / lifespan
// when read from a file) while active, at most maxParticles alive at once.
// Emission stops after `duration` seconds (-1: never). The system is finished
// when it no longer emits and no particle is left, so its node can remove
// itself.
//
// Units and spaces: points, seconds, degrees. Emission angles are counter-
// clockwise from +x (90 is up); particle rotation is clockwise like node
// rotation. Particles are emitted at sourcePosition (+ variance) in the
// emitter's own space. Particle::position is where to draw a particle in that
// space: Grouped particles move with the emitter; Free and Relative ones keep
// the place they were emitted at in the space setEmitterPosition() is given
// in (the node passes its world position for Free, its parent-space position
// for Relative). Colours are 0..1 floats.
//
//   auto cfg = hx::ParticleConfig::loadFile("res/particle/star.plist");
//   hx::ParticleModel model(*cfg);             // random seed; pass one to repeat a run
//   model.update(1.0f / 60);                   // then draw model.particles()
//   if (model.isFinished()) removeTheNode();
//
// Dependencies: types, value, plist; zlib (private). Each model has its own
// random generator (not the game's). Threads: one model per thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/types.h"
#include "engine/value.h"

namespace hx {

enum class ParticleEmitterMode { Gravity = 0, Radius = 1 };

enum class ParticlePositionType {
    Free,      // emitted particles stay where they were emitted (trails)
    Relative,  // as Free, but relative to the emitter's parent
    Grouped,   // particles move with the emitter
};

struct ParticleConfig {
    static constexpr float kDurationInfinity = -1;
    static constexpr float kSizeEqualToStart = -1;

    std::string configName{};
    int maxParticles = 0;                // live particles at most ("maxParticles", 0..100000)
    float duration = kDurationInfinity;  // seconds of emission; -1 emits for ever
    float emissionRate = 0;  // particles per second; fromValueMap sets maxParticles / lifespan (0 when lifespan <= 0)
    ParticleEmitterMode emitterMode = ParticleEmitterMode::Gravity;  // "emitterType" 0 or 1
    ParticlePositionType positionType = ParticlePositionType::Free;  // not in the file: the node sets it

    Vec2 sourcePosition{};                       // emission point in the emitter's space ("sourcePositionx/y")
    Vec2 sourcePositionVariance{};               // +- per axis ("sourcePositionVariancex/y")
    float angle = 0, angleVariance = 0;          // degrees, counter-clockwise from +x
    float lifespan = 0, lifespanVariance = 0;    // seconds ("particleLifespan"); a negative draw lives 0
    float startSize = 0, startSizeVariance = 0;  // points ("startParticleSize")
    float finishSize = kSizeEqualToStart, finishSizeVariance = 0;  // -1: each particle keeps its start size
    float rotationStart = 0, rotationStartVariance = 0;            // degrees, clockwise
    float rotationEnd = 0, rotationEndVariance = 0;
    Color4F startColor{}, startColorVariance{0, 0, 0, 0};    // "startColorRed" .. "startColorVarianceAlpha"
    Color4F finishColor{}, finishColorVariance{0, 0, 0, 0};  // "finishColorRed" .. "finishColorVarianceAlpha"

    struct GravitySettings {
        Vec2 gravity{};                                          // points/s^2 ("gravityx/y")
        float speed = 0, speedVariance = 0;                      // points/s along the emission angle
        float radialAccel = 0, radialAccelVariance = 0;          // away from the source point ("radialAcceleration")
        float tangentialAccel = 0, tangentialAccelVariance = 0;  // counter-clockwise about it ("tangentialAcceleration")
        bool rotationIsDir = false;                              // rotation follows the direction of motion
    } gravityMode{};
    struct RadiusSettings {
        float maxRadius = 0, maxRadiusVariance = 0;              // start radius, points
        float minRadius = 0, minRadiusVariance = 0;              // end radius, points
        float rotatePerSecond = 0, rotatePerSecondVariance = 0;  // degrees/s, counter-clockwise
    } radiusMode{};

    int blendSource = 1;             // GL enum number ("blendFuncSource"), default GL_ONE
    int blendDestination = 771;      // default GL_ONE_MINUS_SRC_ALPHA
    std::string textureFileName{};   // as written in the file
    std::string texturePath{};       // textureFileName against the definition's folder; "" when none or it climbs out
    std::string textureImageData{};  // the embedded picture's bytes (PNG), decompressed; "" when none or broken
    int yCoordFlipped = 1;           // as written: -1 means the embedded picture is stored upside down

    static ParticleConfig fromValueMap(const ValueMap& dict, const std::string& definitionPath = {});  // absent or non-finite numbers keep the defaults above; broken embedded data gives a message and ""
    static std::optional<ParticleConfig> loadFile(const std::string& path);  // nullopt (and a message) when unreadable, empty or maxParticles <= 0
};

struct Particle {
    // For drawing (valid until the next update)
    Vec2 position{};     // points in the emitter's space (see the overview)
    float size = 0;      // points, side of the square quad, >= 0
    float rotation = 0;  // degrees, clockwise
    Color4F color{};     // each channel 0..1
    float age = 0;       // seconds since emission
    float life = 0;      // seconds it lives in all

    // Simulation state
    Vec2 local{};     // position relative to the emitter's space at emission
    Vec2 origin{};    // emitter position at emission (Free / Relative)
    Vec2 velocity{};  // gravity mode, points/s
    float radialAccel = 0, tangentialAccel = 0;
    float angle = 0, degreesPerSecond = 0;  // radius mode, degrees
    float startRadius = 0, endRadius = 0;   // radius mode, points
    float startSize = 0, endSize = 0, startRotation = 0, endRotation = 0;
    Color4F startColor{}, endColor{};
};

class ParticleModel {
public:
    explicit ParticleModel(const ParticleConfig& config, uint64_t seed = randomSeed());  // active, no particles yet
    static uint64_t randomSeed();  // a fresh seed from std::random_device

    // [SECTION] Settings
    const ParticleConfig& config() const { return config_; }
    void setConfig(const ParticleConfig& config);  // keeps the run; live particles beyond the new maxParticles are dropped (newest first)
    void setSeed(uint64_t seed);  // restarts the random sequence
    void setEmitterPosition(Vec2 p) {
        emitter_ = p;
    }  // the emitter's place for Free / Relative (see overview); ignored by Grouped
    Vec2 emitterPosition() const { return emitter_; }

    // [SECTION] Running
    void update(float dt);                     // ages, moves and kills, then emits; dt <= 0 or NaN does nothing
    void resetSystem();                        // removes every particle and starts emitting again from time 0
    void stopSystem();                         // stops emitting; live particles run out their lives
    bool isActive() const { return active_; }  // still emitting
    bool isFinished() const { return !active_ && particles_.empty(); }  // nothing left to draw or emit
    float elapsed() const { return static_cast<float>(elapsed_); }      // seconds since the (re)start
    uint64_t totalEmitted() const { return emitted_; }                  // particles emitted since construction

    const std::vector<Particle>& particles() const {
        return particles_;
    }  // the live ones, oldest first; valid until the next update
    size_t particleCount() const { return particles_.size(); }

private:
    float random();  // uniform in [-1, 1]
    void emit();
    void initGravity(Particle& p);
    void initRadius(Particle& p);
    void advance(Particle& p, float dt) const;
    void place(Particle& p) const;

    ParticleConfig config_;
    std::vector<Particle> particles_;
    Vec2 emitter_;
    bool active_ = true;
    double elapsed_ = 0;
    double emitCounter_ = 0;
    uint64_t emitted_ = 0;
    uint64_t rngState_ = 0;
    uint64_t rngInc_ = 0;
};

}  // namespace hx
