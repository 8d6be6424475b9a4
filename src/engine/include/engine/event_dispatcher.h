// engine/event_dispatcher.h - touches, keys and named events, routed to listeners.
//
// The host (window or headless harness) feeds input between frames:
// touchBegan/Moved/Ended/Cancelled take frame pixels (top-left origin), which
// become design points through the director's view; keyPressed/keyReleased.
// Code anywhere sends named events with dispatchCustomEvent(). The order in
// which listeners are asked and the touch rules are above the Dispatcher.
//
//   auto* l = hx::EventListenerTouchOneByOne::create();
//   l->setSwallowTouches(true);
//   l->onTouchBegan = [node](hx::Touch* t, hx::Event*) { return hit(node, t); };
//   hx::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, node);
//
// Lifetime: the dispatcher retains its listeners. A node's listeners pause
// when it leaves the stage, resume when it enters and are removed when it is
// destroyed. A callback must not hold a strong reference (RefPtr) to its own
// node, or neither is ever freed. Dependencies: ref, types, touch, node,
// director (running scene, view). Main thread only.
//
// [SECTION] index: Events, Listeners, Dispatcher
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ref.h"
#include "engine/touch.h"
#include "engine/types.h"

namespace hx {

class Node;

// Custom events the host sends when the application goes to the background
// and comes back (after the application's own handlers ran).
inline constexpr const char* kEventComeToBackground = "event_come_to_background";
inline constexpr const char* kEventComeToForeground = "event_come_to_foreground";

// Keys the host maps; Escape and the Android back button both arrive as Back.
// Tab moves a menu's focus on; Swap is the play field's swap of the loaded and
// the next ball (a keyboard's S or X, a gamepad's button).
enum class KeyCode { Unknown, Back, Menu, Enter, Space, Left, Right, Up, Down, Tab, Swap };

// [SECTION] Events

class Event {
public:
    enum class Type { Touch, Keyboard, Custom };
    virtual ~Event() = default;
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }  // no later listener gets this event
    bool isStopped() const { return stopped_; }
    Node* getCurrentTarget() const { return target_; }  // node of the listener being called; null for fixed priority

protected:
    explicit Event(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool stopped_ = false;
    Node* target_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class Code { Began, Moved, Ended, Cancelled };
    EventTouch(Code code, Touch* touch) : Event(Type::Touch), code_(code), touch_(touch) {}
    Code getCode() const { return code_; }
    Touch* getTouch() const { return touch_; }  // the one touch of a one-by-one event

private:
    Code code_;
    Touch* touch_;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }  // false: released

private:
    KeyCode key_;
    bool pressed_;
};

class EventCustom : public Event {
public:
    EventCustom(std::string name, void* userData) : Event(Type::Custom), name_(std::move(name)), data_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return data_; }  // whatever the sender passed; not owned

private:
    std::string name_;
    void* data_;
};

// [SECTION] Listeners

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Custom };
    Type getType() const { return type_; }
    void setEnabled(bool on) { enabled_ = on; }  // a disabled listener gets nothing; default true
    bool isEnabled() const { return enabled_; }
    bool isPaused() const { return paused_; }          // its node is off the stage
    bool isRegistered() const { return registered_; }  // added and not removed since
    bool isSceneGraphPriority() const { return registered_ && node_ != nullptr; }
    Node* getSceneGraphNode() const { return node_; }   // the node it follows; null for fixed priority or once removed
    int getFixedPriority() const { return priority_; }  // 0 for scene-graph priority

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true, paused_ = false, registered_ = false;
    Node* node_ = nullptr;  // not retained: the node removes its listeners when destroyed
    int priority_ = 0;
    unsigned order_ = 0;  // order of adding
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();  // autoreleased; no callbacks, not swallowing

    std::function<bool(Touch*, Event*)> onTouchBegan;  // true claims the touch; unset claims nothing
    std::function<void(Touch*, Event*)> onTouchMoved;  // only for claimed touches
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool on) { swallow_ = on; }  // true: a claimed touch reaches no later listener
    bool isSwallowTouches() const { return swallow_; }
    std::vector<Touch*>& getClaimedTouches() {
        return claimed_;
    }  // touches claimed and still down; editable to hand a touch over
    bool hasClaimed(const Touch* t) const;

protected:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<Touch*> claimed_;  // not retained: the dispatcher holds each touch while it is down
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();  // autoreleased; no callbacks
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

