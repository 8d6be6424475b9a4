/*
 * Keeps the registered listeners and hands them custom events, keys and touches: negative
 * priorities first, then scene-graph listeners from the topmost node down, then positive
 * priorities. listeners_ owns the listeners in order of adding, while byNode_ finds those bound to
 * a node through raw pointers, so both have to change together. A beginning touch is offered down
 * that order, and a listener claims it by returning true from onTouchBegan. Its later moves and
 * its end or cancellation go to claimers only, until finishTouch drops the claims.
 */
#include "engine/event_dispatcher.h"

#include <algorithm>  // Required for: std::find, std::stable_sort

#include "engine/director.h"  // Required for: the running scene and the pixel -> design mapping
#include "engine/node.h"
#include "engine/scene.h"
#include "engine_log.h"

// Re-entrancy. Callbacks may add and remove listeners, destroy nodes (whose
// destructors remove their listeners) or send further events. Two rules keep
// that safe:
//   - every dispatch works on a snapshot of the listeners it will ask, each
//     held by a RefPtr, and checks isRegistered() before each call, so a
//     removed listener is never called again and never freed under its own
//     running callback;
//   - removal first brings the containers to a consistent state and only then
//     drops the last references (a listener's callback may own the last
//     reference of a node whose destructor calls back in here).

