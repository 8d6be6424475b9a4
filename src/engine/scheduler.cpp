/*
 * Runs per-frame updaters and interval timers for targets known by pointer, after scaling the
 * frame time. A tick sorts the updaters by priority and runs them, then advances the timers. While
 * it runs, removals only mark entries dead, so indices stay valid, and a sweep at the end erases
 * them. Pausing is kept per target in one list that both kinds of entry consult.
 */
#include "engine/scheduler.h"

#include <algorithm>

namespace hx {

namespace {
constexpr double kTolerance = 1e-4;  // seconds
}

Scheduler::~Scheduler() = default;

void Scheduler::update(float dt) { tick(dt * timeScale_); }

void Scheduler::tick(float dt) {
    ticking_ = true;
    // Callbacks may add entries: walk by index over what existed at the start.
    std::stable_sort(updaters_.begin(), updaters_.end(),
                     [](const Updater& a, const Updater& b) { return a.priority < b.priority; });
    const size_t nUpdaters = updaters_.size();
    for (size_t i = 0; i < nUpdaters; ++i) {
        if (updaters_[i].dead || isTargetPaused(updaters_[i].target)) continue;
        Callback fn = updaters_[i].fn;  // the entry may move while it runs
        fn(dt);
    }
    // Counted after the updaters have run, so a timer that an updater adds is advanced in this
    // same tick, while one added by a timer callback waits for the next.
    const size_t nTimers = timers_.size();
    for (size_t i = 0; i < nTimers; ++i) {
        if (timers_[i].dead || isTargetPaused(timers_[i].target)) continue;
        Timer& t = timers_[i];
        t.elapsed += dt;
        const double due = t.delay > 0 ? t.delay : t.interval;
        // The tolerance absorbs rounding: with 0.1 s due, 0.09995 s elapsed is enough. The elapsed
        // time then restarts at 0, so a frame of 0.25 s gives one call with 0.25, not two.
        if (t.elapsed + kTolerance < due) continue;
        const float passed = static_cast<float>(t.elapsed);
        t.elapsed = 0;
        t.delay = 0;
        // A repeat of 2 gives three calls: 2 becomes 1, then 0, and the third marks the timer
        // dead. This happens before the callback, which can therefore schedule the same key anew.
        if (t.repeat == 0) t.dead = true;
        else if (t.repeat != kRepeatForever) --t.repeat;
        Callback fn = t.fn;
        fn(passed);  // may invalidate `t`
    }
    ticking_ = false;
    sweep();
}

void Scheduler::sweep() {
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
    std::erase_if(updaters_, [](const Updater& u) { return u.dead; });
}

// For a target and key already scheduled, only the interval changes; the other arguments are
// ignored. Passing paused as false does not resume a target that is already paused.
void Scheduler::schedule(Callback fn, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    for (Timer& t : timers_) {
        if (!t.dead && t.target == target && t.key == key) {
            t.interval = interval;
            return;
        }
    }
    timers_.push_back({std::move(fn), target, key, interval, repeat, delay});
    if (paused) pauseTarget(target);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (Timer& t : timers_)
        if (t.target == target && t.key == key) t.dead = true;
    if (!ticking_) sweep();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return !t.dead && t.target == target && t.key == key; });
}

// A target has one live updater: a second call replaces its function and priority, and the new
// order counts from the next tick's sort.
void Scheduler::scheduleUpdate(Callback fn, void* target, int priority, bool paused) {
    for (Updater& u : updaters_) {
        if (!u.dead && u.target == target) {
            u.fn = std::move(fn);
            u.priority = priority;
            return;
        }
    }
    updaters_.push_back({std::move(fn), target, priority});
    if (paused) pauseTarget(target);
}

void Scheduler::unscheduleUpdate(void* target) {
    for (Updater& u : updaters_)
        if (u.target == target) u.dead = true;
    if (!ticking_) sweep();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (Timer& t : timers_)
        if (t.target == target) t.dead = true;
    // Outside a tick this call also sweeps the timers marked just above.
    unscheduleUpdate(target);
    std::erase(paused_, target);
}

void Scheduler::unscheduleAll() {
    for (Timer& t : timers_) t.dead = true;
    for (Updater& u : updaters_) u.dead = true;
    paused_.clear();
    if (!ticking_) sweep();
}

void Scheduler::pauseTarget(void* target) {
    if (!isTargetPaused(target)) paused_.push_back(target);
}

void Scheduler::resumeTarget(void* target) { std::erase(paused_, target); }

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(paused_.begin(), paused_.end(), target) != paused_.end();
}

}  // namespace hx
