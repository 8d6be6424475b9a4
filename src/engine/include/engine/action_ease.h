// engine/action_ease.h - eases: interval actions that reshape another
// interval action's progress curve.
//
// An ease wraps one interval action and has its duration; at progress t it
// calls the inner action's update(curve(t)). Every curve is exactly 0 at
// t = 0 and exactly 1 at t = 1, so an eased action still ends on its exact end
// value (on the same frame as the bare action). Between the ends the curves
// of Elastic and Back leave 0..1 (overshoot); To actions then go past their
// end value for a while, and composites handle such times as actions.cpp explains.
// Eases nest: EaseIn::create(EaseElasticOut::create(ScaleTo::create(0.8f, 1)), 1.6f).
//
// The curves themselves are free functions in hx::ease (t in 0..1, result
// progress), for anything that wants the same shapes without an action.
//
//   node->runAction(hx::EaseBackOut::create(hx::MoveTo::create(0.3f, {200, 100})));
//
// Lifetime and timing as in actions.h. An ease around a RepeatForever does
// nothing (it never gets past t = 0). Dependencies: actions. Main thread only.
#pragma once

#include "engine/actions.h"  // Required for: ActionInterval (the wrapped action)
#include "engine/ref.h"      // Required for: RefPtr

namespace hx {

// [SECTION] Curves

namespace ease {
float in(float t, float rate);            // t^rate
float out(float t, float rate);           // t^(1/rate)
float inOut(float t, float rate);         // (2t)^rate / 2 for t < 0.5, mirrored after
float elasticIn(float t, float period);   // a spring that winds up; period 0.3 is the usual one
float elasticOut(float t, float period);  // overshoots 1 and settles; elasticOut(0.5, 0.3) = 1.015625
float elasticInOut(float t, float period);
float backIn(float t);   // draws back below 0 first (about -0.1)
float backOut(float t);  // overshoots 1 by about 0.1
float backInOut(float t);
float sineIn(float t);          // 1 - cos(t * pi / 2)
float sineOut(float t);         // sin(t * pi / 2)
float sineInOut(float t);       // (1 - cos(t * pi)) / 2
float exponentialIn(float t);   // 2^(10 (t - 1)); exactly 0 at t = 0
float exponentialOut(float t);  // 1 - 2^(-10 t); exactly 1 at t = 1
float exponentialInOut(float t);
}  // namespace ease

// [SECTION] Base

class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return inner_.get(); }
    virtual float curve(float t) const = 0;       // the eased progress; exactly 0 at 0 and 1 at 1
    void startWithTarget(Node* target) override;  // starts the inner action
    void stop() override;                         // stops the inner action
    void update(float t) override;                // inner->update(curve(t))
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;  // null when the inner action has no reverse

protected:
    explicit ActionEase(ActionInterval* inner);
    RefPtr<ActionInterval> inner_;
};

// [SECTION] Eases
// Every ease is an Ease<kind>; the usual names follow. Each create(action, ...)
// returns null (with a message) for a null action or a rate or period that is
// not > 0. reverse() gives the ease of the mirrored kind (In <-> Out, an InOut
// stays itself) with the same parameter around the reversed action, or null
// when the inner action has no reverse.

enum class EaseKind {
    In,
    Out,
    InOut,  // with a rate; 1 is linear
    ElasticIn,
    ElasticOut,
    ElasticInOut,  // with a spring period; 0.3 is the usual one
    BackIn,
    BackOut,
    BackInOut,  // these and the rest take no parameter
    SineIn,
    SineOut,
    SineInOut,
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
};

template <EaseKind K>
class Ease : public ActionEase {
public:
    static constexpr bool kHasRate = K <= EaseKind::InOut;
    static constexpr bool kHasPeriod = !kHasRate && K <= EaseKind::ElasticInOut;
    static constexpr float kDefaultPeriod = 0.3f;

    // One overload per parameter list: clang before 16 gives overloads that
    // differ only in their constraints one name, which the browser build's
    // explicit instantiations would define twice.
    static Ease* create(ActionInterval* action, float rateOrPeriod) requires(kHasRate || kHasPeriod) {
        return make(action, rateOrPeriod);
    }
    static Ease* create(ActionInterval* action) requires(!kHasRate) {
        return make(action, kHasPeriod ? kDefaultPeriod : 1);
    }

    float getRate() const requires kHasRate { return param_; }
    void setRate(float rate) requires kHasRate { param_ = rate; }  // > 0; takes effect at the next step
    float getPeriod() const requires kHasPeriod { return param_; }
    void setPeriod(float period) requires kHasPeriod { param_ = period; }  // > 0; takes effect at the next step

    float curve(float t) const override;  // the hx::ease curve of the kind
    Ease* clone() const override;
    ActionEase* reverse() const override;

private:
    template <EaseKind>
    friend class Ease;  // reverse() makes the mirrored kind
    Ease(ActionInterval* inner, float param) : ActionEase(inner), param_(param) {}
    static Ease* make(ActionInterval* action, float param);  // null (with a message) for no action or param <= 0
    float param_;                                            // the rate or the period; 1 for the kinds without one
};

using EaseIn = Ease<EaseKind::In>;    // slow start: t^rate
using EaseOut = Ease<EaseKind::Out>;  // slow end: t^(1/rate)
using EaseInOut = Ease<EaseKind::InOut>;
using EaseElasticIn = Ease<EaseKind::ElasticIn>;
using EaseElasticOut = Ease<EaseKind::ElasticOut>;
using EaseElasticInOut = Ease<EaseKind::ElasticInOut>;
using EaseBackIn = Ease<EaseKind::BackIn>;
using EaseBackOut = Ease<EaseKind::BackOut>;
using EaseBackInOut = Ease<EaseKind::BackInOut>;
using EaseSineIn = Ease<EaseKind::SineIn>;
using EaseSineOut = Ease<EaseKind::SineOut>;
using EaseSineInOut = Ease<EaseKind::SineInOut>;
using EaseExponentialIn = Ease<EaseKind::ExponentialIn>;
using EaseExponentialOut = Ease<EaseKind::ExponentialOut>;
using EaseExponentialInOut = Ease<EaseKind::ExponentialInOut>;

}  // namespace hx
