#include "engine/particle_system.h"

#include <cmath>  // Required for: std::cos, std::sin

#include "engine/file_utils.h"     // Required for: finding the definition and its texture
#include "engine/image.h"          // Required for: decoding the embedded picture
#include "engine/texture_cache.h"  // Required for: sharing the textures
#include "engine_log.h"

namespace hx {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

const ParticleConfig& emptyConfig() {
    static const ParticleConfig c;
    return c;
}

// The texture of a definition read from `path`: the file beside it, else the embedded picture.
Texture2D* definitionTexture(const ParticleConfig& c, const std::string& path) {
    TextureCache& cache = TextureCache::instance();
    if (!c.texturePath.empty() && FileUtils::instance().isFileExist(c.texturePath)) {
        if (Texture2D* t = cache.addImage(c.texturePath)) return t;
    }
    if (!c.textureImageData.empty()) {
        const std::string key = path + "#textureImageData";
        if (Texture2D* t = cache.getTextureForKey(key)) return t;
        Image image;
        if (image.loadFromMemory(reinterpret_cast<const uint8_t*>(c.textureImageData.data()), c.textureImageData.size())) {
            if (c.yCoordFlipped == -1) image.flipVertical();
            if (Texture2D* t = cache.addImage(image, key)) return t;
        }
    }
    engineLog(
        "particle %s: no texture ('%s' missing, no usable embedded picture), "
        "particles are not drawn",
        path.c_str(), c.textureFileName.c_str());
    return nullptr;
}

Color4B tint(const Color4F& particle, Color3B node, uint8_t opacity) {
    const Color4B c = particle.toBytes();
    return {static_cast<uint8_t>(c.r * node.r / 255), static_cast<uint8_t>(c.g * node.g / 255),
            static_cast<uint8_t>(c.b * node.b / 255), static_cast<uint8_t>(c.a * opacity / 255)};
}

}  // namespace

// [SECTION] Creating

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* p = new ParticleSystemQuad();
    return autoreleased(p, p->init() && p->initWithFile(plistFile));
}

ParticleSystemQuad* ParticleSystemQuad::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    auto* p = new ParticleSystemQuad();
    return autoreleased(p, p->init() && p->initWithConfig(config, texture));
}

bool ParticleSystemQuad::initWithFile(const std::string& plistFile) {
    const std::string path = FileUtils::instance().fullPathForFilename(plistFile);
    if (path.empty()) {
        engineLog("no particle file '%s'", plistFile.c_str());
        return false;
    }
    std::optional<ParticleConfig> config = ParticleConfig::loadFile(path);  // says why when it fails
    if (!config) return false;
    Texture2D* texture = definitionTexture(*config, path);
    return initWithConfig(*config, texture);
}

bool ParticleSystemQuad::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    if (config.maxParticles <= 0) {
        engineLog("particle system '%s' needs maxParticles > 0", config.configName.c_str());
        return false;
    }
    ParticleConfig c = config;
    setPosition(c.sourcePosition);  // the emitter is the node: emit at its origin
    c.sourcePosition = {};
    c.textureImageData.clear();  // decoded into the texture; copies of the settings stay small
    model_.emplace(c);
    texture_ = texture;
    blend_ = blendModeFromGL(c.blendSource, c.blendDestination);
    return true;
}

// [SECTION] Running

void ParticleSystemQuad::resetSystem() {
    if (model_) model_->resetSystem();
    markChanged();
}

void ParticleSystemQuad::stopSystem() {
    if (model_) model_->stopSystem();
}

bool ParticleSystemQuad::isActive() const { return model_ && model_->isActive(); }
bool ParticleSystemQuad::isFinished() const { return !model_ || model_->isFinished(); }
size_t ParticleSystemQuad::getParticleCount() const { return model_ ? model_->particleCount() : 0; }

void ParticleSystemQuad::setSeed(uint64_t seed) {
    if (model_) model_->setSeed(seed);
}

