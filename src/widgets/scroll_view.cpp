// QVScrollView: creation, sizes and offsets, the drag, the glide, zoom and
// the clipped traversal. The frame-by-frame input table is in scroll_view.h.
//
// Index of this file:
//   [SECTION] Creating
//   [SECTION] Sizes and offsets
//   [SECTION] Container and children
//   [SECTION] Zoom
//   [SECTION] Touch
//   [SECTION] Glide
//   [SECTION] Drawing
#include "qvwidgets/scroll_view.h"

#include <algorithm>  // Required for: std::min, std::max, std::find_if
#include <cmath>      // Required for: std::fabs

#include "engine/director.h"          // Required for: the view's scale and DPI
#include "qvframework/geometry.h"     // Required for: qv_vsAt, qv_sizeGetBoundingBoxInNodeSpace
#include "qvwidgets/layer_helpers.h"  // Required for: QVScissorBox (the clip)
#include "qvwidgets/qv_layer.h"       // Required for: the container

// [SECTION] Creating

namespace {

// The container's hint asks for the code two frames above the factory.
void hintContainer(hx::Node* container) {
    // A container that is not a QVLayer has no such hint and is left alone.
    if (auto* layer = dynamic_cast<QVLayer*>(container)) layer->debugHint().assignStackLevel("QVLayer", layer, 2);
}

}  // namespace

QVScrollView* QVScrollView::create() {
    auto* v = new QVScrollView();
    if (!hx::autoreleased(v, v->init())) return nullptr;
    v->assignStackLevel(1);
    hintContainer(v->container_);
    return v;
}

QVScrollView* QVScrollView::create(hx::Size viewSize) {
    auto* v = new QVScrollView();
    if (!hx::autoreleased(v, v->initWithContentSize(viewSize))) return nullptr;
    v->assignStackLevel(1);
    hintContainer(v->container_);
    return v;
}

bool QVScrollView::init() { return initWithContentSize({200, 200}); }

// The container starts as large as the view, so there is nothing to scroll until
// setInnerContentSize is called. Both scale limits start at 1, which makes setZoomScale clamp
// every request to 1 until the limits are widened.
bool QVScrollView::initWithContentSize(hx::Size viewSize) {
    if (!hx::Layer::init()) return false;
    QVLayer* layer = QVLayer::create();
    layer->setContentSize(viewSize);
    container_ = layer;
    // The position is the view's lower left corner, so half the size is taken off to centre it: a
    // 200 x 200 view starts 100 left of and 100 below the screen centre.
    setPosition(qv_vsAt(0.5f, 0.5f) - hx::Vec2{viewSize.width / 2, viewSize.height / 2});
    setContentSize(viewSize);
    setTouchEnabled(true);
    touches_.reserve(15);
    bounceable_ = true;
    clipping_ = true;
    direction_ = BOTH;
    touchLength_ = 0;
    // The base class call attaches the container to the view itself; the view's own addChild sends
    // other nodes into the container.
    hx::Layer::addChild(container_, container_->getLocalZOrder(), container_->getTag());
    minScale_ = maxScale_ = 1;
    return true;
}

void QVScrollView::assignStackLevel(int level) { hint_.assignStackLevel("QVScrollView", this, level); }
void QVScrollView::assignFileLine(const std::string& file, int line) {
    hint_.assignFileLine("QVScrollView", this, file, line);
}

// [SECTION] Sizes and offsets

void QVScrollView::setContentSize(hx::Size viewSize) { hx::Layer::setContentSize(viewSize); }

hx::Size QVScrollView::getInnerContentSize() const { return container_ ? container_->getContentSize() : hx::Size{}; }
hx::Vec2 QVScrollView::getInnerContentOffset() const { return container_ ? container_->getPosition() : hx::Vec2{}; }

// The offset at which the content's far edge meets the view's far edge, with the zoom counted in.
// For a view 200 wide and content 500 wide it is -300 at scale 1 and -800 at scale 2. Content
// smaller than the view gives a positive value.
hx::Vec2 QVScrollView::minContainerOffset() const {
    const hx::Size inner = getInnerContentSize();
    const float sx = container_ ? container_->getScaleX() : 1, sy = container_ ? container_->getScaleY() : 1;
    return {contentSize_.width - inner.width * sx, contentSize_.height - inner.height * sy};
}

hx::Vec2 QVScrollView::getMaxInset() const {
    return maxContainerOffset() + hx::Vec2{contentSize_.width * kInsetShare, contentSize_.height * kInsetShare};
}

hx::Vec2 QVScrollView::getMinInset() const {
    return minContainerOffset() - hx::Vec2{contentSize_.width * kInsetShare, contentSize_.height * kInsetShare};
}

