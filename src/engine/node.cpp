/*
 * Keeps a tree of reference-counted nodes and carries transforms, opacity, colour and life-cycle
 * calls down through it. A parent owns one reference to each child from insertChild() until
 * detachChild() or its own destructor. Setters store values and ask the director for a redraw,
 * while transforms are computed on demand from the current fields. Entering and leaving a running
 * tree resumes and pauses a node's timers, actions and listeners, which live in shared managers
 * keyed by the node. Child order is sorted lazily, just before code that depends on it.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

namespace hx {

namespace {

// Numbers grow with each insertion or reorder, which lets sortAllChildren() break ties between
// equal z values.
unsigned nextArrival() {
    static unsigned counter = 0;
    return ++counter;
}

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

}  // namespace

Node::Node() = default;

Node::~Node() {
    EventDispatcher::instance().removeEventListenersForTarget(this);
    Director::instance().getScheduler()->unscheduleAllForTarget(this);  // timers hold no reference
    for (Node* c : children_) {
        // A child may outlive its parent when someone else holds a reference, so its back pointer
        // is cleared before the release.
        c->parent_ = nullptr;
        c->release();
    }
}

Node* Node::create() {
    auto* n = new Node();
    return autoreleased(n, n->init());
}

// [SECTION] Transform

void Node::markChanged() { Director::instance().setNeedsDraw(); }

namespace {

// Sets `field` and tells the director when the value really changes, so an
// action that holds a node still draws nothing.
template <class T>
void change(T& field, const T& value) {
    // For the setters built on this, storing the same value again asks for no redraw.
    if (field == value) return;
    field = value;
    Director::instance().setNeedsDraw();
}

}  // namespace

void Node::setPosition(Vec2 p) { change(position_, p); }
void Node::setAnchorPoint(Vec2 a) { change(anchor_, a); }
Vec2 Node::getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { change(ignoreAnchor_, ignore); }
void Node::setContentSize(Size s) {
    change(contentSize_, s);
    // Called even when the size is unchanged, unlike the redraw request above.
    onContentChanged();
}
void Node::setScaleX(float s) { change(scaleX_, s); }
void Node::setScaleY(float s) { change(scaleY_, s); }
void Node::setRotation(float degrees) { change(rotation_, degrees); }
void Node::setSkewX(float degrees) { change(skewX_, degrees); }
void Node::setSkewY(float degrees) { change(skewY_, degrees); }

// parent = translate(position) * rotate(clockwise) * skew * scale * translate(-anchor)
AffineTransform Node::nodeToParentTransform() const {
    // The anchor is the pivot of rotation, skew and scale; when it is ignored, the pivot is the
    // node's origin.
    const Vec2 ap = ignoreAnchor_ ? Vec2{} : getAnchorPointInPoints();
    const float rad = rotation_ * kDegToRad;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float kx = std::tan(skewX_ * kDegToRad), ky = std::tan(skewY_ * kDegToRad);
    // Linear part L = R * K * S, with K = [1 kx; ky 1] (columns: x axis, y axis).
    const float k00 = scaleX_, k10 = ky * scaleX_;  // K*S, first column
    const float k01 = kx * scaleY_, k11 = scaleY_;  // K*S, second column
    AffineTransform t;
    // At 90 degrees with scale 1 and no skew, cs is 0 and sn is 1, so a = 0, b = -1, c = 1 and d =
    // 0. The point (1, 0) goes to (0, -1), which is a clockwise turn with y pointing up.
    t.a = cs * k00 + sn * k10;
    t.b = -sn * k00 + cs * k10;
    t.c = cs * k01 + sn * k11;
    t.d = -sn * k01 + cs * k11;
    // Solved so that the anchor lands exactly on the position. With scale 2, anchor (50, 20) and
    // position (100, 100), the translation is (0, 60), and 2 * 50 + 0 and 2 * 20 + 60 both give
    // 100.
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::parentToNodeTransform() const { return nodeToParentTransform().inverted(); }

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The order matters: the node's own transform applies first, then each ancestor's from the
    // nearest outwards. visit() builds the same product from the top down.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
Vec2 Node::convertToNodeSpaceAR(Vec2 world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
Vec2 Node::convertToWorldSpaceAR(Vec2 local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }

Rect Node::getBoundingBox() const {
    // The result is in the parent's space and covers only this node's content size, not its
    // children.
    return nodeToParentTransform().applyRect({0, 0, contentSize_.width, contentSize_.height});
}

// [SECTION] Hierarchy

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int z) { insertChild(child, z); }

void Node::addChild(Node* child, int z, int tag) {
    if (!child) return;
    child->tag_ = tag;
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    insertChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    // A child that still has a parent is ignored, so it must be removed there before it can be
    // added here.
    if (!child || child->parent_ || child == this) return;  // a node has one parent
    // This is the tree's own reference; detachChild() or the destructor gives it back.
    child->retain();
    child->parent_ = this;
    child->localZ_ = z;
    child->arrival_ = nextArrival();
    children_.push_back(child);
    reorderDirty_ = true;
    markChanged();
    // Inherited values are handed down before onEnter(), so the child enters with its final
    // opacity and colour.
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
    // In a tree that is not running yet, the child waits for the parent's onEnter() to reach it.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The exit calls and the cleanup run while the child is still linked, so its overrides can reach
// the parent. The release comes after the erase because it may destroy the child.
void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->release();
    markChanged();
}

void Node::removeChild(Node* child, bool cleanup) {
    // A node that is not a child here is not found, and the call does nothing.
    const auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

// Children go from the back, so no erase shifts the others, and the loop ends only when the list
// is empty, even if an exit callback adds a child.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's reference may be the last one, so a caller that goes on using the node must
    // hold its own.
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->localZ_ = z;
    // A fresh number puts the child in front of siblings with the same z, even if z did not
    // change. With A and B at z 0, reorderChild(A, 0) draws A after B.
    child->arrival_ = nextArrival();
    reorderDirty_ = true;
    markChanged();
}

void Node::setLocalZOrder(int z) {
    // Goes through the parent so that its list is marked for sorting; a node without a parent
    // keeps the value for a later addChild().
    if (parent_) parent_->reorderChild(this, z);
    else change(localZ_, z);
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
    reorderDirty_ = false;
}

// Climbs to the root of the tree and returns null if that root is not a Scene.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// [SECTION] Look

void Node::setVisible(bool v) { change(visible_, v); }

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    // A parent that does not cascade counts as fully opaque.
    const uint8_t parentOpacity = parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The node's own opacity stays in opacity_, so a later change of the parent starts from it
    // again. Own 128 under a parent's 128 gives 16384 / 255, which truncates to 64.
    change(displayedOpacity_, static_cast<uint8_t>(opacity_ * parentOpacity / 255));
    onContentChanged();
    if (cascadeOpacity_)
        for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(Color3B c) {
    color_ = c;
    const Color3B parentColor = parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::white();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(Color3B p) {
    // Each channel is scaled like opacity: 200 under a parent's 128 gives 100, and a white parent
    // changes nothing.
    change(displayedColor_, {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                             static_cast<uint8_t>(color_.b * p.b / 255)});
    onContentChanged();
    if (cascadeColor_)
        for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // Switching cascading off passes 255, which returns the children to their own opacity.
    for (Node* c : children_) c->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    for (Node* c : children_) c->updateDisplayedColor(on ? displayedColor_ : Color3B::white());
}

// [SECTION] Life cycle

void Node::onEnter() {
    running_ = true;
    // Starts timers and actions that were added while the node was not running, since those are
    // registered as paused.
    resume();
    EventDispatcher::instance().resumeEventListenersForTarget(this);
    sortAllChildren();
    // Indexed because a child's onEnter() may add siblings, which could invalidate iterators.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onExitTransitionDidStart();
}

void Node::onExit() {
    // Pausing drops nothing: a node removed without cleanup and added again resumes its timers and
    // actions where they stopped.
    pause();
    EventDispatcher::instance().pauseEventListenersForTarget(this);
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onExit();
}

// Discards actions and timers for the whole subtree, which onExit() merely pauses.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// [SECTION] Actions and callbacks

Action* Node::runAction(Action* action) {
    Director::instance().getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::instance().getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::instance().getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { Director::instance().getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { Director::instance().getActionManager()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::instance().getActionManager()->getActionByTag(tag, this);
}
int Node::getNumberOfRunningActions() const {
    return Director::instance().getActionManager()->numberOfRunningActionsInTarget(this);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval, unsigned repeat, float delay) {
    Director::instance().getScheduler()->schedule(std::move(fn), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // A single call is a timer with interval 0 and no repeats, run after the delay.
    schedule(std::move(fn), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) { Director::instance().getScheduler()->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const {
    return Director::instance().getScheduler()->isScheduled(key, this);
}

void Node::scheduleUpdate(int priority) {
    // The lambda holds a plain pointer, so the destructor's unscheduling is what keeps it from
    // outliving the node.
    Director::instance().getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_);
}

void Node::unscheduleUpdate() { Director::instance().getScheduler()->unscheduleUpdate(this); }
void Node::unscheduleAllCallbacks() { Director::instance().getScheduler()->unscheduleAllForTarget(this); }

// Covers timers and actions; event listeners are paused separately in onExit().
void Node::pause() {
    Director::instance().getScheduler()->pauseTarget(this);
    Director::instance().getActionManager()->pauseTarget(this);
}

void Node::resume() {
    Director::instance().getScheduler()->resumeTarget(this);
    Director::instance().getActionManager()->resumeTarget(this);
}

// [SECTION] Drawing

void Node::visit(Renderer& r, const AffineTransform& parentWorld, bool parentDirty) {
    // Returning here skips the children as well, so a hidden node hides its whole subtree.
    if (!visible_) return;
    const AffineTransform world = nodeToParentTransform().concat(parentWorld);
    sortAllChildren();
    size_t i = 0;
    // Children with negative z are drawn behind the node and the rest in front. With children at
    // -1, 0 and 2 the order is -1, the node itself, 0, 2. The loop stops at the first z that is
    // not negative, so the list must be sorted beforehand.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->visit(r, world, parentDirty);
    draw(r, world);
    for (; i < children_.size(); ++i) children_[i]->visit(r, world, parentDirty);
}

}  // namespace hx