namespace hx {

namespace {

// Tested anew before each call, because an earlier callback in the same dispatch may have disabled
// or paused this listener or taken its node out of the scene. Without a node, the last condition
// does not apply.
bool isLive(const EventListener& l) {
    return l.isRegistered() && l.isEnabled() && !l.isPaused() && (!l.getSceneGraphNode() || l.getSceneGraphNode()->isRunning());
}

Vec2 toDesign(Vec2 pixel) { return Director::instance().getView().pixelToDesign(pixel); }

}  // namespace

// [SECTION] Listeners

bool EventListenerTouchOneByOne::hasClaimed(const Touch* t) const {
    // Compares addresses, which works because touches_ keeps one Touch object per finger from its
    // beginning to its end.
    return std::find(claimed_.begin(), claimed_.end(), t) != claimed_.end();
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    return autoreleased(l, true);
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    return autoreleased(l, true);
}

EventListenerCustom* EventListenerCustom::create(const std::string& name, std::function<void(EventCustom*)> fn) {
    auto* l = new EventListenerCustom(name);
    l->onEvent = std::move(fn);
    return autoreleased(l, true);
}

// [SECTION] Registration

EventDispatcher& EventDispatcher::instance() {
    static EventDispatcher* d = new EventDispatcher();  // outlives every node destroyed at exit
    return *d;
}

bool EventDispatcher::admit(EventListener* l) const {
    if (!l) {
        engineLog("event listener is null; not added");
        return false;
    }
    // A second registration would put the listener into listeners_ twice and overwrite node_, so a
    // later detach could no longer find its old entry in byNode_.
    if (l->registered_) {
        engineLog("event listener is already registered; not added again");
        return false;
    }
    return true;
}

void EventDispatcher::registerListener(EventListener* l, Node* node, int priority) {
    l->node_ = node;
    l->priority_ = priority;
    // A listener added before its node is running starts paused and hears nothing until the flag
    // is cleared, as resumeEventListenersForTarget does.
    l->paused_ = node && !node->isRunning();
    l->registered_ = true;
    l->order_ = ++nextOrder_;
    listeners_.emplace_back(l);
    if (node) byNode_[node].push_back(l);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    if (!admit(l)) return;
    if (!node) {
        engineLog("scene-graph event listener without a node; not added");
        return;
    }
    registerListener(l, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* l, int priority) {
    if (!admit(l)) return;
    // Zero is changed rather than refused, so such a listener is still added and is asked after
    // the scene-graph ones.
    if (priority == 0) {
        engineLog("fixed priority 0 is kept for scene-graph listeners; using 1");
        priority = 1;
    }
    registerListener(l, nullptr, priority);
}

// Bound to no node, so removeEventListenersForTarget never reaches it; the returned pointer or the
// event name serves to remove it.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> fn) {
    EventListenerCustom* l = EventListenerCustom::create(name, std::move(fn));
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

// Takes a listener out of both containers and hands its owning reference to the caller. Claims are
// cleared as well, so a listener that is added again later starts without old touches.
RefPtr<EventListener> EventDispatcher::detach(EventListener* l) {
    l->registered_ = false;
    if (l->node_) {
        const auto entry = byNode_.find(l->node_);
        if (entry != byNode_.end()) {
            auto& list = entry->second;
            list.erase(std::remove(list.begin(), list.end(), l), list.end());
            // Empty lists are not kept: collectInDrawOrder takes a key in byNode_ to mean that the
            // node has listeners.
            if (list.empty()) byNode_.erase(entry);
        }
        l->node_ = nullptr;
    }
    if (l->type_ == EventListener::Type::TouchOneByOne) static_cast<EventListenerTouchOneByOne*>(l)->claimed_.clear();
    RefPtr<EventListener> keep;
    const auto it = std::find_if(listeners_.begin(), listeners_.end(), [l](const auto& p) { return p.get() == l; });
    if (it != listeners_.end()) {
        // Moved out first, so erase destroys an empty pointer and no listener's destructor can run
        // while listeners_ is being shifted.
        keep = std::move(*it);
        listeners_.erase(it);
    }
    return keep;  // the caller drops it once every container is consistent
}

void EventDispatcher::removeEventListener(EventListener* l) {
    if (!l || !l->registered_) return;
    RefPtr<EventListener> keep = detach(l);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    const auto entry = byNode_.find(node);
    if (entry == byNode_.end()) return;
    // A copy, because detach edits the original list and erases the map entry along with its last
    // listener.
    const std::vector<EventListener*> list = entry->second;
    std::vector<RefPtr<EventListener>> dropped;
    for (EventListener* l : list) dropped.push_back(detach(l));
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    // Collected first and detached afterwards, since detach erases from listeners_ and would upset
    // the loop over it.
    std::vector<EventListener*> matching;
    for (const auto& l : listeners_)
        if (l->type_ == EventListener::Type::Custom && static_cast<EventListenerCustom*>(l.get())->getEventName() == name)
            matching.push_back(l.get());
    std::vector<RefPtr<EventListener>> dropped;
    for (EventListener* l : matching) dropped.push_back(detach(l));
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> dropped;
    // Emptying listeners_ in one step means that destructors run at the end of this method find
    // nothing left to remove.
    dropped.swap(listeners_);
    byNode_.clear();
    for (const auto& l : dropped) {
        l->registered_ = false;
        l->node_ = nullptr;
        if (l->type_ == EventListener::Type::TouchOneByOne)
            static_cast<EventListenerTouchOneByOne*>(l.get())->claimed_.clear();
    }
}

void EventDispatcher::reset() {
    // The touches are held until the method returns, so they outlive the raw pointers to them in
    // claimed_, which removeAllEventListeners clears.
    std::map<int, RefPtr<Touch>> touches;
    touches.swap(touches_);
    multiTouch_ = false;
    removeAllEventListeners();
}

// Reaches only the listeners bound to this very node: those of its children and those with a fixed
// priority go on.
void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    const auto entry = byNode_.find(node);
    if (entry == byNode_.end()) return;
    for (EventListener* l : entry->second) l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    const auto entry = byNode_.find(node);
    if (entry == byNode_.end()) return;
    for (EventListener* l : entry->second) l->paused_ = false;
}

std::vector<EventListener*> EventDispatcher::getEventListenersForTarget(Node* node) const {
    const auto entry = byNode_.find(node);
    return entry == byNode_.end() ? std::vector<EventListener*>{} : entry->second;
}

// [SECTION] Order

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(EventListener::Type type) {
    // Builds the snapshot for one dispatch. Listeners added as 5, -1, one on a node, then -3 come
    // out as -3, -1, the node's, 5.
    std::vector<EventListener*> before, after;
    bool sceneGraph = false;
    for (const auto& l : listeners_) {
        if (l->type_ != type) continue;
        if (l->node_) sceneGraph = true;
        else (l->priority_ < 0 ? before : after).push_back(l.get());
    }
    // listeners_ is in order of adding, so a stable sort keeps that order for equal priorities
    const auto lower = [](const EventListener* a, const EventListener* b) { return a->priority_ < b->priority_; };
    std::stable_sort(before.begin(), before.end(), lower);
    std::stable_sort(after.begin(), after.end(), lower);
    std::vector<RefPtr<EventListener>> out(before.begin(), before.end());
    // The walk through the whole scene is spared when no listener of this type is bound to a node.
    if (sceneGraph) appendSceneGraphListeners(type, out);
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

// Only nodes reached from the running scene count; a listener on a node elsewhere is not asked at
// all. Several listeners on one node keep their order of adding.
void EventDispatcher::appendSceneGraphListeners(EventListener::Type type, std::vector<RefPtr<EventListener>>& out) {
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) return;
    std::vector<Node*> drawn;
    collectInDrawOrder(scene, drawn);
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)  // drawn last = on top = asked first
        for (EventListener* l : byNode_.at(*it))
            if (l->type_ == type) out.emplace_back(l);
}

