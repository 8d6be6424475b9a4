// engine/particle_system.h - the node that runs and draws a quad particle system.
//
// It steps an hx::ParticleModel in update(dt), scheduled when the node enters
// the stage, so a system only runs while it is on screen, and draws every
// live particle as a square quad of the texture (the particle's size in
// points, turned by its rotation, tinted with its colour times the node's
// displayed colour and opacity) in the definition's blend mode.
//
// Spaces: a definition's source position becomes the node's position and
// particles are emitted at the node's origin (so moving or re-placing the
// node moves the emitter). Grouped particles move with the node; Free ones
// keep the place in the world they were born at; Relative ones keep their
// place in the parent (they move with the parent, not with the node).
//
// Definition files: found through FileUtils, read with Plist/ParticleConfig;
// the texture is "textureFileName" beside the file (TextureCache), else the
// embedded "textureImageData" picture (cached as "<full path>#textureImageData";
// stored upside down when "yCoordFlipped" is -1). A missing or broken file
// gives a message and null; a missing texture a message and a system that
// runs but draws nothing.
//
//   auto* burst = hx::ParticleSystemQuad::create("particle/remove.plist");
//   if (burst) { burst->setPosition(p); burst->setAutoRemoveOnFinish(true); layer->addChild(burst); }
//
// Dependencies: node, particle_model, renderer, texture_cache, image, plist,
// file_utils. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/node.h"
#include "engine/particle_model.h"
#include "engine/ref.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace hx {

class ParticleSystemQuad : public Node {
public:
    // [SECTION] Creating (autoreleased)
    static ParticleSystemQuad* create(const std::string& plistFile);  // null (and a message) when missing, broken or without particles
    static ParticleSystemQuad* createWithConfig(const ParticleConfig& config, Texture2D* texture);  // texture may be null (runs, draws nothing); null when maxParticles <= 0
    bool initWithFile(const std::string& plistFile);  // for subclasses: what create() does
    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);  // for subclasses; moves config.sourcePosition to the node's position

    // [SECTION] Running
    void resetSystem();               // drops every particle, emits again from time 0
    void stopSystem();                // stops emitting; live particles run out their lives
    bool isActive() const;            // still emitting
    bool isFinished() const;          // not emitting and no particle left
    size_t getParticleCount() const;  // live particles
    void setAutoRemoveOnFinish(bool on) {
        autoRemove_ = on;
    }  // once finished, the node leaves its parent (kept alive to the end of the frame)
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setSeed(uint64_t seed);  // restarts the random sequence (repeatable runs)

    // [SECTION] Settings (changes apply to particles emitted from then on)
    const ParticleConfig& getConfig() const;  // the settings in use (without the embedded picture's bytes)
    void setTotalParticles(int n);            // live particles at most; the newest beyond n are dropped
    int getTotalParticles() const { return getConfig().maxParticles; }
    void setDuration(float seconds);  // of emission since the (re)start; -1 (kDurationInfinity) emits for ever
    float getDuration() const { return getConfig().duration; }
    void setEmissionRate(float perSecond);
    float getEmissionRate() const { return getConfig().emissionRate; }
    void setPositionType(ParticlePositionType t);  // Free (default), Relative or Grouped, see the overview
    ParticlePositionType getPositionType() const { return getConfig().positionType; }
    void setStartColor(Color4F c);  // channels 0..1
    Color4F getStartColor() const { return getConfig().startColor; }
    void setStartColorVar(Color4F c);  // +- per channel
    Color4F getStartColorVar() const { return getConfig().startColorVariance; }
    void setEndColor(Color4F c);
    Color4F getEndColor() const { return getConfig().finishColor; }
    void setEndColorVar(Color4F c);
    Color4F getEndColorVar() const { return getConfig().finishColorVariance; }
    void setTexture(Texture2D* t);  // the whole texture is each particle's picture; null draws nothing
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendMode(BlendMode m);  // from the definition's GL factors by default
    BlendMode getBlendMode() const { return blend_; }

    // [SECTION] Node
    void onEnter() override;         // schedules update()
    void update(float dt) override;  // steps the model (the frame draws while there are particles); auto-removal happens here
    void draw(Renderer& r, const AffineTransform& world) override;

protected:
    ParticleSystemQuad() = default;

private:
    template <class Edit>
    void editConfig(Edit edit);    // copy, change, hand back to the model
    Vec2 emitterPosition() const;  // the model's emitter place for the position type

    std::optional<ParticleModel> model_;  // empty until initialised
    RefPtr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Alpha;
    bool autoRemove_ = false;
};

}  // namespace hx
