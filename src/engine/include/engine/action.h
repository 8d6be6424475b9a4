// engine/action.h - the base of every action and the action manager.
//
// An action changes its target over time. The action manager steps every
// running action once per frame with the frame's dt; an action is removed
// (and released) once isDone() is true after a step, or when stopped.
//
//   Action::startWithTarget(node)  once, when run
//   Action::step(dt)               every frame while running
//   Action::stop()                 when it finishes or is stopped
//
// Actions are Refs: `node->runAction(hx::MoveTo::create(0.5f, {100, 0}))`.
// A running action belongs to one target; run a clone() to use it twice.
// The concrete actions live in actions.h.
//
// Dependencies: ref, types. Main thread only.
#pragma once

#include <vector>

#include "engine/ref.h"

namespace hx {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const = 0;                   // a fresh, not-yet-run copy (autoreleased)
    virtual Action* reverse() const { return nullptr; }  // the opposite action, when there is one
    virtual void startWithTarget(Node* target);
    virtual void step(float dt) = 0;
    virtual void stop();
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* t) { target_ = t; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// Steps the actions of every target. Owned by the director and scheduled on
// its scheduler with the system priority (before every other callback).
class ActionManager : public Ref {
public:
    void addAction(Action* action, Node* target, bool paused);  // retains both; starts the action
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);  // the first with that tag
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    int numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);

private:
    struct Entry {
        Action* action;
        Node* target;
        bool paused;
        bool dead = false;
    };
    std::vector<Entry> entries_;
    bool updating_ = false;
    void kill(Entry& e);
    void sweep();
};

}  // namespace hx