// The order of Node::visit: children with z < 0, the node, the other children.
void EventDispatcher::collectInDrawOrder(Node* n, std::vector<Node*>& out) const {
    // Sorting comes first because the loops below rely on ascending z. Children at -1, 0 and 2
    // give: child -1, the node, child 0, child 2; the caller reads this backwards, so child 2 is
    // asked first.
    n->sortAllChildren();
    const std::vector<Node*>& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectInDrawOrder(kids[i], out);
    if (byNode_.count(n)) out.push_back(n);
    for (; i < kids.size(); ++i) collectInDrawOrder(kids[i], out);
}

// [SECTION] Custom events and keys

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    // One event object serves all the listeners, so a stop set by one holds back the rest. The
    // snapshot covers custom listeners of every name, hence the name test inside the loop.
    EventCustom ev(name, userData);
    for (const auto& l : orderedListeners(EventListener::Type::Custom)) {
        auto* cl = static_cast<EventListenerCustom*>(l.get());
        if (cl->getEventName() != name || !isLive(*cl) || !cl->onEvent) continue;
        ev.target_ = cl->node_;
        const auto fn = cl->onEvent;  // a copy: the callback may replace itself
        fn(&ev);
        if (ev.isStopped()) break;
    }
}

// Input draws the next frame, whatever it changes (see director.h).
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    Director::instance().setNeedsDrawNow();
    EventKeyboard ev(key, pressed);
    // Keys have no claims: a release is offered to every live keyboard listener in turn, even to
    // one that never saw the press.
    for (const auto& l : orderedListeners(EventListener::Type::Keyboard)) {
        auto* kl = static_cast<EventListenerKeyboard*>(l.get());
        const auto fn = pressed ? kl->onKeyPressed : kl->onKeyReleased;
        if (!isLive(*kl) || !fn) continue;
        ev.target_ = kl->node_;
        fn(key, &ev);
        if (ev.isStopped()) break;
    }
}

void EventDispatcher::keyPressed(KeyCode key) { dispatchKey(key, true); }
void EventDispatcher::keyReleased(KeyCode key) { dispatchKey(key, false); }

// [SECTION] Touches

