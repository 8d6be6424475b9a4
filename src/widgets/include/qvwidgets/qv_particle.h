// qvwidgets/qv_particle.h - QVParticle: the engine's quad particle system with
// a load-once template cache.
//
// The first request for a particle definition file loads and parses it into
// a template; every request, the first included, returns a fresh copy of the
// template placed at the centre of the visible screen (qv_vsAt(0.5, 0.5)),
// whatever source position the file gives. So a burst used many times is
// parsed once. A copy takes the template's settings (particle count, name,
// angle, duration, blend, colours, sizes, position variance, rotation, the
// settings of its emitter type only, lifespan, emission rate), its texture
// and its y-flip setting; it starts emitting when it enters the stage.
// File names are GBK byte strings (the cache key), converted to UTF-8 and
// found through hx::FileUtils. A file that cannot be loaded gives null on
// every request and is not cached (each request tries again).
// Lifetime: templates are process-wide, never drawn, never freed; copies are
// ordinary autoreleased nodes. Dependencies: hxengine (particle_system),
// qvframework (geometry: qv_vsAt), qvcore (text). Main thread only.
//
//   QVParticle* p = QVParticle::create("particle/remove.plist");
//   if (p) { p->setPosition(at); p->setAutoRemoveOnFinish(true); layer->addChild(p); }
#pragma once

#include <cstddef>  // Required for: size_t (load count)
#include <string>   // Required for: std::string (file names)

#include "engine/particle_system.h"  // Required for: hx::ParticleSystemQuad

class QVParticle : public hx::ParticleSystemQuad {
public:
    static QVParticle* create(const std::string& file);  // GBK name; a copy of the cached template (autoreleased), or null when the file cannot be loaded
    QVParticle* cloneAndAutoRelease() const;  // an autoreleased copy at the screen centre; null if it cannot be initialised
    static size_t getTemplateLoadCount();  // definition files read so far (failed reads included): one per cached file

protected:
    QVParticle() = default;
};
