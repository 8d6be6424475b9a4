/*
 * Tracks one touch through its start, previous and current positions, each held in design units
 * and in pixels.
 */
#include "engine/touch.h"

#include "engine/director.h"  // Required for: the view mapping of setLocation(design point)

namespace hx {

Touch::Touch(int id, Vec2 location, Vec2 locationInView)
    : id_(id), start_(location), prev_(location), cur_(location), startPx_(locationInView), prevPx_(locationInView), curPx_(locationInView) {}

Touch* Touch::create(int id, Vec2 location, Vec2 locationInView) {
    return autoreleased(new Touch(id, location, locationInView), true);
}

void Touch::setLocation(Vec2 location, Vec2 locationInView) {
    // The old position must move to prev_ before cur_ is overwritten, or the step between the two
    // would be lost.
    prev_ = cur_;
    prevPx_ = curPx_;
    cur_ = location;
    curPx_ = locationInView;
}

void Touch::setLocation(Vec2 location) {
    setLocation(location, Director::instance().getView().designToPixel(location));
}

}  // namespace hx
