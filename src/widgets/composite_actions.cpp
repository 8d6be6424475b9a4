// composite_actions.cpp - QVSequence, QVSpawn, QVExtraAction, qv_scheduleActionRepeat.
//
// Building by folding: a list (a1, a2, ..., an) becomes
// createWithTwoActions(... createWithTwoActions(a1, a2) ..., an), so every
// framework chain or group has exactly two children, and a single action is
// paired with a QVExtraAction. The engine's composites then carry the timing:
// nested pairs keep one clock, so a fold of n children ends on the same
// frame as the flat engine composite would.
#include "qvwidgets/composite_actions.h"

#include "engine/node.h"  // Required for: hx::Node::runAction

namespace {

// Child i of a two-child composite, or null when it has fewer children.
template <class Composite>
hx::FiniteTimeAction* childOf(const Composite* c, size_t i) {
    return i < c->getActionCount() ? c->getAction(i) : nullptr;
}

hx::FiniteTimeAction* cloneOf(hx::FiniteTimeAction* a) { return a ? a->clone() : nullptr; }
hx::FiniteTimeAction* reverseOf(hx::FiniteTimeAction* a) { return a ? a->reverse() : nullptr; }

// The left fold of a null-closed argument list, shared by QVSequence and QVSpawn.
template <class T>
T* foldVariableList(hx::FiniteTimeAction* first, va_list args) {
    if (!first) return nullptr;
    hx::FiniteTimeAction* next = va_arg(args, hx::FiniteTimeAction*);
    if (!next) return T::createWithTwoActions(first, QVExtraAction::create());
    T* result = T::createWithTwoActions(first, next);
    while ((next = va_arg(args, hx::FiniteTimeAction*)) != nullptr) result = T::createWithTwoActions(result, next);
    return result;
}

// The left fold of a list in list order.
template <class T>
T* foldList(const std::vector<hx::FiniteTimeAction*>& actions) {
    if (actions.empty()) return nullptr;
    if (actions.size() == 1) return T::createWithTwoActions(actions[0], QVExtraAction::create());
    T* result = T::createWithTwoActions(actions[0], actions[1]);
    for (size_t i = 2; i < actions.size(); ++i) result = T::createWithTwoActions(result, actions[i]);
    return result;
}

}  // namespace

// [SECTION] QVExtraAction

QVExtraAction* QVExtraAction::create() {
    auto* a = hx::autoreleased(new QVExtraAction(), true);
    return a;
}

QVExtraAction* QVExtraAction::clone() const { return create(); }
QVExtraAction* QVExtraAction::reverse() const { return create(); }
void QVExtraAction::step(float dt) { (void)dt; }
void QVExtraAction::update(float t) { (void)t; }

// [SECTION] QVSequence

QVSequence* QVSequence::create(hx::FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    QVSequence* result = createWithVariableList(first, args);
    va_end(args);
    return result;
}

QVSequence* QVSequence::createWithVariableList(hx::FiniteTimeAction* first, va_list args) {
    return foldVariableList<QVSequence>(first, args);
}

QVSequence* QVSequence::create(const std::vector<hx::FiniteTimeAction*>& actions) {
    return foldList<QVSequence>(actions);
}

QVSequence* QVSequence::createWithTwoActions(hx::FiniteTimeAction* first, hx::FiniteTimeAction* second) {
    auto* s = hx::autoreleased(new QVSequence(), true);
    s->initWithTwoActions(first, second);  // a null child leaves an empty chain that does nothing (the engine says so)
    return s;
}

QVSequence* QVSequence::clone() const {
    return createWithTwoActions(cloneOf(childOf(this, 0)), cloneOf(childOf(this, 1)));
}

QVSequence* QVSequence::reverse() const {
    return createWithTwoActions(reverseOf(childOf(this, 1)), reverseOf(childOf(this, 0)));
}

// [SECTION] QVSpawn

QVSpawn* QVSpawn::create(hx::FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    QVSpawn* result = createWithVariableList(first, args);
    va_end(args);
    return result;
}

QVSpawn* QVSpawn::createWithVariableList(hx::FiniteTimeAction* first, va_list args) {
    return foldVariableList<QVSpawn>(first, args);
}

QVSpawn* QVSpawn::create(const std::vector<hx::FiniteTimeAction*>& actions) { return foldList<QVSpawn>(actions); }

QVSpawn* QVSpawn::createWithTwoActions(hx::FiniteTimeAction* first, hx::FiniteTimeAction* second) {
    auto* s = hx::autoreleased(new QVSpawn(), true);
    s->initWithTwoActions(first, second);  // as for QVSequence: a null child leaves an empty group
    return s;
}

QVSpawn* QVSpawn::clone() const { return createWithTwoActions(cloneOf(childOf(this, 0)), cloneOf(childOf(this, 1))); }

QVSpawn* QVSpawn::reverse() const {
    return createWithTwoActions(reverseOf(childOf(this, 0)), reverseOf(childOf(this, 1)));
}

// [SECTION] Qv_scheduleActionRepeat

hx::Action* qv_scheduleActionRepeat(hx::Node* node, float interval, std::function<void(float)> fn) {
    if (!node) return nullptr;
    auto* call = hx::CallFunc::create([fn = std::move(fn), interval] {
        if (fn) fn(interval);
    });
    auto* once = hx::Sequence::createWithTwoActions(hx::DelayTime::create(interval), call);
    return node->runAction(hx::RepeatForever::create(once));
}