void QVScrollView::setInnerContentSize(hx::Size size) {
    if (!container_) return;
    container_->setContentSize(size);
    // Lines up the content's top with the view's top, as y grows upwards: a view 200 high with
    // content 600 high gets y = -400.
    setInnerContentOffset({0, contentSize_.height - size.height}, false, false);
}

// The lower bound is applied last and wins if the range is inverted. With a view 200 wide and
// content 100 wide, lo.x is 100, and an upper bound below that still gives 100.
hx::Vec2 QVScrollView::clampToBounds(hx::Vec2 o) const {
    const hx::Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {std::max(lo.x, std::min(o.x, hi.x)), std::max(lo.y, std::min(o.y, hi.y))};
}

// With bounce on, the offset is taken as it is, so that drag and glide can pass the edges; with
// bounce off it is held inside the range.
void QVScrollView::placeContainer(hx::Vec2 offset) {
    if (!container_) return;
    container_->setPosition(bounceable_ ? offset : clampToBounds(offset));
}

// The animated way hands over to a move action and returns at once. The direct way places the
// container and then stops the actions running on the view, which include a zoom tween.
void QVScrollView::setInnerContentOffset(hx::Vec2 offset, bool animated, bool notify) {
    (void)notify;
    if (animated) {
        setContentOffsetInDuration(offset, kBounceSeconds);
        return;
    }
    placeContainer(offset);
    stopAllActions();
}

// The move action sets the container's position itself and does not go through placeContainer, so
// the target is not clamped here, even with bounce off. relocateContainer passes a target that is
// already bounded.
void QVScrollView::setContentOffsetInDuration(hx::Vec2 offset, float seconds) {
    if (!container_) return;
    container_->runAction(
        hx::Sequence::create({hx::MoveTo::create(seconds, offset), hx::CallFunc::create([this] { stopAllActions(); })}));
}

// Brings the container back into range on the axes that may scroll, and does nothing if it is
// there already. The two axes clamp in opposite order: if the content is smaller than the view and
// the range inverted, x ends at hi and y at lo.
void QVScrollView::relocateContainer(bool animated) {
    const hx::Vec2 old = getInnerContentOffset(), lo = minContainerOffset(), hi = maxContainerOffset();
    hx::Vec2 p = old;
    if (direction_ == HORIZONTAL || direction_ == BOTH) p.x = std::min(std::max(p.x, lo.x), hi.x);
    if (direction_ == VERTICAL || direction_ == BOTH) p.y = std::max(std::min(p.y, hi.y), lo.y);
    if (p.x != old.x || p.y != old.y) setInnerContentOffset(p, animated, false);
}

// Ends the glide where it is, without the spring back, so the content may stay beyond an edge.
void QVScrollView::stopScroll() { unschedule(kGlideKey); }

// The view's box in world space, used for the touch test and for the clip. The scale is the
// product of the scales of the view and all its ancestors.
hx::Rect QVScrollView::getViewRect() const {
    hx::Vec2 origin = convertToWorldSpace({0, 0});
    float sx = 1, sy = 1;
    for (const hx::Node* n = this; n; n = n->getParent()) {
        sx *= n->getScaleX();
        sy *= n->getScaleY();
    }
    // A mirrored axis has its origin on the right, so the origin moves to keep the width positive:
    // origin 300, width 200 and scale -1 give a box from 100 to 300.
    if (sx < 0) {
        origin.x += contentSize_.width * sx;
        sx = -sx;
    }
    if (sy < 0) {
        origin.y += contentSize_.height * sy;
        sy = -sy;
    }
    return {origin, {contentSize_.width * sx, contentSize_.height * sy}};
}

// The node's own box taken into the container's space, against the part of
// the container that the offset and the zoom put inside the view.
bool QVScrollView::isNodeVisible(hx::Node* node) const {
    if (!node || !container_) return false;
    const hx::AffineTransform toContainer = node->nodeToWorldTransform().concat(container_->worldToNodeTransform());
    const hx::Rect box = toContainer.applyRect(qv_sizeGetBoundingBoxInNodeSpace(node));
    const hx::Vec2 offset = getInnerContentOffset();
    const float scale = getZoomScale();
    // The offset is in view units and the box in container units, hence the division: offset -100,
    // scale 2 and a view 200 wide show the container from 50 to 150.
    const hx::Rect shown(-offset.x / scale, -offset.y / scale, contentSize_.width / scale, contentSize_.height / scale);
    return shown.intersects(box);
}

// [SECTION] Container and children

