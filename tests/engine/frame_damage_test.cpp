// Drawing only the changed part of a frame on the software renderer: which
// pixels two frames' drawings leave differing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/frame_damage.h"

namespace {

// [SECTION] The drawings' comparison

hx::Drawing drawing(float what, hx::PixelBox touches, bool scaled = false) {
    hx::Drawing d;
    d.values[0] = what;
    d.clip = {0, 0, 100, 100};
    d.touches = touches;
    d.scaled = scaled;
    return d;
}

struct DamageCase {
    const char* why;
    std::vector<hx::Drawing> before, now;
    hx::PixelBox damage;
};

TEST(FrameDamage, IsWhatTheDrawingsThatDifferTouch) {
    const hx::Drawing back = drawing(1, {0, 0, 100, 100}), a = drawing(2, {10, 10, 20, 20}),
                      b = drawing(3, {50, 50, 60, 60}), c = drawing(4, {70, 0, 80, 10});
    hx::Drawing aMoved = drawing(2, {12, 10, 22, 20});
    aMoved.values[1] = 2;
    const DamageCase cases[] = {
        {"the same drawings", {back, a, b}, {back, a, b}, {}},
        {"one changed", {back, a, b}, {back, aMoved, b}, {10, 10, 22, 20}},
        {"two changed apart", {back, a, b, c}, {back, aMoved, b, drawing(5, {70, 0, 80, 10})}, {10, 0, 80, 20}},
        {"one added in between", {back, a, c}, {back, a, b, c}, {50, 50, 60, 60}},
        {"one taken out", {back, a, b, c}, {back, a, c}, {50, 50, 60, 60}},
        {"two swapped", {back, a, b}, {back, b, a}, {10, 10, 60, 60}},
        {"one scaled across the change grows it",
         {back, a, drawing(6, {15, 15, 40, 40}, true)},
         {back, aMoved, drawing(6, {15, 15, 40, 40}, true)},
         {10, 10, 40, 40}},
        {"one scaled beside the change keeps it",
         {back, a, drawing(6, {30, 30, 40, 40}, true)},
         {back, aMoved, drawing(6, {30, 30, 40, 40}, true)},
         {10, 10, 22, 20}},
    };
    for (const DamageCase& k : cases) {
        const hx::PixelBox got = hx::damageBetween(k.before, k.now);
        EXPECT_EQ(got.empty(), k.damage.empty()) << k.why;
        if (k.damage.empty()) continue;
        EXPECT_TRUE(got.x0 == k.damage.x0 && got.y0 == k.damage.y0 && got.x1 == k.damage.x1 && got.y1 == k.damage.y1)
            << k.why << ": " << got.x0 << "," << got.y0 << " - " << got.x1 << "," << got.y1;
    }
}

}  // namespace
