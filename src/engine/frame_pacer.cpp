// The frame loop's wait: the rest of the frame's slot on a schedule that
// small delays do not push back (see frame_pacer.h).
#include "engine/frame_pacer.h"

#include <algorithm>  // Required for: std::max

namespace hx {

double frameInterval(double animationInterval, int refreshHz) {
    return refreshHz > 0 ? std::max(animationInterval, 1.0 / refreshHz) : animationInterval;
}

void FramePacer::begin(double now, double interval) {
    const bool onSchedule = started_ && now - slotEnd_ <= interval / 4;
    slotEnd_ = (onSchedule ? slotEnd_ : now) + interval;
    interval_ = interval;
    present_ = 0;
    started_ = true;
}

void FramePacer::presented(double seconds) { present_ = seconds; }

bool FramePacer::vsyncHeld() const { return present_ >= interval_ / 2; }

double FramePacer::waitAt(double now) const { return std::max(slotEnd_ - now, 0.0); }

}  // namespace hx
