#include "engine/ref.h"

#include <algorithm>

namespace hx {

Ref::~Ref() { --live_; }

void Ref::release() {
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releasing may autorelease more objects (destructors that create): keep
    // draining until the pool is empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* r : batch) r->release();
    }
}

bool AutoreleasePool::contains(const Ref* r) const {
    return std::find(objects_.begin(), objects_.end(), r) != objects_.end();
}

}  // namespace hx
