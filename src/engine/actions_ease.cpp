// The ease curves and the ease actions. Every curve is pinned to exactly 0 at
// t = 0 and exactly 1 at t = 1 (the formulas alone miss by rounding, and the
// exponential ones by design), so eased actions end on their exact values.
#include "engine/action_ease.h"
#include "engine_log.h"

#include <cmath>   // Required for: std::pow, std::sin, std::cos, std::copysign

namespace hx {

// --- curves -------------------------------------------------------------------------------------

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;           // the usual overshoot of the Back curves (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;

// Runs the curve between the ends and returns the ends themselves exactly.
template <class F>
float pinned(float t, F f) {
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    return f(t);
}

// t^rate that keeps its sign, for progress an outer ease pushed below 0.
float signedPow(float t, float rate) { return std::copysign(std::pow(std::fabs(t), rate), t); }

float exp2f10(float x) { return std::pow(2.0f, 10.0f * x); }

}  // namespace

namespace ease {

float in(float t, float rate) {
    return pinned(t, [rate](float u) { return signedPow(u, rate); });
}

float out(float t, float rate) {
    return pinned(t, [rate](float u) { return signedPow(u, 1.0f / rate); });
}

float inOut(float t, float rate) {
    return pinned(t, [rate](float u) {
        u *= 2;
        return u < 1 ? 0.5f * signedPow(u, rate) : 1.0f - 0.5f * signedPow(2 - u, rate);
    });
}

float elasticIn(float t, float period) {
    return pinned(t, [period](float u) {
        u -= 1;
        return -exp2f10(u) * std::sin((u - period / 4) * 2 * kPi / period);
    });
}

float elasticOut(float t, float period) {
    return pinned(t, [period](float u) { return exp2f10(-u) * std::sin((u - period / 4) * 2 * kPi / period) + 1; });
}

float elasticInOut(float t, float period) {
    return pinned(t, [period](float u) {
        u = 2 * u - 1;
        const float wave = std::sin((u - period / 4) * 2 * kPi / period);
        return u < 0 ? -0.5f * exp2f10(u) * wave : 0.5f * exp2f10(-u) * wave + 1;
    });
}

float backIn(float t) {
    return pinned(t, [](float u) { return u * u * ((kBack + 1) * u - kBack); });
}

float backOut(float t) {
    return pinned(t, [](float u) {
        u -= 1;
        return u * u * ((kBack + 1) * u + kBack) + 1;
    });
}

float backInOut(float t) {
    return pinned(t, [](float u) {
        u *= 2;
        if (u < 1) return 0.5f * u * u * ((kBackInOut + 1) * u - kBackInOut);
        u -= 2;
        return 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
    });
}

float sineIn(float t) {
    return pinned(t, [](float u) { return 1 - std::cos(u * kPi / 2); });
}

float sineOut(float t) {
    return pinned(t, [](float u) { return std::sin(u * kPi / 2); });
}

float sineInOut(float t) {
    return pinned(t, [](float u) { return 0.5f * (1 - std::cos(u * kPi)); });
}

float exponentialIn(float t) {
    return pinned(t, [](float u) { return exp2f10(u - 1); });
}

float exponentialOut(float t) {
    return pinned(t, [](float u) { return 1 - exp2f10(-u); });
}

float exponentialInOut(float t) {
    return pinned(t, [](float u) {
        u = 2 * u - 1;
        return u < 0 ? 0.5f * exp2f10(u) : 0.5f * (2 - exp2f10(-u));
    });
}

}  // namespace ease

// --- base -----------------------------------------------------------------------------------------

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(0), inner_(inner) { duration_ = durationOf(inner); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { inner_->update(curve(t)); }

namespace {

// True when an ease can be built; prints why not otherwise.
bool easeArgsOk(const char* who, const ActionInterval* inner, float param = 1) {
    if (!inner) {
        engineLog("%s: no action to ease", who);
        return false;
    }
    if (!(param > 0)) {
        engineLog("%s: the rate or period must be > 0 (got %g)", who, static_cast<double>(param));
        return false;
    }
    return true;
}

}  // namespace

// --- rate eases --------------------------------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return easeArgsOk("EaseIn", action, rate) ? autoreleased(new EaseIn(action, rate), true) : nullptr;
}
EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }
ActionEase* EaseIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseOut::create(r, rate_) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return easeArgsOk("EaseOut", action, rate) ? autoreleased(new EaseOut(action, rate), true) : nullptr;
}
EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }
ActionEase* EaseOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseIn::create(r, rate_) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return easeArgsOk("EaseInOut", action, rate) ? autoreleased(new EaseInOut(action, rate), true) : nullptr;
}
EaseInOut* EaseInOut::clone() const { return create(inner_->clone(), rate_); }
ActionEase* EaseInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseInOut::create(r, rate_) : nullptr;
}

// --- elastic eases -------------------------------------------------------------------------------------

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    return easeArgsOk("EaseElasticIn", action, period) ? autoreleased(new EaseElasticIn(action, period), true)
                                                       : nullptr;
}
EaseElasticIn* EaseElasticIn::clone() const { return create(inner_->clone(), period_); }
ActionEase* EaseElasticIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticOut::create(r, period_) : nullptr;
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return easeArgsOk("EaseElasticOut", action, period) ? autoreleased(new EaseElasticOut(action, period), true)
                                                       : nullptr;
}
EaseElasticOut* EaseElasticOut::clone() const { return create(inner_->clone(), period_); }
ActionEase* EaseElasticOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticIn::create(r, period_) : nullptr;
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    return easeArgsOk("EaseElasticInOut", action, period) ? autoreleased(new EaseElasticInOut(action, period), true)
                                                         : nullptr;
}
EaseElasticInOut* EaseElasticInOut::clone() const { return create(inner_->clone(), period_); }
ActionEase* EaseElasticInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticInOut::create(r, period_) : nullptr;
}

// --- eases without parameters: back, sine, exponential ----------------------------------------------------

namespace {

// The reverse of a parameterless ease: ease R around the reversed inner action.
template <class R>
ActionEase* reverseAs(const ActionInterval* inner) {
    ActionInterval* r = inner->reverse();
    return r ? R::create(r) : nullptr;
}

}  // namespace

// create, clone and reverse of an ease without parameters; Reverse is the
// ease that the reversed action gets.
#define HX_PLAIN_EASE(Name, Reverse)                                                                          \
    Name* Name::create(ActionInterval* action) {                                                             \
        return easeArgsOk(#Name, action) ? autoreleased(new Name(action), true) : nullptr;                   \
    }                                                                                                        \
    Name* Name::clone() const { return create(inner_->clone()); }                                            \
    ActionEase* Name::reverse() const { return reverseAs<Reverse>(inner_.get()); }

HX_PLAIN_EASE(EaseBackIn, EaseBackOut)
HX_PLAIN_EASE(EaseBackOut, EaseBackIn)
HX_PLAIN_EASE(EaseBackInOut, EaseBackInOut)
HX_PLAIN_EASE(EaseSineIn, EaseSineOut)
HX_PLAIN_EASE(EaseSineOut, EaseSineIn)
HX_PLAIN_EASE(EaseSineInOut, EaseSineInOut)
HX_PLAIN_EASE(EaseExponentialIn, EaseExponentialOut)
HX_PLAIN_EASE(EaseExponentialOut, EaseExponentialIn)
HX_PLAIN_EASE(EaseExponentialInOut, EaseExponentialInOut)

#undef HX_PLAIN_EASE

}  // namespace hx
