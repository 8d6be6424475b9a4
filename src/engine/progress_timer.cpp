#include "engine/progress_timer.h"

#include <algorithm>  // Required for: std::clamp, std::max, std::min

#include "engine/renderer.h"  // Required for: Renderer::drawTexture, QuadStyle
#include "engine/sprite.h"    // Required for: Sprite (the picture the bar uncovers)

namespace hx {

ProgressTimer::ProgressTimer() { anchor_ = {0.5f, 0.5f}; }

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    ProgressTimer* out = autoreleased(p, p->init());
    if (out) out->setSprite(sprite);
    return out;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size{});
    markChanged();
}

void ProgressTimer::setType(ProgressType t) {
    type_ = t;
    markChanged();
}

void ProgressTimer::setPercentage(float percent) {
    const float p = std::clamp(percent, 0.0f, 100.0f);
    if (p == percent_) return;  // a bar held full by its action draws nothing
    percent_ = p;
    markChanged();
}

void ProgressTimer::setMidpoint(Vec2 m) {
    midpoint_ = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)};
    markChanged();
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    rate_ = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
    markChanged();
}

void ProgressTimer::setReverseDirection(bool reverse) {
    reverse_ = reverse;
    markChanged();
}

namespace {

struct Span {
    float lo, hi;  // fractions of one axis, 0..1
};

// One axis of the bar: the extent grows with the percentage as fast as the
// rate says, centred on the midpoint, slid back inside 0..1.
Span barSpan(float mid, float rate, float alpha, bool reverse) {
    if (reverse && rate > 0) mid = 1 - mid;
    const float extent = (1 - rate) + rate * alpha;
    float lo = mid - extent * 0.5f, hi = mid + extent * 0.5f;
    if (lo < 0) {
        hi -= lo;
        lo = 0;
    }
    if (hi > 1) {
        lo -= hi - 1;
        hi = 1;
    }
    return {std::max(lo, 0.0f), std::min(hi, 1.0f)};
}

uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

}  // namespace

Rect ProgressTimer::visibleRect() const {
    const float alpha = percent_ / 100;
    const Span x = barSpan(midpoint_.x, rate_.x, alpha, reverse_);
    const Span y = barSpan(midpoint_.y, rate_.y, alpha, reverse_);
    const float w = contentSize_.width, h = contentSize_.height;
    if (x.hi - x.lo <= 0 || y.hi - y.lo <= 0) return {x.lo * w, y.lo * h, 0, 0};
    return {x.lo * w, y.lo * h, (x.hi - x.lo) * w, (y.hi - y.lo) * h};
}

void ProgressTimer::draw(Renderer& r, const AffineTransform& world) {
    SpriteFrame* frame = sprite_ ? sprite_->getSpriteFrame() : nullptr;
    if (!frame || displayedOpacity_ == 0) return;
    const Rect vis = visibleRect();
    const Rect& fr = frame->getRect();
    const Size orig = frame->getOriginalSize();
    const Vec2 off = frame->getOffset();
    // Where the (possibly trimmed) picture lies in node space, as Sprite draws it.
    const Rect pic{(orig.width - fr.size.width) * 0.5f + off.x, (orig.height - fr.size.height) * 0.5f + off.y,
                   fr.size.width, fr.size.height};
    const float x0 = std::max(vis.minX(), pic.minX()), x1 = std::min(vis.maxX(), pic.maxX());
    const float y0 = std::max(vis.minY(), pic.minY()), y1 = std::min(vis.maxY(), pic.maxY());
    if (x1 <= x0 || y1 <= y0) return;
    // The same part of the upright picture: u rightwards, v down from its top
    // row; a flipped sprite shows the mirrored part of the picture there.
    float u0 = x0 - pic.minX(), u1 = x1 - pic.minX();
    float v0 = pic.maxY() - y1, v1 = pic.maxY() - y0;
    if (sprite_->isFlippedX()) {
        u0 = pic.maxX() - x1;
        u1 = pic.maxX() - x0;
    }
    if (sprite_->isFlippedY()) {
        v0 = y0 - pic.minY();
        v1 = y1 - pic.minY();
    }
    Rect src{fr.origin.x + u0, fr.origin.y + v0, u1 - u0, v1 - v0};
    if (frame->isRotated()) {
        // Stored turned clockwise: the picture's top row is the stored right
        // column, its left column the stored top row.
        src.origin = {fr.origin.x + fr.size.height - v1, fr.origin.y + u0};
    }
    QuadStyle style;
    style.blend = sprite_->getBlendMode();
    style.flipX = sprite_->isFlippedX();
    style.flipY = sprite_->isFlippedY();
    const Color3B sc = sprite_->getColor();
    style.tint = {mul8(displayedColor_.r, sc.r), mul8(displayedColor_.g, sc.g), mul8(displayedColor_.b, sc.b),
                  mul8(displayedOpacity_, sprite_->getOpacity())};
    r.drawTexture(frame->getTexture(), src, frame->isRotated(), {x0, y0, x1 - x0, y1 - y0}, world, style);
}

}  // namespace hx
