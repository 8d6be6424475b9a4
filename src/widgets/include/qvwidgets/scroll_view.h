// qvwidgets/scroll_view.h - QVScrollView: a clipping window onto a larger
// container that one finger drags, that glides on after the release and that
// springs back when the content was pulled past its edges.
//
// The container (a QVLayer) holds the content; its position is the content
// offset, between the maximum (0, 0) and the minimum (view - container size
// x scale). Content added to the scroll view goes into the container. The
// view is an engine layer placed, when made, so that it is centred on the
// visible screen; its content size is the view size. Units: points; offsets
// in the scroll view's node space, the view rectangle in world points.
//
//   QVScrollView* map = QVScrollView::create({1280, 720});
//   map->setInnerContentSize({1280, 4000});     // shows the top of the content
//   map->setBounceable(false);
//   map->addChild(mapPicture);                  // goes into the container
//   layer->addChild(map);
//
// Lifetime: autoreleased; the container is the view's child. The glide is a
// per-frame callback of the view node ("deaccelerateScrolling").
// Dependencies: engine (scene, event_dispatcher, actions, view),
// qvframework (geometry), qv_layer.h, layer_helpers.h (QVScissorBox: the
// clip), qv_menu.h (QVScrollParent: buttons in the content hand their touch
// over after 60 points). Main thread only.
//
// [SECTION] index: Input, Scroll view
//
// [SECTION] Input
// T = 7/160 inch turned into points through the view's scale and DPI (4.2
// points at scale 1 and 96 DPI); q = the touch point, c = the container
// position. The replay (ScrollViewTest.FrameTable): a 400x400 view at world
// (100, 100) over 800x800 content, direction BOTH, bounce on, so c stays in
// x -400..0, y -400..0 and starts at (0, -400); one event per 1/60 s frame.
//
//   frame event          rule                                 c after the frame
//   -     began          refused when the view or a parent    -
//                        is hidden, 3 touches are tracked,
//                        the drag has moved, or the point is
//                        outside the view rectangle
//   1     began 300,300  tracked; q := finger; dragging;      (0, -400)
//                        actions on the view node stop
//   2     moved 297,300  |3| < T before the first move:       (0, -400)
//                        ignored, q unchanged
//   3     moved 290,300  first move beyond T: baseline only   (0, -400)
//                        (q := finger, moved set)
//   4     moved 270,300  c inside: c += move, distance := move (-20, -400)
//   5     moved 310,300  c was inside: the full move          (20, -400)
//   6     moved 330,300  c past an edge: 0.35 x move (x axis)  (27, -400)
//   7     ended          moved, only touch: glide scheduled;   (34, -400)
//                        dragging and moved cleared; the
//                        frame glides: c += 7, distance 6.65
//   8..15 (frames)       glide: c += distance, distance x 0.95 (40.65) .. (78.77, -400)
//   16    (frame)        c.x 83.18 past the max inset (80):    (83.18, -400)
//                        the glide ends, spring-back starts
//   17..25 (frames)      0.15 s move back to the edge          .. (0, -400)
//
// The glide also ends when both speed components are <= 1 point per frame,
// and a new finger ends it on the next frame; without bounce it is held at
// the edges and ends in a corner of the range (both axes at a bound).
// Without bounce every offset is clamped into [min, max]; a second finger
// (multi-touch engines only) stops dragging and pinches the zoom scale,
// which the limits (1, 1) keep at 1.
#pragma once

#include <string>  // Required for: assignFileLine's file
#include <vector>  // Required for: the tracked touches

#include "engine/actions.h"           // Required for: hx::ActionTweenDelegate (the zoom tween)
#include "engine/event_dispatcher.h"  // Required for: the one-by-one listener, Touch, Event
#include "engine/scene.h"             // Required for: hx::Layer (the base)
#include "qvwidgets/qv_menu.h"        // Required for: QVScrollParent (buttons in the content)
#include "qvwidgets/touchable.h"      // Required for: QVDebugHintSlot

// [SECTION] Scroll view
class QVScrollView : public hx::Layer, public hx::ActionTweenDelegate, public QVScrollParent {
public:
    enum Direction { HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    static constexpr const char* kGlideKey = "deaccelerateScrolling";  // the per-frame glide callback
    static constexpr float kMoveInch = 7.0f / 160;                     // inches the first move must cover
    static constexpr float kResistance = 0.35f;                        // share of the finger's move past an edge
    static constexpr float kDeceleration = 0.95f;                      // glide speed kept per frame
    static constexpr float kStopSpeed = 1;                             // points per frame at which the glide stops
    static constexpr float kInsetShare = 0.2f;                         // share of the view a glide may run past an edge
    static constexpr float kBounceSeconds = 0.15f;                     // animated offsets and the spring-back

    // Creating (autoreleased)
    static QVScrollView* create();                        // view 200x200; never null in practice
    static QVScrollView* create(hx::Size viewSize);       // view of that size, points; null when init fails
    bool init() override;                                 // initWithContentSize(200x200)
    virtual bool initWithContentSize(hx::Size viewSize);  // container, centring, touch on; false when the layer fails

