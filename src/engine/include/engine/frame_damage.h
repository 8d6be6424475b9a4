// engine/frame_damage.h - which pixels of a frame differ from the frame before,
// found from the drawings of both (the software renderers then draw only
// those; see renderer.h).
//
// Each drawing is noted with everything that decides its pixels (the texture
// and the version of its contents, the clip, the source and destination
// rectangles, the turn, flip, tint and blending) and with the pixels it may
// touch. A pixel that no differing drawing touches is made by the same
// drawings in the same order in both frames, so it keeps its colour: the two
// frames' drawings are matched from the front and from the back, and the
// damage is what the drawings left between touch (drawing against drawing
// where as many are left in both frames). A drawing that SDL scales starts
// its sampling afresh at a clip's edge, so one the damage cuts through takes
// the damage out to its whole rectangle.
//
// Dependencies: none. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace hx {

// Pixels [x0, x1) x [y0, y1), top-left origin; empty when x1 <= x0 or y1 <= y0.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool meets(const PixelBox& b) const { return !within(b).empty(); }
    bool holds(const PixelBox& b) const { return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    void add(const PixelBox& b);                                      // grows to take b in
    PixelBox within(const PixelBox& b) const;                         // the part inside b
    static PixelBox around(const float* xy, int points, int margin);  // the pixels under the points' hull, margin more on each side
};

struct Drawing {
    uint64_t texture = 0, version = 0;  // the texture's serial and content version; 0 for a fill
    PixelBox clip;                      // the clip in force (the whole frame when none)
    std::array<float, 34> values{};     // every other value the drawing is made from
    PixelBox touches;                   // the pixels it may change (derived, not compared)
    bool scaled = false;                // its pixels depend on where a clip cuts it: drawn whole or not at all
    bool sameAs(const Drawing& o) const;
};

// The pixels whose colour may differ between a frame drawn by `before` and one
// drawn by `now` onto the same clear (empty: none).
PixelBox damageBetween(const std::vector<Drawing>& before, const std::vector<Drawing>& now);

}  // namespace hx