void EventDispatcher::touchBegan(int id, Vec2 pixel) {
    Director::instance().setNeedsDrawNow();
    // Claimers of the old touch get their cancellation and lose the claim before the id is used
    // again.
    if (touches_.count(id)) touchCancelled(id, pixel);  // the host lost the end of that finger
    // In single-touch mode a second finger never enters touches_, so its moves and its end are
    // ignored as well.
    if (!multiTouch_ && !touches_.empty()) return;
    const RefPtr<Touch> t = Touch::create(id, toDesign(pixel), pixel);
    touches_[id] = t;
    EventTouch ev(EventTouch::Code::Began, t.get());
    for (const auto& l : orderedListeners(EventListener::Type::TouchOneByOne)) {
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!isLive(*tl) || !tl->onTouchBegan) continue;
        ev.target_ = tl->node_;
        const auto fn = tl->onTouchBegan;
        const bool claimed = fn(t.get(), &ev);
        // The callback may have removed its own listener. detach has then already cleared
        // claimed_, and adding the touch now would leave a pointer that finishTouch no longer
        // clears.
        if (claimed && tl->registered_ && !tl->hasClaimed(t.get())) tl->claimed_.push_back(t.get());
        // Stopping here also keeps the later listeners from claiming, so they hear nothing more of
        // this finger.
        if ((claimed && tl->swallow_) || ev.isStopped()) break;
    }
}

// The order is worked out afresh for each event, so changes of z or parent between two moves
// count. A claimer that is paused misses the event but keeps its claim.
void EventDispatcher::dispatchToClaimers(EventTouch::Code code, Touch* t) {
    EventTouch ev(code, t);
    for (const auto& l : orderedListeners(EventListener::Type::TouchOneByOne)) {
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!isLive(*tl) || !tl->hasClaimed(t)) continue;
        const auto fn = code == EventTouch::Code::Moved   ? tl->onTouchMoved
                        : code == EventTouch::Code::Ended ? tl->onTouchEnded
                                                          : tl->onTouchCancelled;
        if (!fn) continue;
        ev.target_ = tl->node_;
        fn(t, &ev);
        if (ev.isStopped()) break;
    }
}

void EventDispatcher::touchMoved(int id, Vec2 pixel) {
    const auto it = touches_.find(id);
    if (it == touches_.end()) return;
    const RefPtr<Touch> t = it->second;
    t->setLocation(toDesign(pixel), pixel);
    Director::instance().setNeedsDrawNow();
    dispatchToClaimers(EventTouch::Code::Moved, t.get());
}

void EventDispatcher::finishTouch(int id, Vec2 pixel, EventTouch::Code code) {
    const auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // This reference keeps the touch alive even if a callback resets the dispatcher and empties
    // touches_.
    const RefPtr<Touch> t = it->second;
    t->setLocation(toDesign(pixel), pixel);
    Director::instance().setNeedsDrawNow();
    dispatchToClaimers(code, t.get());
    // Goes through all the touch listeners, including paused ones that were not asked. A claim
    // left behind would point to a freed touch, and a new one at the same address would seem
    // claimed already.
    for (const auto& l : listeners_) {
        if (l->type_ != EventListener::Type::TouchOneByOne) continue;
        auto& claimed = static_cast<EventListenerTouchOneByOne*>(l.get())->claimed_;
        claimed.erase(std::remove(claimed.begin(), claimed.end(), t.get()), claimed.end());
    }
    const auto again = touches_.find(id);  // a callback may have reset the dispatcher
    // The object is compared as well as the id, because a callback may have begun a new touch
    // under the same id, and that one must stay.
    if (again != touches_.end() && again->second == t) touches_.erase(again);
}

void EventDispatcher::touchEnded(int id, Vec2 pixel) { finishTouch(id, pixel, EventTouch::Code::Ended); }
void EventDispatcher::touchCancelled(int id, Vec2 pixel) { finishTouch(id, pixel, EventTouch::Code::Cancelled); }

void EventDispatcher::cancelAllTouches() {
    // Ids and last positions are copied first, since each touchCancelled erases from touches_. A
    // touch that a callback has removed meanwhile is passed over by finishTouch.
    std::vector<std::pair<int, Vec2>> down;
    for (const auto& [id, t] : touches_) down.emplace_back(id, t->getLocationInView());
    for (const auto& [id, px] : down) touchCancelled(id, px);
}

}  // namespace hx
