// The instant actions: callbacks, visibility, placing and removing the target.
// ActionInstant makes each update() run once per start.
#include "engine/actions.h"
#include "engine/node.h"

namespace hx {

CallFunc* CallFunc::create(std::function<void()> fn) { return autoreleased(new CallFunc(std::move(fn)), true); }
CallFunc* CallFunc::clone() const { return create(fn_); }

void CallFunc::update(float t) {
    (void)t;
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) { return autoreleased(new CallFuncN(std::move(fn)), true); }
CallFuncN* CallFuncN::clone() const { return create(fn_); }

void CallFuncN::update(float t) {
    (void)t;
    if (fn_ && target_) fn_(target_);
}

Show* Show::create() { return autoreleased(new Show(), true); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

void Show::update(float t) {
    (void)t;
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide(), true); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::update(float t) {
    (void)t;
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility(), true); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }

void ToggleVisibility::update(float t) {
    (void)t;
    if (target_) target_->setVisible(!target_->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return autoreleased(new RemoveSelf(cleanup), true); }
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

void RemoveSelf::update(float t) {
    (void)t;
    // With cleanup this stops every action of the target, this one and its
    // composites included (target_ turns null); the action manager keeps the
    // node and the actions alive until its step ends.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Place* Place::create(Vec2 position) { return autoreleased(new Place(position), true); }
Place* Place::clone() const { return create(position_); }

void Place::update(float t) {
    (void)t;
    if (target_) target_->setPosition(position_);
}

}  // namespace hx
