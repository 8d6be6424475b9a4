// engine/touch.h - one finger (or the mouse button) on the screen.
//
// A Touch is made by the event dispatcher when a finger goes down and lives
// until it is lifted or cancelled. It keeps three points: where the gesture
// started, where the finger was at the event before, and where it is now,
// each in two spaces:
//   location        design-canvas points, origin bottom left, y up (what
//                   nodes compare against: node->convertToNodeSpace(loc))
//   location in view frame pixels, origin top left, y down (as the host
//                   reported them)
// Every setLocation() shifts the current point into the previous one; the
// start point never changes.
//
//   bool began(hx::Touch* t, hx::Event*) {
//       return box.contains(node->convertToNodeSpace(t->getLocation()));
//   }
//
// Lifetime: the dispatcher holds each touch while its finger is down; keep a
// reference (retain or RefPtr) to use it after the gesture ended.
// Dependencies: ref, types (director for the one-argument setLocation).
// Main thread only.
#pragma once

#include "engine/ref.h"
#include "engine/types.h"

namespace hx {

class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 location, Vec2 locationInView);  // autoreleased; start = previous = current

    int getId() const { return id_; }                   // the host's finger id
    Vec2 getLocation() const { return cur_; }           // design points, now
    Vec2 getPreviousLocation() const { return prev_; }  // design points, at the event before (= now at began)
    Vec2 getStartLocation() const { return start_; }    // design points, where the finger went down
    Vec2 getDelta() const { return cur_ - prev_; }      // design points moved since the event before
    Vec2 getLocationInView() const { return curPx_; }   // frame pixels, top-left origin
    Vec2 getPreviousLocationInView() const { return prevPx_; }
    Vec2 getStartLocationInView() const { return startPx_; }

    void setLocation(Vec2 location, Vec2 locationInView);  // previous <- current <- the new point; start unchanged
    void setLocation(Vec2 location);                       // the same, pixels from the director's view mapping

private:
    Touch(int id, Vec2 location, Vec2 locationInView);

    int id_;
    Vec2 start_, prev_, cur_;
    Vec2 startPx_, prevPx_, curPx_;
};

}  // namespace hx
