// qvwidgets/composite_actions.h - chains and groups built from lists of any
// length, a filler action, and a repeated callback run as a node's action.
//
// QVSequence runs actions one after another, QVSpawn runs them together; while
// they run they are exactly the engine's hx::Sequence and hx::Spawn. What they
// fix is the building: a list is folded to the left into pairs, so
// create(a, b, c, nullptr) is the pair ((a, b), c), a single action is paired
// with a QVExtraAction (no time, no effect), and clone()/reverse() give back
// an object of the same framework class. Every result is autoreleased; a
// chain retains its two children. A null first action (or an empty list)
// gives null: never run a null result on a node.
// Durations are seconds. Dependencies: hxengine actions (engine/actions.h).
// Main thread only.
//
//   node->runAction(QVSequence::create(hx::MoveBy::create(0.3f, {0, 40}),
//                                      hx::DelayTime::create(0.5f),
//                                      hx::RemoveSelf::create(), nullptr));
//   qv_scheduleActionRepeat(label, 0.5f, [label](float dt) { blink(label, dt); });
#pragma once

#include <cstdarg>     // Required for: va_list (createWithVariableList)
#include <functional>  // Required for: std::function (qv_scheduleActionRepeat)
#include <vector>      // Required for: std::vector (create from a list)

#include "engine/actions.h"  // Required for: hx::Sequence, hx::Spawn, hx::FiniteTimeAction

// A filler action: duration 0, does nothing, done at once.
class QVExtraAction : public hx::FiniteTimeAction {
public:
    static QVExtraAction* create();                // autoreleased
    QVExtraAction* clone() const override;         // a new QVExtraAction (autoreleased)
    QVExtraAction* reverse() const override;       // a new QVExtraAction (autoreleased)
    void step(float dt) override;                  // nothing
    void update(float t) override;                 // nothing
    bool isDone() const override { return true; }  // always: it takes no time

protected:
    QVExtraAction() = default;
};

// Actions one after another; the duration is the sum of the children's.
class QVSequence : public hx::Sequence {
public:
    static QVSequence* create(hx::FiniteTimeAction* first, ...) __attribute__((sentinel));  // list closed by nullptr; null when first is null
    static QVSequence* createWithVariableList(hx::FiniteTimeAction* first, va_list args);  // the same with an explicit argument list
    static QVSequence* create(const std::vector<hx::FiniteTimeAction*>& actions);  // null when empty; folded to the left in list order
    static QVSequence* createWithTwoActions(hx::FiniteTimeAction* first, hx::FiniteTimeAction* second);  // the pair (first, second), autoreleased
    QVSequence* clone() const override;    // (clone of first, clone of second)
    QVSequence* reverse() const override;  // (reverse of second, reverse of first)

protected:
    QVSequence() = default;
};

// Actions at the same time; the duration is the longest child's.
class QVSpawn : public hx::Spawn {
public:
    static QVSpawn* create(hx::FiniteTimeAction* first, ...) __attribute__((sentinel));  // list closed by nullptr; null when first is null
    static QVSpawn* createWithVariableList(hx::FiniteTimeAction* first, va_list args);  // the same with an explicit argument list
    static QVSpawn* create(const std::vector<hx::FiniteTimeAction*>& actions);  // null when empty; folded to the left in list order
    static QVSpawn* createWithTwoActions(hx::FiniteTimeAction* first, hx::FiniteTimeAction* second);  // the group (first, second), autoreleased
    QVSpawn* clone() const override;    // (clone of first, clone of second)
    QVSpawn* reverse() const override;  // (reverse of first, reverse of second): same order

protected:
    QVSpawn() = default;
};

// Runs on node, for ever, a delay of `interval` seconds followed by a call of
// fn(interval): the first call comes one interval after the start. The calls
// stop when the node's actions are stopped or the node is removed (cleaned
// up). The action keeps its own copy of fn. Returns the running action (owned
// by the node's action manager), or null for a null node.
hx::Action* qv_scheduleActionRepeat(hx::Node* node, float interval, std::function<void(float)> fn);
