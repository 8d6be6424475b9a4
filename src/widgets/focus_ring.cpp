#include "focus_ring.h"

#include <algorithm>  // Required for: std::min
#include <cmath>      // Required for: cosf, sinf (the corners)

#include "engine/renderer.h"  // Required for: hx::Renderer::drawSolidRect
#include "engine/scene.h"     // Required for: hx::Scene (the ring's parent)

namespace {

constexpr float kGap = 6;        // points between the button and the ring
constexpr float kRadius = 14;    // corner radius, points (less on small buttons)
constexpr float kGoldWidth = 5;  // the gold band
constexpr float kInkWidth = 8;   // the dark rim under it, 1.5 points each side
constexpr int kCornerSteps = 8;  // segments of a quarter circle
constexpr hx::Color4B kGold{255, 204, 48, 255};
constexpr hx::Color4B kInk{34, 30, 52, 255};
constexpr float kPi = 3.14159265358979f;

// A band of `width` centred on the rounded rectangle box (radius r), in canvas points.
void roundedBand(hx::Renderer& r, const hx::Rect& box, float radius, float width, hx::Color4B colour) {
    const float h = width / 2, x0 = box.minX(), y0 = box.minY(), x1 = box.maxX(), y1 = box.maxY();
    const hx::AffineTransform id = hx::AffineTransform::identity();
    r.drawSolidRect({x0 + radius, y1 - h, box.size.width - 2 * radius, width}, id, colour);   // top
    r.drawSolidRect({x0 + radius, y0 - h, box.size.width - 2 * radius, width}, id, colour);   // bottom
    r.drawSolidRect({x0 - h, y0 + radius, width, box.size.height - 2 * radius}, id, colour);  // left
    r.drawSolidRect({x1 - h, y0 + radius, width, box.size.height - 2 * radius}, id, colour);  // right
    const hx::Vec2 centres[] = {
        {x1 - radius, y1 - radius}, {x0 + radius, y1 - radius}, {x0 + radius, y0 + radius}, {x1 - radius, y0 + radius}};
    const float step = kPi / 2 / kCornerSteps;
    const float length = 2 * radius * std::sin(step / 2) + 1;  // one point more: no gaps between segments
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i < kCornerSteps; ++i) {
            const float a = corner * kPi / 2 + (i + 0.5f) * step;  // the segment's middle, from +x anticlockwise
            const hx::Vec2 at{centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)};
            // Local x along the tangent, local y along the radius.
            const hx::AffineTransform t{-std::sin(a), std::cos(a), std::cos(a), std::sin(a), at.x, at.y};
            r.drawSolidRect({-length / 2, -h, length, width}, t, colour);
        }
}

}  // namespace

hx::Rect qv_focusBox(const hx::Node* item) {
    const hx::Size s = item->getContentSize();
    return item->nodeToWorldTransform().applyRect({0, 0, s.width, s.height});
}

QVFocusRing* QVFocusRing::create() {
    auto* ring = new QVFocusRing();
    if (ring->init()) ring->setVisible(false);
    return hx::autoreleased(ring, true);
}

QVFocusRing* QVFocusRing::of(hx::Scene* scene, bool make) {
    if (!scene) return nullptr;
    auto* ring = dynamic_cast<QVFocusRing*>(scene->getChildByName(kName));
    if (ring || !make) return ring;
    ring = create();
    scene->addChild(ring, kZ, kName);
    return ring;
}

void QVFocusRing::showOn(hx::MenuItem* item) {
    item_ = item;
    setVisible(item != nullptr);
}

void QVFocusRing::hide() { setVisible(false); }

// The scene sits at the canvas origin, so the button's canvas box is drawn as
// it is, whatever the ring's own transform.
void QVFocusRing::draw(hx::Renderer& r, const hx::AffineTransform& world) {
    (void)world;
    if (!item_ || !item_->isRunning()) return;
    const auto* menu = dynamic_cast<const hx::Menu*>(item_->getParent());
    if (!menu || !menu->isReachable() || !item_->isVisible()) return;
    hx::Rect box = qv_focusBox(item_.get());
    box = {box.minX() - kGap, box.minY() - kGap, box.size.width + 2 * kGap, box.size.height + 2 * kGap};
    const float radius = std::min({kRadius, box.size.width / 2, box.size.height / 2});
    roundedBand(r, box, radius, kInkWidth, kInk);
    roundedBand(r, box, radius, kGoldWidth, kGold);
}
