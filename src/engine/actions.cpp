// The bases of the concrete actions and the composites (Sequence, Spawn,
// Repeat, RepeatForever, Speed): the timing core of the action system.
//
// One clock per running action, and no time lost between children
// ------------------------------------------------------------------
// A top-level interval action keeps one clock, elapsed_, in double precision:
// every step adds its dt (the first step included), and the action is done on
// the step where elapsed_ reaches the duration within kEndTolerance. That
// step calls seekTo(duration) instead of seekTo(elapsed_), so leaves get
// update(1) exactly once and land on their exact end values.
//
// Composites never keep clocks of their own for their children. They map the
// one time they are given (seconds since their start) onto their children:
// a Sequence's child i runs over [starts_[i], starts_[i+1]), a Spawn's
// children all run from 0, run k of a Repeat over [k*d, (k+1)*d). A child
// whose span ends within kEndTolerance of that time is finished on this very
// step (seekTo(its duration), then stop) and the next one starts and receives
// the rest of the time. Because the spans are computed from the children's
// durations and not accumulated step by step, a chain of 999 repetitions
// ends on the same frame as one action of the whole length, and the same
// tolerance decides every boundary, inside a composite or at the top.
//
// Going backwards: an ease may hand a composite a time outside 0..duration
// or a time that goes back. A finished child stays finished (a callback never
// runs twice); the running child receives the out-of-range time and, being a
// leaf, extrapolates. Only the last child of a Sequence (the longest ones of
// a Spawn, the last run of a Repeat) sees times beyond the end.
//
// Re-entrancy: a child may run a callback that stops the whole action (a
// RemoveSelf, a CallFunc that stops the node's actions). Stopping clears
// target_, so after every child call a composite checks target_ and returns
// at once when it is gone; the action manager keeps the action and its
// target alive until the end of its step.
//
// Index of this file:
//   [SECTION] Bases
//   [SECTION] Sequence
//   [SECTION] Spawn
//   [SECTION] Repeat
//   [SECTION] RepeatForever
//   [SECTION] Speed
#include "engine/actions.h"

#include <algorithm>  // Required for: std::max
#include <limits>     // Required for: the infinite duration of RepeatForever

#include "engine/node.h"
#include "engine_log.h"

namespace hx {

namespace {

constexpr double kTol = ActionInterval::kEndTolerance;

// Drops null entries (with a message naming the caller); true when some are left.
bool collectActions(const char* who, const std::vector<FiniteTimeAction*>& in, std::vector<RefPtr<FiniteTimeAction>>& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i]) out.emplace_back(in[i]);
        else engineLog("%s: action %zu is null, skipped", who, i);
    }
    if (out.empty()) engineLog("%s: no actions", who);
    return !out.empty();
}

}  // namespace

// [SECTION] Bases

void FiniteTimeAction::setDuration(float seconds) { duration_ = std::max(0.0, static_cast<double>(seconds)); }

void FiniteTimeAction::startWithTarget(Node* target) {
    if (target_) engineLog("an action was started while it was still running; run a clone()");
    Action::startWithTarget(target);
}

void FiniteTimeAction::seekTo(double seconds) {
    update(duration_ > 0 ? static_cast<float>(seconds / duration_) : 1.0f);
}

ActionInterval::ActionInterval(float duration) { setDuration(duration); }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (done_) return;
    elapsed_ += dt;
    if (elapsed_ >= duration_ - kTol) {
        done_ = true;
        seekTo(duration_);
    } else {
        seekTo(elapsed_);
    }
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = fired_ = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    done_ = true;
    seekTo(0);
}

void ActionInstant::seekTo(double seconds) {
    (void)seconds;
    if (fired_) return;
    fired_ = true;
    update(1.0f);
}

// [SECTION] Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    return autoreleased(s, s->init(actions));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    auto* s = new Sequence();
    return autoreleased(s, s->initWithTwoActions(first, second));
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    const bool ok = collectActions("Sequence", actions, actions_);
    starts_.clear();
    double t = 0;
    for (const auto& a : actions_) {
        starts_.push_back(t);
        t += durationOf(a.get());
    }
    duration_ = t;
    return ok;
}

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (!first || !second) {
        engineLog("Sequence: createWithTwoActions needs two actions");
        return false;
    }
    return init({first, second});
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (size_t i = actions_.size(); i-- > 0;) {
        FiniteTimeAction* r = actions_[i]->reverse();
        if (!r) {
            engineLog("Sequence: action %zu has no reverse", i);
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentRunning_ = !actions_.empty();
    if (currentRunning_) actions_[0]->startWithTarget(target);
}

void Sequence::stop() {
    if (currentRunning_) actions_[current_]->stop();
    currentRunning_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) { seekTo(static_cast<double>(t) * duration_); }

void Sequence::seekTo(double seconds) {
    if (actions_.empty() || !target_) return;
    const size_t last = actions_.size() - 1;
    while (current_ < last && seconds >= starts_[current_ + 1] - kTol) {
        FiniteTimeAction* done = actions_[current_].get();
        done->seekTo(durationOf(done));
        if (!target_) return;
        done->stop();
        currentRunning_ = false;
        ++current_;
        actions_[current_]->startWithTarget(target_);
        currentRunning_ = true;
    }
    FiniteTimeAction* a = actions_[current_].get();
    const double d = durationOf(a);
    double local = seconds - starts_[current_];
    if (current_ > 0) local = std::max(local, 0.0);
    if (local >= d - kTol && seconds <= duration_ + kTol) local = d;
    a->seekTo(local);
}

// [SECTION] Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    return autoreleased(s, s->init(actions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    auto* s = new Spawn();
    return autoreleased(s, s->initWithTwoActions(first, second));
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    const bool ok = collectActions("Spawn", actions, actions_);
    duration_ = 0;
    for (const auto& a : actions_) duration_ = std::max(duration_, durationOf(a.get()));
    running_.assign(actions_.size(), false);
    return ok;
}

