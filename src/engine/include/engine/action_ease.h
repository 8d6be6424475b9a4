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

// [SECTION] Curves ----------------------------------------------------------------------------

namespace ease {
float in(float t, float rate);              // t^rate
float out(float t, float rate);             // t^(1/rate)
float inOut(float t, float rate);           // (2t)^rate / 2 for t < 0.5, mirrored after
float elasticIn(float t, float period);     // a spring that winds up; period 0.3 is the usual one
float elasticOut(float t, float period);    // overshoots 1 and settles; elasticOut(0.5, 0.3) = 1.015625
float elasticInOut(float t, float period);
float backIn(float t);                      // draws back below 0 first (about -0.1)
float backOut(float t);                     // overshoots 1 by about 0.1
float backInOut(float t);
float sineIn(float t);                      // 1 - cos(t * pi / 2)
float sineOut(float t);                     // sin(t * pi / 2)
float sineInOut(float t);                   // (1 - cos(t * pi)) / 2
float exponentialIn(float t);               // 2^(10 (t - 1)); exactly 0 at t = 0
float exponentialOut(float t);              // 1 - 2^(-10 t); exactly 1 at t = 1
float exponentialInOut(float t);
}  // namespace ease

// [SECTION] Base --------------------------------------------------------------------------------

class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return inner_.get(); }
    virtual float curve(float t) const = 0;             // the eased progress; exactly 0 at 0 and 1 at 1
    void startWithTarget(Node* target) override;        // starts the inner action
    void stop() override;                               // stops the inner action
    void update(float t) override;                      // inner->update(curve(t))
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;           // null when the inner action has no reverse

protected:
    explicit ActionEase(ActionInterval* inner);
    RefPtr<ActionInterval> inner_;
};

// A curve with a rate (EaseIn, EaseOut, EaseInOut). rate 1 is linear.
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }          // > 0; takes effect at the next step

protected:
    EaseRateAction(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}
    float rate_;
};

// A spring curve with a period (the Elastic eases); 0.3 is the usual one.
class EaseElastic : public ActionEase {
public:
    static constexpr float kDefaultPeriod = 0.3f;
    float getPeriod() const { return period_; }
    void setPeriod(float period) { period_ = period; }  // > 0; takes effect at the next step

protected:
    EaseElastic(ActionInterval* inner, float period) : ActionEase(inner), period_(period) {}
    float period_;
};

// [SECTION] Eases ------------------------------------------------------------------------------
// Each create(action, ...) returns null (with a message) for a null action or
// a rate or period that is not > 0.

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);   // slow start: t^rate
    EaseIn* clone() const override;
    ActionEase* reverse() const override;                         // EaseOut of the reversed action, same rate
    float curve(float t) const override { return ease::in(t, rate_); }

protected:
    using EaseRateAction::EaseRateAction;
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);  // slow end: t^(1/rate)
    EaseOut* clone() const override;
    ActionEase* reverse() const override;                         // EaseIn of the reversed action, same rate
    float curve(float t) const override { return ease::out(t, rate_); }

protected:
    using EaseRateAction::EaseRateAction;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    ActionEase* reverse() const override;                         // EaseInOut of the reversed action
    float curve(float t) const override { return ease::inOut(t, rate_); }

protected:
    using EaseRateAction::EaseRateAction;
};

class EaseElasticIn : public EaseElastic {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = kDefaultPeriod);
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;                         // EaseElasticOut of the reversed action
    float curve(float t) const override { return ease::elasticIn(t, period_); }

protected:
    using EaseElastic::EaseElastic;
};

class EaseElasticOut : public EaseElastic {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = kDefaultPeriod);
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;                         // EaseElasticIn of the reversed action
    float curve(float t) const override { return ease::elasticOut(t, period_); }

protected:
    using EaseElastic::EaseElastic;
};

class EaseElasticInOut : public EaseElastic {
public:
    static EaseElasticInOut* create(ActionInterval* action, float period = kDefaultPeriod);
    EaseElasticInOut* clone() const override;
    ActionEase* reverse() const override;                         // EaseElasticInOut of the reversed action
    float curve(float t) const override { return ease::elasticInOut(t, period_); }

protected:
    using EaseElastic::EaseElastic;
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;                         // EaseBackOut of the reversed action
    float curve(float t) const override { return ease::backIn(t); }

protected:
    using ActionEase::ActionEase;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;                         // EaseBackIn of the reversed action
    float curve(float t) const override { return ease::backOut(t); }

protected:
    using ActionEase::ActionEase;
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    EaseBackInOut* clone() const override;
    ActionEase* reverse() const override;
    float curve(float t) const override { return ease::backInOut(t); }

protected:
    using ActionEase::ActionEase;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;                         // EaseSineOut of the reversed action
    float curve(float t) const override { return ease::sineIn(t); }

protected:
    using ActionEase::ActionEase;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;                         // EaseSineIn of the reversed action
    float curve(float t) const override { return ease::sineOut(t); }

protected:
    using ActionEase::ActionEase;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    ActionEase* reverse() const override;
    float curve(float t) const override { return ease::sineInOut(t); }

protected:
    using ActionEase::ActionEase;
};

class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);
    EaseExponentialIn* clone() const override;
    ActionEase* reverse() const override;                         // EaseExponentialOut of the reversed action
    float curve(float t) const override { return ease::exponentialIn(t); }

protected:
    using ActionEase::ActionEase;
};

class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    EaseExponentialOut* clone() const override;
    ActionEase* reverse() const override;                         // EaseExponentialIn of the reversed action
    float curve(float t) const override { return ease::exponentialOut(t); }

protected:
    using ActionEase::ActionEase;
};

class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create(ActionInterval* action);
    EaseExponentialInOut* clone() const override;
    ActionEase* reverse() const override;
    float curve(float t) const override { return ease::exponentialInOut(t); }

protected:
    using ActionEase::ActionEase;
};

}  // namespace hx