    // Own operations, in their slot order
    virtual void setInnerContentOffset(hx::Vec2 offset, bool animated, bool notify);  // container position; clamped without bounce; animated: 0.15 s move; notify has no effect
    virtual void setInnerContentSize(hx::Size size);            // container size, then the top of the content shows
    virtual void setDirection(Direction d) { direction_ = d; }  // axes the finger may drag
    virtual void assignStackLevel(int level);                   // "QVScrollView"; level < 0 removes the hint
    virtual void assignFileLine(const std::string& file, int line);  // attaches a hint when file is set and line != 0

    // Sizes and offsets (points)
    void setContentSize(hx::Size viewSize) override;                  // the view size (what getContentSize reports)
    hx::Size getInnerContentSize() const;                             // the container's size; 0x0 without one
    hx::Vec2 getInnerContentOffset() const;                           // the container's position
    void setContentOffsetInDuration(hx::Vec2 offset, float seconds);  // a move of the container, then the view's actions stop
    hx::Vec2 maxContainerOffset() const { return {0, 0}; }            // always the origin
    hx::Vec2 minContainerOffset() const;                              // view - container size x scale, per axis
    hx::Vec2 getMaxInset() const;                                     // max offset + 0.2 x view size
    hx::Vec2 getMinInset() const;                                     // min offset - 0.2 x view size
    hx::Rect getViewRect() const;                                     // the view in world points (flips made positive)
    bool isNodeVisible(hx::Node* node) const;  // node's box (container space) meets the shown part
    void relocateContainer(bool animated);     // back inside [min, max] on the allowed axes
    void stopScroll();                         // ends the glide
    hx::Size getScrollViewSizeQV() const override { return contentSize_; }  // for buttons in the content

    // Behaviour switches
    Direction getDirection() const { return direction_; }
    void setBounceable(bool on) { bounceable_ = on; }  // default true
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool on) {
        clipping_ = on;
        markChanged();
    }  // default true
    bool isClippingToBounds() const { return clipping_; }
    void setTouchEnabled(bool on);  // replaces the listener; off also forgets every touch
    bool isTouchEnabled() const { return listener_ != nullptr; }
    bool isDragging() const { return dragging_; }      // one finger down that may drag
    bool isTouchMoved() const { return touchMoved_; }  // the drag passed the start threshold
    hx::Vec2 getScrollDistance() const {
        return scrollDistance_;
    }  // last per-move displacement = glide speed per frame
    bool isGliding() const { return isScheduled(kGlideKey); }
    size_t getTrackedTouchCount() const { return touches_.size(); }

    // Container
    hx::Node* getContainer() const { return container_; }
    void setContainer(hx::Node* node);        // null ignored; the old container is removed
    void addChild(hx::Node* child) override;  // into the container (the container itself: into the view)
    void addChild(hx::Node* child, int z) override;
    void addChild(hx::Node* child, int z, int tag) override;
    void addChild(hx::Node* child, int z, const std::string& name) override;
    using hx::Node::pause;
    using hx::Node::resume;
    void pause(hx::Ref* sender);   // the container and each of its children pause
    void resume(hx::Ref* sender);  // ... resume

    // Zoom (limits 1 and 1: the scale stays 1)
    float getZoomScale() const;                               // the container's scale
    void setZoomScale(float scale);                           // clamped; the zoom centre keeps its world position
    void setZoomScale(float scale, bool animated);            // animated: over 0.15 s
    void setZoomScaleInDuration(float scale, float seconds);  // tween "zoomScale"; <= 0 s: at once
    void updateTweenAction(float value, const std::string& key) override;  // "zoomScale": setZoomScale
    void setMinScale(float s) { minScale_ = s; }
    void setMaxScale(float s) { maxScale_ = s; }

    // Touch handlers (the listener calls these, so subclasses' overrides run)
    virtual bool onTouchBegan(hx::Touch* touch, hx::Event* event);
    virtual void onTouchMoved(hx::Touch* touch, hx::Event* event);
    virtual void onTouchEnded(hx::Touch* touch, hx::Event* event);
    virtual void onTouchCancelled(hx::Touch* touch, hx::Event* event);  // the same as ended

    void visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) override;  // clipped to the view rectangle

protected:
    QVScrollView() = default;
    ~QVScrollView() override = default;
    QVDebugHintSlot& debugHint() { return hint_; }
    bool isShownOnStage() const;  // the view and all its parents are visible
    bool isTracked(const hx::Touch* t) const;
    void deaccelerateScrolling(float dt);  // one glide frame

private:
    void plainVisit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty);
    void dragOne();  // a move of the one tracked finger
    float moveToInches(float distance) const;
    hx::Vec2 clampToBounds(hx::Vec2 offset) const;  // into [min, max] per axis
    void placeContainer(hx::Vec2 offset);           // the container's position, clamped without bounce
    hx::Vec2 pinchCentreWorld() const;

    hx::Node* container_ = nullptr;  // a child of the view
    Direction direction_ = BOTH;
    bool bounceable_ = true;
    bool clipping_ = true;
    bool dragging_ = false;
    bool touchMoved_ = false;
    hx::Vec2 touchPoint_;  // node space
    hx::Vec2 scrollDistance_;
    std::vector<hx::RefPtr<hx::Touch>> touches_;
    float touchLength_ = 0;
    float minScale_ = 1, maxScale_ = 1;
    hx::RefPtr<hx::EventListenerTouchOneByOne> listener_;
    QVDebugHintSlot hint_;
};