void QVScrollView::setContainer(hx::Node* node) {
    if (!node || node == container_) return;
    // Keeps the node alive while the old container is removed, in case that container's tree held
    // the last reference to it.
    const hx::RefPtr<hx::Node> keep(node);
    if (container_) hx::Layer::removeChild(container_, true);
    container_ = node;
    hx::Layer::addChild(node, node->getLocalZOrder(), node->getTag());
}

void QVScrollView::addChild(hx::Node* child) {
    if (child) addChild(child, child->getLocalZOrder(), child->getTag());
}

void QVScrollView::addChild(hx::Node* child, int z) {
    if (child) addChild(child, z, child->getTag());
}

// Children go into the container so that they scroll and zoom with it. Only the container itself,
// or a child added while there is no container, is attached to the view directly.
void QVScrollView::addChild(hx::Node* child, int z, int tag) {
    if (!child) return;
    if (child == container_ || !container_) hx::Layer::addChild(child, z, tag);
    else container_->addChild(child, z, tag);
}

void QVScrollView::addChild(hx::Node* child, int z, const std::string& name) {
    if (!child) return;
    if (child == container_ || !container_) hx::Layer::addChild(child, z, name);
    else container_->addChild(child, z, name);
}

void QVScrollView::pause(hx::Ref* sender) {
    (void)sender;
    if (!container_) return;
    container_->pause();
    // The loop reaches the container's direct children only; the view itself is not paused.
    for (hx::Node* c : container_->getChildren()) c->pause();
}

void QVScrollView::resume(hx::Ref* sender) {
    (void)sender;
    if (!container_) return;
    for (hx::Node* c : container_->getChildren()) c->resume();
    container_->resume();
}

// [SECTION] Zoom

float QVScrollView::getZoomScale() const { return container_ ? container_->getScale() : 1; }

// With two fingers down this is the midpoint stored when the second one landed, which stays fixed
// for the whole pinch; otherwise it is the middle of the view.
hx::Vec2 QVScrollView::pinchCentreWorld() const {
    if (touches_.size() == 2) return convertToWorldSpace(touchPoint_);
    return convertToWorldSpace({contentSize_.width / 2, contentSize_.height / 2});
}

// The container is moved directly (not through setInnerContentOffset), so
// that a running zoom tween on the view is not stopped by its own steps.
void QVScrollView::setZoomScale(float scale) {
    if (!container_) return;
    const float s = std::max(minScale_, std::min(scale, maxScale_));
    if (s == container_->getScale()) return;
    const hx::Vec2 centre = pinchCentreWorld();
    // Remembers which content point lies under the centre, scales, then moves the container back
    // by the distance that point travelled. If the container scales about its own position and
    // starts at 0, a centre at 100 and a change from 1 to 2 send the point to 200, so the shift is
    // -100. With bounce off, placeContainer may cut the shift short at an edge.
    const hx::Vec2 inContainer = container_->convertToNodeSpace(centre);
    container_->setScale(s);
    const hx::Vec2 moved = container_->convertToWorldSpace(inContainer);
    const hx::Vec2 shift = convertToNodeSpace(centre) - convertToNodeSpace(moved);
    placeContainer(container_->getPosition() + shift);
}

void QVScrollView::setZoomScale(float scale, bool animated) {
    if (animated) setZoomScaleInDuration(scale, kBounceSeconds);
    else setZoomScale(scale);
}

void QVScrollView::setZoomScaleInDuration(float scale, float seconds) {
    if (seconds <= 0) {
        setZoomScale(scale);
        return;
    }
    // The tween reports its steps to updateTweenAction under this key, so the two strings must
    // match. The target is not clamped here; each step is, so a target beyond the limits stops
    // changing the scale once a limit is reached.
    if (scale != getZoomScale()) runAction(hx::ActionTween::create(seconds, "zoomScale", getZoomScale(), scale));
}

void QVScrollView::updateTweenAction(float value, const std::string& key) {
    if (key == "zoomScale") setZoomScale(value);
}

// [SECTION] Touch

void QVScrollView::setTouchEnabled(bool on) {
    // The old listener goes first, so enabling twice does not leave two listeners that each handle
    // the same touch.
    if (listener_) hx::EventDispatcher::instance().removeEventListener(listener_.get());
    listener_ = nullptr;
    if (!on) {
        // The drag state must go with the listener: a touchMoved_ left set would make onTouchBegan
        // refuse later touches.
        dragging_ = false;
        touchMoved_ = false;
        touches_.clear();
        return;
    }
    hx::EventListenerTouchOneByOne* l = hx::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](hx::Touch* t, hx::Event* e) { return onTouchBegan(t, e); };
    l->onTouchMoved = [this](hx::Touch* t, hx::Event* e) { onTouchMoved(t, e); };
    l->onTouchEnded = [this](hx::Touch* t, hx::Event* e) { onTouchEnded(t, e); };
    l->onTouchCancelled = [this](hx::Touch* t, hx::Event* e) { onTouchCancelled(t, e); };
    listener_ = l;
    hx::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, this);
}

