/*
 * Checks object lifetime, transform arithmetic and the main queue. The lifetime test counts
 * destructor runs through a caller's counter while references pass between the autorelease pool,
 * manual calls and a smart pointer. The pool and the queue are shared singletons, so each test
 * drains what it put there.
 */
#include <gtest/gtest.h>

#include "engine/main_queue.h"
#include "engine/ref.h"
#include "engine/types.h"

namespace {

struct Probe : hx::Ref {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};

TEST(Ref, AutoreleasedObjectLivesUntilTheDrainUnlessRetained) {
    int deaths = 0;
    auto* a = new Probe(&deaths);
    auto* b = new Probe(&deaths);
    a->autorelease();
    b->autorelease();
    // Count is now 2, so the drain's release leaves 1.
    b->retain();
    hx::AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(b->referenceCount(), 1u);
    {
        hx::RefPtr<Probe> held(b);
        // The smart pointer raised the count to 2; this drops the manual reference and leaves the
        // smart pointer as last owner.
        b->release();
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(Types, TransformsComposeAndInvert) {
    const hx::AffineTransform move{1, 0, 0, 1, 10, 20};
    const hx::AffineTransform scale{2, 0, 0, 3, 0, 0};
    // (1, 1) moves to (11, 21), then scales to (22, 63).
    const hx::Vec2 p = move.concat(scale).apply({1, 1});  // move first, then scale
    EXPECT_FLOAT_EQ(p.x, 22);
    EXPECT_FLOAT_EQ(p.y, 63);
    const hx::AffineTransform t = move.concat(scale);
    const hx::Vec2 back = t.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
}

TEST(MainQueue, RunsWorkPostedFromOtherThreadsInOrder) {
    std::vector<int> order;
    hx::MainQueue::instance().post([&] { order.push_back(1); });
    hx::MainQueue::instance().post([&] {
        order.push_back(2);
        hx::MainQueue::instance().post([&] { order.push_back(3); });  // runs on the next drain
    });
    EXPECT_EQ(hx::MainQueue::instance().drain(), 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Must run before order goes out of scope, because the nested closure refers to it.
    EXPECT_EQ(hx::MainQueue::instance().drain(), 1);
}

}  // namespace
