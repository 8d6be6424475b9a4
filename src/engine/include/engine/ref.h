// engine/ref.h - reference counting and the per-frame autorelease pool.
//
// Every engine object derives from Ref. A new object starts with one
// reference, owned by whoever created it; `create()` functions hand it to the
// autorelease pool, which drops that reference when it is drained (once per
// frame, after drawing). A parent retains its children, the scheduler and the
// action manager retain what they run.
//
//   auto* s = hx::Sprite::create("a.png");   // autoreleased: valid until the pool drains
//   parent->addChild(s);                     // the parent keeps it alive
//
// RefPtr<T> holds one reference for as long as it lives (for members and
// containers). Ref::liveCount() counts the objects alive in the process, so
// tests can show that a screen visited again and again leaves nothing behind.
// Dependencies: C++ standard library. Threads: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace hx {

class Ref {
public:
    void retain() { ++refs_; }
    void release();      // deletes the object when the count reaches 0
    Ref* autorelease();  // one release at the next drain of the pool; returns this
    uint32_t referenceCount() const { return refs_; }
    static size_t liveCount() { return live_; }  // objects constructed and not yet deleted

protected:
    Ref() { ++live_; }
    virtual ~Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    uint32_t refs_ = 1;
    static inline size_t live_ = 0;
};

class AutoreleasePool {
public:
    static AutoreleasePool& current();  // the process-wide pool
    void add(Ref* r) { objects_.push_back(r); }
    void drain();  // releases everything added so far
    bool contains(const Ref* r) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

// Wraps a freshly constructed object (count 1) as autoreleased, or deletes it
// and returns null when its init failed.
template <class T>
T* autoreleased(T* p, bool ok) {
    if (!ok) {
        p->release();
        return nullptr;
    }
    p->autorelease();
    return p;
}

}  // namespace hx