void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Free particles remember the emitter's world place, Relative ones its place
// in the parent; the model subtracts the current place from the one at birth.
Vec2 ParticleSystemQuad::emitterPosition() const {
    switch (getPositionType()) {
        case ParticlePositionType::Free: return nodeToWorldTransform().apply({0, 0});
        case ParticlePositionType::Relative: return nodeToParentTransform().apply({0, 0});
        case ParticlePositionType::Grouped: break;
    }
    return {};
}

void ParticleSystemQuad::update(float dt) {
    if (!model_) return;
    model_->setEmitterPosition(emitterPosition());
    const bool had = model_->particleCount() > 0;
    model_->update(dt);
    if (had || model_->particleCount() > 0) markChanged();
    if (autoRemove_ && parent_ && model_->isFinished()) {
        // Leaving the parent may drop the last reference while this very
        // callback runs: hold one until the pool drains at the end of the frame.
        retain();
        removeFromParent();
        autorelease();
    }
}

// [SECTION] Settings

void ParticleSystemQuad::setTexture(Texture2D* t) {
    texture_ = t;
    markChanged();
}

void ParticleSystemQuad::setBlendMode(BlendMode m) {
    blend_ = m;
    markChanged();
}

const ParticleConfig& ParticleSystemQuad::getConfig() const { return model_ ? model_->config() : emptyConfig(); }

template <class Edit>
void ParticleSystemQuad::editConfig(Edit edit) {
    if (!model_) return;
    ParticleConfig c = model_->config();
    edit(c);
    model_->setConfig(c);
}

void ParticleSystemQuad::setTotalParticles(int n) {
    editConfig([n](ParticleConfig& c) { c.maxParticles = n; });
}
void ParticleSystemQuad::setDuration(float s) {
    editConfig([s](ParticleConfig& c) { c.duration = s; });
}
void ParticleSystemQuad::setEmissionRate(float r) {
    editConfig([r](ParticleConfig& c) { c.emissionRate = r; });
}
void ParticleSystemQuad::setPositionType(ParticlePositionType t) {
    editConfig([t](ParticleConfig& c) { c.positionType = t; });
}
void ParticleSystemQuad::setStartColor(Color4F v) {
    editConfig([v](ParticleConfig& c) { c.startColor = v; });
}
void ParticleSystemQuad::setStartColorVar(Color4F v) {
    editConfig([v](ParticleConfig& c) { c.startColorVariance = v; });
}
void ParticleSystemQuad::setEndColor(Color4F v) {
    editConfig([v](ParticleConfig& c) { c.finishColor = v; });
}
void ParticleSystemQuad::setEndColorVar(Color4F v) {
    editConfig([v](ParticleConfig& c) { c.finishColorVariance = v; });
}

// [SECTION] Drawing

void ParticleSystemQuad::draw(Renderer& r, const AffineTransform& world) {
    if (!model_ || !texture_ || displayedOpacity_ == 0 || model_->particles().empty()) return;
    const ParticlePositionType type = getPositionType();
    // Free and Relative particles are offset by how far the emitter moved
    // since their birth, measured in world or parent points: bring that
    // offset back into node space (undoing the node's scale and rotation).
    const AffineTransform back =
        (type == ParticlePositionType::Free ? nodeToWorldTransform() : nodeToParentTransform()).inverted();
    const Rect src{{0, 0}, texture_->getContentSize()};
    QuadStyle style;
    style.blend = blend_;
    for (const Particle& p : model_->particles()) {
        Vec2 at = p.position;
        if (type != ParticlePositionType::Grouped) {
            const Vec2 d = p.position - p.local;
            at = p.local + Vec2{back.a * d.x + back.c * d.y, back.b * d.x + back.d * d.y};
        }
        const float rad = p.rotation * kDegToRad, cs = std::cos(rad), sn = std::sin(rad);
        const AffineTransform quad{cs, -sn, sn, cs, at.x, at.y};  // clockwise, like node rotation
        const float half = p.size * 0.5f;
        style.tint = tint(p.color, displayedColor_, displayedOpacity_);
        r.drawTexture(texture_.get(), src, false, {-half, -half, p.size, p.size}, quad.concat(world), style);
    }
}

}  // namespace hx