protected:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& name, std::function<void(EventCustom*)> fn);  // autoreleased
    const std::string& getEventName() const { return name_; }
    std::function<void(EventCustom*)> onEvent;

protected:
    explicit EventListenerCustom(std::string name) : EventListener(Type::Custom), name_(std::move(name)) {}

private:
    std::string name_;
};

// [SECTION] Dispatcher
//
// Listeners are asked in one order:
//   1. fixed priority < 0, lower first (equal: order of adding)
//   2. scene-graph priority: the node drawn last (on top) first; the drawing
//      order is that of Node::visit over the running scene (children with
//      z < 0, the node, the other children), invisible subtrees included;
//      several listeners of one node in order of adding
//   3. fixed priority > 0, lower first (0 is kept for scene-graph listeners)
// "Live" listeners only: registered, enabled, not paused (node running).
//
// One-by-one touches (one finger at a time unless setMultipleTouchEnabled:
// while one is down, other ids are ignored), per event:
//   began      each live listener in order until one returns true and
//              swallows; each that returns true claims the touch
//   moved      only the listeners that claimed the touch, in order
//   ended      the same; then the touch is forgotten
//   cancelled  the same as ended, with onTouchCancelled
// A began for an id that is still down first cancels the old touch.
// A listener removed during a dispatch is not called again; one added
// during a dispatch gets the next event. Event::stopPropagation() ends any
// dispatch (touch, key or custom).

class EventDispatcher {
public:
    static EventDispatcher& instance();  // never destroyed (nodes may die during exit)
    void reset();                        // drops every listener and touch; multi-touch off (tests, harness)

    // Listeners. Each listener is registered at most once; a second add is refused with a message.
    void addEventListenerWithSceneGraphPriority(EventListener* l, Node* node);  // retained; paused unless node is running
    void addEventListenerWithFixedPriority(EventListener* l, int priority);  // retained; 0 is taken as 1 (with a message)
    EventListenerCustom* addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> fn);  // fixed priority 1; returns the listener
    void removeEventListener(EventListener* l);      // no-op for a listener not registered
    void removeEventListenersForTarget(Node* node);  // every scene-graph listener of node (not of its children)
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node);   // node's own listeners only; Node::onExit calls it
    void resumeEventListenersForTarget(Node* node);  // Node::onEnter calls it
    std::vector<EventListener*> getEventListenersForTarget(Node* node) const;  // in order of adding; empty if none
    size_t getListenerCount() const { return listeners_.size(); }

    // Events.
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);  // every live listener of name, in order

    // Input from the host, between frames. Pixels of the frame, top-left origin.
    void touchBegan(int id, Vec2 pixel);
    void touchMoved(int id, Vec2 pixel);  // ignored for an id that is not down
    void touchEnded(int id, Vec2 pixel);
    void touchCancelled(int id, Vec2 pixel);
    void cancelAllTouches();       // every finger down is cancelled at its last point (focus lost)
    void keyPressed(KeyCode key);  // every live keyboard listener in order
    void keyReleased(KeyCode key);
    void setMultipleTouchEnabled(bool on) { multiTouch_ = on; }  // default false: one finger at a time
    bool isMultipleTouchEnabled() const { return multiTouch_; }
    size_t getActiveTouchCount() const { return touches_.size(); }  // fingers down (claimed or not)

private:
    EventDispatcher() = default;
    bool admit(EventListener* l) const;
    void registerListener(EventListener* l, Node* node, int priority);
    RefPtr<EventListener> detach(EventListener* l);
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Type type);
    void appendSceneGraphListeners(EventListener::Type type, std::vector<RefPtr<EventListener>>& out);
    void collectInDrawOrder(Node* n, std::vector<Node*>& out) const;
    void dispatchToClaimers(EventTouch::Code code, Touch* t);
    void finishTouch(int id, Vec2 pixel, EventTouch::Code code);
    void dispatchKey(KeyCode key, bool pressed);

    std::vector<RefPtr<EventListener>> listeners_;                   // in order of adding
    std::unordered_map<Node*, std::vector<EventListener*>> byNode_;  // scene-graph listeners, in order of adding
    std::map<int, RefPtr<Touch>> touches_;                           // fingers down, by id
    unsigned nextOrder_ = 0;
    bool multiTouch_ = false;
};

}  // namespace hx