// A hidden ancestor hides the view too, so the whole parent chain is checked.
bool QVScrollView::isShownOnStage() const {
    for (const hx::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool QVScrollView::isTracked(const hx::Touch* t) const {
    return std::find_if(touches_.begin(), touches_.end(), [t](const auto& p) { return p.get() == t; }) != touches_.end();
}

bool QVScrollView::onTouchBegan(hx::Touch* touch, hx::Event* event) {
    (void)event;
    if (!touch || !isShownOnStage()) return false;
    // Once a drag has moved the content, further fingers are refused, so a pinch has to start
    // before that. A third finger is still accepted, but while three are down onTouchMoved neither
    // scrolls nor zooms.
    if (touches_.size() >= 3 || touchMoved_) return false;
    if (!getViewRect().contains(touch->getLocation())) return false;
    if (!isTracked(touch)) touches_.emplace_back(touch);
    if (touches_.size() == 1) {
        stopAllActions();
        touchPoint_ = convertToNodeSpace(touch->getLocation());
        touchMoved_ = false;
        // Also ends a running glide, which checks this flag at its next frame. The speed is
        // cleared below, so the old glide cannot carry on with it if the finger lifts before that
        // frame.
        dragging_ = true;
        scrollDistance_ = {};
        touchLength_ = 0;
    } else if (touches_.size() == 2) {
        stopAllActions();
        const hx::Vec2 a = touches_[0]->getLocation(), b = touches_[1]->getLocation();
        touchPoint_ = convertToNodeSpace((a + b) * 0.5f);
        // Measured in the container's space, as onTouchMoved does, so both lengths are already
        // divided by the scale of their moment.
        touchLength_ = container_ ? container_->convertToNodeSpace(a).distance(container_->convertToNodeSpace(b)) : 0;
        dragging_ = false;
    }
    return true;
}

float QVScrollView::moveToInches(float distance) const {
    const hx::View& view = hx::Director::instance().getView();
    // Points times the mean view scale give pixels, and pixels over DPI give inches: 20 points at
    // a mean scale of 2 and 160 DPI are 0.25 inch.
    return distance * ((view.scaleX() + view.scaleY()) / 2) / view.dpi();
}

void QVScrollView::dragOne() {
    // Measured in the view's space, which stays still while the container moves under the finger.
    const hx::Vec2 now = convertToNodeSpace(touches_[0]->getLocation());
    hx::Vec2 move = now - touchPoint_;
    const hx::Vec2 c = getInnerContentOffset(), lo = minContainerOffset(), hi = maxContainerOffset();
    const bool outY = c.y < lo.y || c.y > hi.y, outX = c.x < lo.x || c.x > hi.x;
    float distance = 0;
    if (direction_ == VERTICAL) {
        // The distance is taken before the resistance is applied, so the start threshold measures
        // the finger's real way even when the content is beyond an edge.
        distance = move.y;
        if (outY) move.y *= kResistance;
    } else if (direction_ == HORIZONTAL) {
        distance = move.x;
        if (outX) move.x *= kResistance;
    } else {
        distance = move.length();
        if (outY) move.y *= kResistance;
        if (outX) move.x *= kResistance;
    }
    // touchPoint_ is not updated before this return, so small moves add up from the point of the
    // press until they reach the threshold.
    if (!touchMoved_ && std::fabs(moveToInches(distance)) < kMoveInch) return;
    // The move that crosses the threshold only starts the drag, so the content does not jump: if
    // it is crossed 12 points from the press, the content stays, and a next event at 15 moves it
    // by 3.
    if (!touchMoved_) move = {};
    touchPoint_ = now;
    touchMoved_ = true;
    if (direction_ == HORIZONTAL) move.y = 0;
    if (direction_ == VERTICAL) move.x = 0;
    // The last step of the drag becomes the first step of the glide.
    scrollDistance_ = move;
    setInnerContentOffset(c + move, false, false);
}

void QVScrollView::onTouchMoved(hx::Touch* touch, hx::Event* event) {
    (void)event;
    if (!isShownOnStage() || !isTracked(touch)) return;
    // After a pinch dragging_ stays false, so the finger left on the screen does not scroll; a new
    // drag needs all fingers lifted first.
    if (touches_.size() == 1 && dragging_) {
        dragOne();
    } else if (touches_.size() == 2 && !dragging_ && container_ && touchLength_ > 0) {
        const float len = container_->convertToNodeSpace(touches_[0]->getLocation())
                              .distance(container_->convertToNodeSpace(touches_[1]->getLocation()));
        // The current scale cancels out, which leaves the starting scale times the ratio of the
        // finger distances. From scale 1, fingers going from 100 to 150 apart give 1.5; a repeated
        // event then measures 150 / 1.5 = 100 and gives 1.5 * 100 / 100 = 1.5 again.
        setZoomScale(getZoomScale() * len / touchLength_);
    }
}

void QVScrollView::onTouchEnded(hx::Touch* touch, hx::Event* event) {
    (void)event;
    if (!isShownOnStage()) return;
    const auto it = std::find_if(touches_.begin(), touches_.end(), [touch](const auto& p) { return p.get() == touch; });
    if (it != touches_.end()) {
        // Has to run before the touch is erased and the flags are cleared, as it needs both: only
        // the last finger of a drag that moved starts the glide.
        if (touches_.size() == 1 && touchMoved_) schedule([this](float dt) { deaccelerateScrolling(dt); }, kGlideKey);
        touches_.erase(it);
    }
    if (touches_.empty()) {
        // The glide relies on this reset, because it ends at once if it finds dragging_ set.
        dragging_ = false;
        touchMoved_ = false;
    }
    stopAllActions();
}

// A cancelled drag is treated as a finished one, glide included.
void QVScrollView::onTouchCancelled(hx::Touch* touch, hx::Event* event) { onTouchEnded(touch, event); }

// [SECTION] Glide
// With bounce the glide may carry the content past an edge, up to the insets
// (20 % of the view beyond it); the first frame that lands beyond an inset
// ends the glide and springs back. Without bounce it is held at the edges and
// ends once it sits in a corner of the range (both axes at a bound).

void QVScrollView::deaccelerateScrolling(float dt) {
    (void)dt;
    if (dragging_) {
        unschedule(kGlideKey);
        return;
    }
    // Each call moves by one whole step whatever the frame time, and the step shrinks only
    // afterwards, so the first one equals the last drag step.
    hx::Vec2 p = getInnerContentOffset() + scrollDistance_;
    const hx::Vec2 hi = bounceable_ ? getMaxInset() : maxContainerOffset();
    const hx::Vec2 lo = bounceable_ ? getMinInset() : minContainerOffset();
    bool edge = false;
    if (!bounceable_) {
        edge = (p.y >= hi.y || p.y <= lo.y) && (p.x >= hi.x || p.x <= lo.x);
        p = {std::max(lo.x, std::min(p.x, hi.x)), std::max(lo.y, std::min(p.y, hi.y))};
    }
    scrollDistance_ = scrollDistance_ * kDeceleration;
    setInnerContentOffset(p, false, false);
    const bool slow = std::fabs(scrollDistance_.x) <= kStopSpeed && std::fabs(scrollDistance_.y) <= kStopSpeed;
    const bool outside = p.x > hi.x || p.x < lo.x || p.y > hi.y || p.y < lo.y;
    if (slow || outside || edge) {
        unschedule(kGlideKey);
        // Needed after a slow stop as well, since the glide may end between an edge and its inset.
        // With a view 200 wide and content 500 wide the edge is -300 and the inset -340: a stop at
        // -320 springs back to -300, and a frame landing at -345 ends the glide and springs back
        // too.
        relocateContainer(true);
    }
}

// [SECTION] Drawing

void QVScrollView::plainVisit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) {
    if (!visible_) return;
    const hx::AffineTransform world = nodeToParentTransform().concat(parentWorld);
    QVScissorBox* box = QVScissorBox::getInstance();
    // The push here and the pop at the end must stay paired, so clipping_ must not change while
    // the children are visited.
    if (clipping_) {
        const hx::Rect view = getViewRect();
        box->pushBox(view.origin.x, view.origin.y, view.size.width, view.size.height);
    }
    // The loops below need the children in z order: those below 0 are drawn before the view's own
    // content, and the same index then goes on with the rest.
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->getLocalZOrder() < 0; ++i) children_[i]->visit(r, world, parentDirty);
    draw(r, world);
    for (; i < children_.size(); ++i) children_[i]->visit(r, world, parentDirty);
    if (clipping_) box->popBox();
}

// The traversal itself is handed to hint_ as a callback.
void QVScrollView::visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) {
    hint_.visit(*this, r, parentWorld, parentDirty,
                [this](hx::Renderer& rr, const hx::AffineTransform& p, bool d) { plainVisit(rr, p, d); });
}
