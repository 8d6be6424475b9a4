// Particle definitions (a plist) on arbitrary bytes, then a short run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/particle_model.h"
#include "engine/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const hx::ValueMap dict = hx::Plist::fromBytes(std::string(reinterpret_cast<const char*>(data), size));
    hx::ParticleConfig c = hx::ParticleConfig::fromValueMap(dict, "fuzz/p.plist");
    if (c.maxParticles > 2000) c.maxParticles = 2000;
    hx::ParticleModel model(c, 1);
    for (int i = 0; i < 10; ++i) model.update(1.0f / 60);
    return 0;
}
