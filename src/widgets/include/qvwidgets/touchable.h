// qvwidgets/touchable.h - the touch mix-in of the framework's nodes, and the
// debug-hint slot every widget carries.
//
// QVTouchable<T> is a second base next to an engine node class T (QVSprite,
// QVLabel, QVLayer, QVArmature). It holds the owner (the node itself), a
// retained one-by-one touch listener (none until a subclass installs one;
// released with the node) and a touch-began callback bound to the virtual
// onTouchBeganQV, so an override is what the callback runs. Nothing in the
// game registers the mix-in with the dispatcher: buttons and scroll views use
// engine listeners of their own (qv_menu.h, scroll_view.h).
//
// QVDebugHintSlot is the optional debug outline of a widget (the layer
// helpers' QVRectHint is one kind of QVDebugHint). assignStackLevel asks for
// the source position of the code that made the widget; this platform keeps
// none, so no hint is ever attached by it and visit() takes the plain path.
//
//   class MyNode : public hx::Node, public QVTouchable<MyNode> {
//       MyNode() : QVTouchable<MyNode>(this) {}
//       bool onTouchBeganQV(hx::Touch* t, hx::Event* e) override { return true; }
//   };
//
// Dependencies: engine (node, event_dispatcher, renderer). Main thread only.
#pragma once

#include <functional>  // Required for: the touch-began callback
#include <string>      // Required for: class names and source files of hints

#include "engine/event_dispatcher.h"  // Required for: EventListenerTouchOneByOne, Touch, Event
#include "engine/node.h"              // Required for: hx::Node (hint owners, visit)
#include "engine/ref.h"               // Required for: RefPtr

// [SECTION] Touch mix-in ------------------------------------------------------------------

template <class T>
class QVTouchable {
public:
    using BeganCallback = std::function<bool(hx::Touch*, hx::Event*)>;

    virtual ~QVTouchable() = default;                                     // releases the callback and the listener
    virtual bool onTouchBeganQV(hx::Touch* touch, hx::Event* event);      // default: false (takes no touch)
    virtual void onTouchMovedQV(hx::Touch* touch, hx::Event* event);      // default: nothing
    virtual void onTouchCancelledQV(hx::Touch* touch, hx::Event* event);  // default: nothing
    virtual void onTouchEndedQV(hx::Touch* touch, hx::Event* event);      // default: nothing

    T* getTouchOwner() const { return owner_; }                                             // the node itself
    hx::EventListenerTouchOneByOne* getTouchListenerQV() const { return listener_.get(); }  // null unless set
    void setTouchListenerQV(hx::EventListenerTouchOneByOne* l) { listener_ = l; }  // retained; not registered here
    const BeganCallback& getTouchBeganCallbackQV() const { return began_; }        // runs onTouchBeganQV virtually

protected:
    explicit QVTouchable(T* owner);  // owner: the node that inherits the mix-in

private:
    T* owner_;
    hx::RefPtr<hx::EventListenerTouchOneByOne> listener_;
    BeganCallback began_;
};

template <class T>
QVTouchable<T>::QVTouchable(T* owner)
    : owner_(owner), began_([this](hx::Touch* t, hx::Event* e) { return onTouchBeganQV(t, e); }) {}

template <class T>
bool QVTouchable<T>::onTouchBeganQV(hx::Touch* touch, hx::Event* event) {
    (void)touch;
    (void)event;
    return false;
}

template <class T>
void QVTouchable<T>::onTouchMovedQV(hx::Touch* touch, hx::Event* event) {
    (void)touch;
    (void)event;
}

template <class T>
void QVTouchable<T>::onTouchCancelledQV(hx::Touch* touch, hx::Event* event) {
    (void)touch;
    (void)event;
}

template <class T>
void QVTouchable<T>::onTouchEndedQV(hx::Touch* touch, hx::Event* event) {
    (void)touch;
    (void)event;
}

// [SECTION] Debug hint

// A debug outline drawn around a widget; world is the widget's own transform.
class QVDebugHint : public hx::Ref {
public:
    virtual bool isShowing() const = 0;  // false: the widget draws plainly
    virtual void onBeforeVisit(hx::Renderer& r, const hx::AffineTransform& world, bool dirty) = 0;  // before the widget's traversal
    virtual void onAfterVisit(hx::Renderer& r, const hx::AffineTransform& world, bool dirty) = 0;  // after it
};

// A widget's optional retained hint and the hooks that manage it.
class QVDebugHintSlot {
public:
    void assignStackLevel(const char* className, hx::Node* node, int level);  // level < 0 removes the hint; else attaches one for the caller `level` frames up, when its position is known
    void assignFileLine(const char* className, hx::Node* node, const std::string& file, int line);  // attaches one when file is not empty and line is not 0
    void set(QVDebugHint* hint) { hint_ = hint; }     // retained; null removes
    QVDebugHint* get() const { return hint_.get(); }  // null: none
    template <class Visit>
    void visit(const hx::Node& node, hx::Renderer& r, const hx::AffineTransform& parent, bool dirty,
               Visit plain);  // plain(r, parent, dirty) wrapped in the hint's hooks when it shows

private:
    hx::RefPtr<QVDebugHint> hint_;
};

template <class Visit>
void QVDebugHintSlot::visit(const hx::Node& node, hx::Renderer& r, const hx::AffineTransform& parent, bool dirty, Visit plain) {
    if (!hint_ || !hint_->isShowing()) {
        plain(r, parent, dirty);
        return;
    }
    const hx::RefPtr<QVDebugHint> keep = hint_;  // the traversal may replace the hint
    const hx::AffineTransform world = node.nodeToParentTransform().concat(parent);
    keep->onBeforeVisit(r, world, dirty);
    plain(r, parent, dirty);
    keep->onAfterVisit(r, world, dirty);
}
