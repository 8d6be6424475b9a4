// engine/scheduler.h - per-frame and interval callbacks, driven by the director.
//
// update(dt) runs, in this order: the per-frame update callbacks by priority
// (lower first; equal priority in order of scheduling), then the interval
// callbacks in order of scheduling. A callback is identified by (target, key);
// scheduling the same pair again only changes its interval.
//
// Intervals at fixed steps: an interval callback fires once the time since its
// last firing reaches the interval, with a tolerance of 1e-4 s so that 12 steps
// of 1/60 s fire a 0.2 s timer on the 12th frame, as a person would expect;
// it receives the time that passed since it last fired (or was scheduled).
//
// The scheduler is replaceable (Director::setScheduler); a subclass may
// override update(), e.g. to cap the step. Paused targets are skipped, and
// callbacks may schedule and unschedule anything, themselves included.
//
// Dependencies: ref. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ref.h"

namespace hx {

class Scheduler : public Ref {
public:
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
    static constexpr int kPrioritySystem = INT32_MIN;  // the action manager runs before everything

    using Callback = std::function<void(float)>;

    Scheduler() = default;
    ~Scheduler() override;

    virtual void update(float dt);  // one frame step of dt seconds (after the time scale)

    void schedule(Callback fn, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);  // fires repeat + 1 times (forever with kRepeatForever)
    void schedule(Callback fn, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(fn), target, interval, kRepeatForever, 0, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void scheduleUpdate(Callback fn, void* target, int priority, bool paused);  // every frame, by priority
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);  // interval and update callbacks
    void unscheduleAll();
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;
    void setTimeScale(float s) { timeScale_ = s; }  // 1 = real time
    float getTimeScale() const { return timeScale_; }
    size_t timerCount() const { return timers_.size(); }

protected:
    void tick(float dt);  // the work of update() after scaling; for subclasses that override update()

private:
    struct Timer {
        Callback fn;
        void* target;
        std::string key;
        float interval;
        unsigned repeat;  // firings left after the next, or kRepeatForever
        float delay;      // waits this long before the first firing
        double elapsed = 0;
        bool dead = false;
    };
    struct Updater {
        Callback fn;
        void* target;
        int priority;
        bool dead = false;
    };
    std::vector<Timer> timers_;
    std::vector<Updater> updaters_;
    std::vector<void*> paused_;
    float timeScale_ = 1;
    bool ticking_ = false;
    void sweep();
};

}  // namespace hx
