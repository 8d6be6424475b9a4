/*
 * Finds the part of the frame that must be drawn again, by comparing the list of drawings of the
 * last frame with the list of this one. damageBetween skips the drawings that are equal at both
 * ends of the lists, then unites the pixel boxes of what differs, old place and new, into one
 * PixelBox. An empty box means that nothing changed.
 */
#include "engine/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hx {

void PixelBox::add(const PixelBox& b) {
    if (b.empty()) return;
    if (empty()) {
        *this = b;
        return;
    }
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
}

// Boxes that lie apart give x1 below x0 or y1 below y0; nothing is clamped here.
PixelBox PixelBox::within(const PixelBox& b) const {
    return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
}

// Rounds outwards, then widens by margin: x from 1.2 to 3.5 with margin 1 gives x0 = 0 and x1 = 5.
// The first point is read unconditionally, so points must be at least 1.
PixelBox PixelBox::around(const float* xy, int points, int margin) {
    float minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (int i = 1; i < points; ++i) {
        minX = std::min(minX, xy[2 * i]);
        maxX = std::max(maxX, xy[2 * i]);
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    // Beyond what an int holds the drawing reaches past any frame anyway.
    const auto pixel = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
    return {pixel(std::floor(minX)) - margin, pixel(std::floor(minY)) - margin, pixel(std::ceil(maxX)) + margin,
            pixel(std::ceil(maxY)) + margin};
}

// The values are compared bit by bit, so 0.0 and -0.0 count as different, which costs a redraw but
// misses no change.
bool Drawing::sameAs(const Drawing& o) const {
    return texture == o.texture && version == o.version && clip.x0 == o.clip.x0 && clip.y0 == o.clip.y0 &&
           clip.x1 == o.clip.x1 && clip.y1 == o.clip.y1 &&
           std::memcmp(values.data(), o.values.data(), sizeof(float) * values.size()) == 0;
}

PixelBox damageBetween(const std::vector<Drawing>& before, const std::vector<Drawing>& now) {
    const size_t shorter = std::min(before.size(), now.size());
    // back stops at shorter - front so that no drawing is matched from both ends: [A] before and
    // [A, A] now give front 1, back 0, and one new drawing left over.
    size_t front = 0, back = 0;
    while (front < shorter && before[front].sameAs(now[front])) ++front;
    while (back < shorter - front && before[before.size() - 1 - back].sameAs(now[now.size() - 1 - back])) ++back;
    const size_t leftBefore = before.size() - front - back, leftNow = now.size() - front - back;
    PixelBox damage;
    for (size_t i = 0; i < std::max(leftBefore, leftNow); ++i) {
        const Drawing* b = i < leftBefore ? &before[front + i] : nullptr;
        const Drawing* n = i < leftNow ? &now[front + i] : nullptr;
        // Only with equally many left over does index i mean the same place in both lists;
        // otherwise all the leftovers count as changed.
        if (b && n && leftBefore == leftNow && b->sameAs(*n)) continue;
        if (b) damage.add(b->touches);
        if (n) damage.add(n->touches);
    }
    // A scaled drawing that the damage touches is taken in whole. The larger box may then reach
    // another one, even one earlier in the list, so the passes repeat until one adds nothing.
    for (bool grew = !damage.empty(); grew;) {
        grew = false;
        for (const Drawing& d : now)
            if (d.scaled && damage.meets(d.touches) && !damage.holds(d.touches)) {
                damage.add(d.touches);
                grew = true;
            }
    }
    return damage;
}

}  // namespace hx
