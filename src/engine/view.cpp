#include "engine/view.h"

#include <algorithm>

namespace hx {

void View::setFrameSize(float w, float h) {
    frame_ = {w, h};
    update();
}

void View::setDesignResolution(float w, float h, ResolutionPolicy policy) {
    design_ = {w, h};
    policy_ = policy;
    update();
}

void View::update() {
    if (design_.width <= 0 || design_.height <= 0) return;
    scaleX_ = frame_.width / design_.width;
    scaleY_ = frame_.height / design_.height;
    if (policy_ == ResolutionPolicy::NoBorder) scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
    if (policy_ == ResolutionPolicy::ShowAll) scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
    const float w = design_.width * scaleX_, h = design_.height * scaleY_;
    viewport_ = {(frame_.width - w) * 0.5f, (frame_.height - h) * 0.5f, w, h};
}

Size View::visibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder) return design_;
    return {frame_.width / scaleX_, frame_.height / scaleY_};
}

Vec2 View::visibleOrigin() const {
    if (policy_ != ResolutionPolicy::NoBorder) return {};
    const Size v = visibleSize();
    return {(design_.width - v.width) * 0.5f, (design_.height - v.height) * 0.5f};
}

Vec2 View::designToPixel(Vec2 p) const {
    return {viewport_.origin.x + p.x * scaleX_, frame_.height - (viewport_.origin.y + p.y * scaleY_)};
}

Vec2 View::pixelToDesign(Vec2 px) const {
    return {(px.x - viewport_.origin.x) / scaleX_, (frame_.height - px.y - viewport_.origin.y) / scaleY_};
}

}  // namespace hx
