/*
 * Maps a design canvas onto the frame in pixels under a resolution policy. The setters record the
 * visible rectangle, change one input and call update(), which works out the scales and viewport
 * that the coordinate conversions use.
 */
#include "engine/view.h"

#include <algorithm>
#include <utility>

namespace hx {

void View::setFrameSize(float w, float h) {
    // Must be taken before the change, as update() compares against it.
    const Rect before = visibleRect();
    frame_ = {w, h};
    update(before);
}

void View::setDesignResolution(float w, float h, ResolutionPolicy policy) {
    const Rect before = visibleRect();
    design_ = {w, h};
    policy_ = policy;
    update(before);
}

void View::setKeptArea(Rect area) {
    const Rect before = visibleRect();
    kept_ = area;
    update(before);
}

float View::keptScale(float noBorder) const {
    if (kept_.size.width <= 0 || kept_.size.height <= 0) return noBorder;
    // Lowers the scale until the kept area fits: a 1600x900 frame and a 600x500 area cap a scale
    // of 2 at 1.8.
    return std::min(noBorder, std::min(frame_.width / kept_.size.width, frame_.height / kept_.size.height));
}

void View::update(Rect before) {
    // Without a design size the scales would divide by zero.
    if (design_.width <= 0 || design_.height <= 0) return;
    scaleX_ = frame_.width / design_.width;
    scaleY_ = frame_.height / design_.height;
    if (policy_ == ResolutionPolicy::NoBorder) scaleX_ = scaleY_ = keptScale(std::max(scaleX_, scaleY_));
    if (policy_ == ResolutionPolicy::ShowAll) scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
    const float w = design_.width * scaleX_, h = design_.height * scaleY_;
    // The origin goes negative where the scaled canvas overflows the frame, which crops both sides
    // equally.
    viewport_ = {(frame_.width - w) * 0.5f, (frame_.height - h) * 0.5f, w, h};
    if (visibleRect() == before) return;
    ++generation_;
    if (onChange_) onChange_();
}

Size View::visibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder) return design_;
    return {frame_.width / scaleX_, frame_.height / scaleY_};
}

// Centred on the canvas, then moved as little as it takes to hold the kept
// area (which need not be centred).
Vec2 View::visibleOrigin() const {
    if (policy_ != ResolutionPolicy::NoBorder) return {};
    const Size v = visibleSize();
    Vec2 o{(design_.width - v.width) * 0.5f, (design_.height - v.height) * 0.5f};
    if (kept_.size.width <= 0 || kept_.size.height <= 0) return o;
    // With a visible width of 400, a centred x of 200 and a kept area from 300 to 650, x moves to
    // 250.
    o.x = std::min(std::max(o.x, kept_.maxX() - v.width), kept_.minX());
    o.y = std::min(std::max(o.y, kept_.maxY() - v.height), kept_.minY());
    return o;
}

Vec2 View::designToPixel(Vec2 p) const {
    // Design y grows upwards and pixel y downwards, hence the subtraction from the frame height.
    return {viewport_.origin.x + p.x * scaleX_, frame_.height - (viewport_.origin.y + p.y * scaleY_)};
}

Vec2 View::pixelToDesign(Vec2 px) const {
    return {(px.x - viewport_.origin.x) / scaleX_, (frame_.height - px.y - viewport_.origin.y) / scaleY_};
}

}  // namespace hx
