// engine/frame_pacer.h - how long the frame loop waits after a frame, decided
// from measured times only.
//
// Vsync is a wish, not a clock: a driver may refuse it, grant it and ignore
// it (no compositor, a virtual machine, a virtual X server), or stop
// honouring it while the window is hidden. A loop that trusts it spins at
// hundreds of frames a second. So every frame waits out the frame interval
// from the start of its slot, whatever the present did; a present that held
// vsync has simply used up part of the wait. A present that returned in
// under half the interval counts as no vsync (vsyncHeld), which the host
// reports; a frame that draws nothing presents nothing and is paced alike.
//
// The frames keep a schedule rather than a chain of sleeps: a frame that
// starts no more than a quarter interval behind its slot (the sleep woke a
// little late, a present returned at a refresh a little after it) takes the
// slot, so those small delays do not add up from frame to frame. Added up,
// they would push a frame that fills most of a refresh past it, one missed
// refresh after another. A frame further behind starts the schedule afresh
// instead of hurrying to catch up.
//
// The interval is the game's animation interval, never shorter than one
// refresh of the window's display where that rate is known, so no more frames
// are drawn than the display shows. The game's clock is the measured time
// between frame starts, so pacing never changes the speed of anything.
//
//   FramePacer pacer;
//   pacer.begin(now, frameInterval(director.getAnimationInterval(), refreshHz));
//   ... the frame ...; pacer.presented(presentSeconds);
//   for (double w; (w = pacer.waitAt(clock())) > 0;) sleep(w);
//
// Times are seconds on one monotonic clock. Pure: the host measures and sleeps.
#pragma once

namespace hx {

double frameInterval(double animationInterval, int refreshHz);  // seconds: the animation interval, or one refresh of a display of refreshHz when that is longer; refreshHz <= 0 = not known

class FramePacer {
public:
    void begin(double now, double interval);  // a frame starts at now (seconds) and should last interval (seconds)
    void presented(double seconds);  // how long this frame's present took; a frame that presents nothing need not call it
    double waitAt(double now) const;  // seconds to wait from now before the next frame may begin; 0 = begin it now
    bool vsyncHeld() const;           // this frame's present took at least half the interval (the display held it)

private:
    double slotEnd_ = 0;  // when this frame's slot ends: the next frame's start
    double interval_ = 0;
    double present_ = 0;
    bool started_ = false;
};

}  // namespace hx
