// qv_particle.cpp - QVParticle and its template cache.
#include "qvwidgets/qv_particle.h"

#include <unordered_map>  // Required for: the template cache

#include "engine/ref.h"            // Required for: hx::RefPtr, hx::autoreleased
#include "qvcore/text.h"           // Required for: qv_gbkToUtf8 (GBK names to the engine)
#include "qvframework/geometry.h"  // Required for: qv_vsAt (the copies' place)

namespace {

using TemplateCache = std::unordered_map<std::string, hx::RefPtr<QVParticle>>;

// Never destroyed: templates are nodes and must not outlive the engine at exit.
TemplateCache& cache() {
    static auto* templates = new TemplateCache();
    return *templates;
}

size_t gLoads = 0;

// The settings a copy takes, in the definition file's order; only the
// template's own emitter type's settings are carried over.
hx::ParticleConfig copySettings(const hx::ParticleConfig& src) {
    hx::ParticleConfig c;
    c.maxParticles = src.maxParticles;
    c.configName = src.configName;
    c.angle = src.angle;
    c.angleVariance = src.angleVariance;
    c.duration = src.duration;
    c.blendSource = src.blendSource;
    c.blendDestination = src.blendDestination;
    c.startColor = src.startColor;
    c.startColorVariance = src.startColorVariance;
    c.finishColor = src.finishColor;
    c.finishColorVariance = src.finishColorVariance;
    c.startSize = src.startSize;
    c.startSizeVariance = src.startSizeVariance;
    c.finishSize = src.finishSize;
    c.finishSizeVariance = src.finishSizeVariance;
    c.sourcePosition = {};  // the node is placed at the screen centre instead
    c.sourcePositionVariance = src.sourcePositionVariance;
    c.rotationStart = src.rotationStart;
    c.rotationStartVariance = src.rotationStartVariance;
    c.rotationEnd = src.rotationEnd;
    c.rotationEndVariance = src.rotationEndVariance;
    c.emitterMode = src.emitterMode;
    if (src.emitterMode == hx::ParticleEmitterMode::Gravity) c.gravityMode = src.gravityMode;
    else c.radiusMode = src.radiusMode;
    c.lifespan = src.lifespan;
    c.lifespanVariance = src.lifespanVariance;
    c.emissionRate = src.emissionRate;
    c.yCoordFlipped = src.yCoordFlipped;
    return c;
}

}  // namespace

QVParticle* QVParticle::create(const std::string& file) {
    TemplateCache& templates = cache();
    auto found = templates.find(file);
    if (found != templates.end()) return found->second->cloneAndAutoRelease();

    ++gLoads;
    auto* t = new QVParticle();
    if (!t->init() || !t->initWithFile(qv_gbkToUtf8(file))) {  // the engine says why
        t->release();
        return nullptr;
    }
    templates.emplace(file, t);  // the cache holds the template's one reference
    t->release();
    return t->cloneAndAutoRelease();
}

// hxengine has no batch nodes and no opacity-modifies-colour flag, so every
// template takes the unbatched path: the copy shares the template's texture.
QVParticle* QVParticle::cloneAndAutoRelease() const {
    auto* copy = new QVParticle();
    const bool ok = copy->init() && copy->initWithConfig(copySettings(getConfig()), getTexture());
    QVParticle* result = hx::autoreleased(copy, ok);
    if (result) result->setPosition(qv_vsAt(0.5f, 0.5f));
    return result;
}

size_t QVParticle::getTemplateLoadCount() { return gLoads; }