bool Spawn::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (!first || !second) {
        engineLog("Spawn: createWithTwoActions needs two actions");
        return false;
    }
    return init({first, second});
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (size_t i = 0; i < actions_.size(); ++i) {
        FiniteTimeAction* r = actions_[i]->reverse();
        if (!r) {
            engineLog("Spawn: action %zu has no reverse", i);
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < actions_.size(); ++i) {
        actions_[i]->startWithTarget(target);
        running_[i] = true;
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (running_[i]) {
            running_[i] = false;
            actions_[i]->stop();
        }
    ActionInterval::stop();
}

void Spawn::update(float t) { seekTo(static_cast<double>(t) * duration_); }

void Spawn::seekTo(double seconds) {
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (!running_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        const double d = durationOf(a);
        const bool shorter = d < duration_ - kTol;  // ends before the spawn does: finished on its own step
        if (seconds >= d - kTol && (shorter || seconds <= duration_ + kTol)) {
            a->seekTo(d);
            if (shorter && target_) {
                running_[i] = false;
                a->stop();
            }
        } else {
            a->seekTo(seconds);
        }
    }
}

// [SECTION] Repeat

Repeat::Repeat(FiniteTimeAction* action, unsigned times) : ActionInterval(0), inner_(action), times_(times) {
    duration_ = times == 0 ? 0.0 : durationOf(action) * times;
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        engineLog("Repeat: no action");
        return nullptr;
    }
    return autoreleased(new Repeat(action, times), true);
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) { seekTo(static_cast<double>(t) * duration_); }

void Repeat::seekTo(double seconds) {
    if (!innerRunning_ || !target_) return;
    FiniteTimeAction* a = inner_.get();
    const double d = durationOf(a);
    while (completed_ + 1 < times_ && seconds >= (completed_ + 1) * d - kTol) {
        a->seekTo(d);
        if (!target_) return;
        a->stop();
        ++completed_;
        a->startWithTarget(target_);
    }
    double local = completed_ == 0 ? seconds : std::max(seconds - completed_ * d, 0.0);
    if (local >= d - kTol && seconds <= duration_ + kTol) local = d;
    a->seekTo(local);
}

// [SECTION] RepeatForever

RepeatForever::RepeatForever(FiniteTimeAction* action)
    : ActionInterval(std::numeric_limits<float>::infinity()), inner_(action) {}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        engineLog("RepeatForever: no action");
        return nullptr;
    }
    return autoreleased(new RepeatForever(action), true);
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    inner_->startWithTarget(target);
    innerRunning_ = true;
}

void RepeatForever::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void RepeatForever::seekTo(double seconds) {
    if (!innerRunning_ || !target_) return;
    FiniteTimeAction* a = inner_.get();
    const double d = durationOf(a);
    if (d <= kTol) {  // no length to fit runs into: one run per call, i.e. per step
        a->seekTo(d);
        if (!target_) return;
        a->stop();
        ++completed_;
        a->startWithTarget(target_);
        return;
    }
    while (seconds >= static_cast<double>(completed_ + 1) * d - kTol) {
        a->seekTo(d);
        if (!target_) return;
        a->stop();
        ++completed_;
        a->startWithTarget(target_);
    }
    const double local = completed_ == 0 ? seconds : std::max(seconds - static_cast<double>(completed_) * d, 0.0);
    a->seekTo(local);
}

// [SECTION] Speed

Speed::Speed(ActionInterval* action, float speed) : inner_(action) { setSpeed(speed); }

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) {
        engineLog("Speed: no action");
        return nullptr;
    }
    return autoreleased(new Speed(action, speed), true);
}

void Speed::setSpeed(float speed) { speed_ = speed > 0 ? speed : 0.0f; }

Speed* Speed::clone() const { return create(inner_->clone(), speed_); }

Speed* Speed::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r, speed_) : nullptr;
}

void Speed::startWithTarget(Node* target) {
    if (target_) engineLog("an action was started while it was still running; run a clone()");
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::step(float dt) { inner_->step(dt * speed_); }

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

}  // namespace hx
