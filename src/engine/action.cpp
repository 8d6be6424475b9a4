/*
 * Keeps a list of entries, each pairing an action with its target, and steps them once per
 * update(). An entry holds a reference to both from the moment it is added until sweep() drops it.
 * Removing an entry stops its action and marks it dead; the sweep follows at once, or at the end
 * of update() when one is running, so that indexes hold while a step calls back into the manager.
 * Lookups and counts ignore dead entries.
 */
#include "engine/action.h"

#include <algorithm>

#include "engine/node.h"

namespace hx {

void Action::startWithTarget(Node* target) { originalTarget_ = target_ = target; }

void Action::stop() { target_ = nullptr; }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    target->retain();
    entries_.push_back({action, target, paused});
    action->startWithTarget(target);
}

void ActionManager::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    if (!updating_) sweep();
}

void ActionManager::sweep() {
    // Releasing may destroy targets whose destructors stop more actions.
    std::vector<Entry> dead;
    // The stable partition keeps the live entries in the order they were added, which is the order
    // they step in. The dead ones leave entries_ before the first release, so a nested removal
    // sees a consistent list.
    auto it = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; });
    dead.assign(it, entries_.end());
    entries_.erase(it, entries_.end());
    for (Entry& e : dead) {
        e.action->release();
        e.target->release();
    }
}

void ActionManager::removeAction(Action* action) {
    for (Entry& e : entries_)
        if (e.action == action && !e.dead) {
            e.action->stop();
            // Outside update() this sweeps and shifts the list, so e and the loop are unusable
            // afterwards and the method must return.
            kill(e);
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    bool any = false;
    for (Entry& e : entries_)
        if (e.target == target && !e.dead) {
            e.action->stop();
            e.dead = any = true;
        }
    // The sweep waits for the loop to end because it erases from the list being walked.
    if (any && !updating_) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (Entry& e : entries_)
        if (e.target == target && !e.dead && e.action->getTag() == tag) {
            e.action->stop();
            kill(e);
            return;
        }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    bool any = false;
    for (Entry& e : entries_)
        if (e.target == target && !e.dead && e.action->getTag() == tag) {
            e.action->stop();
            e.dead = any = true;
        }
    if (any && !updating_) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_)
        if (e.target == target && !e.dead && e.action->getTag() == tag) return e.action;
    return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.target == target && !e.dead; }));
}

void ActionManager::pauseTarget(Node* target) {
    for (Entry& e : entries_)
        if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (Entry& e : entries_)
        if (e.target == target) e.paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    const size_t n = entries_.size();  // actions added while stepping start next frame
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead || entries_[i].paused) continue;
        Action* a = entries_[i].action;
        a->step(dt);
        // The entry is looked up again by index because step() may add actions and move the
        // storage. An action removed during its own step is already stopped and is not stopped
        // twice.
        if (!entries_[i].dead && a->isDone()) {
            a->stop();
            entries_[i].dead = true;
        }
    }
    updating_ = false;
    sweep();
}

}  // namespace hx
