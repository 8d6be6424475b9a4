// The ease curves and the ease actions. Every curve is pinned to exactly 0 at
// t = 0 and exactly 1 at t = 1 (the formulas alone miss by rounding, and the
// exponential ones by design), so eased actions end on their exact values.
#include "engine/action_ease.h"

#include <cmath>     // Required for: std::pow, std::sin, std::cos, std::copysign
#include <iterator>  // Required for: std::size

#include "engine_log.h"

namespace hx {

// [SECTION] Curves

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // the usual overshoot of the Back curves (about 10 %)
// The in-out curve halves each side, so it needs a larger constant to overshoot by the same 10 %
// or so: 1.70158 * 1.525 is about 2.595.
constexpr float kBackInOut = kBack * 1.525f;

// Runs the curve between the ends and returns the ends themselves exactly.
template <class F>
float pinned(float t, F f) {
    // Exact comparison is enough here, since the last step divides the duration by itself and
    // gives exactly 1. Values outside 0..1 go through to the formula and extrapolate.
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    return f(t);
}

// t^rate that keeps its sign, for progress an outer ease pushed below 0.
float signedPow(float t, float rate) { return std::copysign(std::pow(std::fabs(t), rate), t); }

// 2^(10x), so x = -1 gives 1/1024. That remainder is what the exponential curves would miss their
// ends by without pinned().
float exp2f10(float x) { return std::pow(2.0f, 10.0f * x); }

}  // namespace

namespace ease {

// A rate above 1 starts slowly: rate 2 at t = 0.5 gives 0.25.
float in(float t, float rate) {
    return pinned(t, [rate](float u) { return signedPow(u, rate); });
}

// The inverse power of in(): rate 2 at t = 0.25 gives 0.5, so a rate above 1 starts fast.
float out(float t, float rate) {
    return pinned(t, [rate](float u) { return signedPow(u, 1.0f / rate); });
}

float inOut(float t, float rate) {
    return pinned(t, [rate](float u) {
        u *= 2;
        // The second half is the first one turned about the middle. With rate 2, t = 0.25 gives
        // 0.5 * 0.25 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
        return u < 1 ? 0.5f * signedPow(u, rate) : 1.0f - 0.5f * signedPow(2 - u, rate);
    });
}

float elasticIn(float t, float period) {
    return pinned(t, [period](float u) {
        u -= 1;
        // The shift by a quarter period puts the sine at -1 when u = 0, so the growing wave
        // arrives at 1 at the end. The period is measured in progress: 0.3 means one swing per 0.3
        // of the duration.
        return -exp2f10(u) * std::sin((u - period / 4) * 2 * kPi / period);
    });
}

float elasticOut(float t, float period) {
    // Here the same shift makes the wave start at -1 + 1 = 0 and then die out around 1.
    return pinned(t, [period](float u) { return exp2f10(-u) * std::sin((u - period / 4) * 2 * kPi / period) + 1; });
}

float elasticInOut(float t, float period) {
    return pinned(t, [period](float u) {
        u = 2 * u - 1;
        const float wave = std::sin((u - period / 4) * 2 * kPi / period);
        // Both branches give 0.5 at u = 0, where the wave is -1, so the halves join without a
        // jump.
        return u < 0 ? -0.5f * exp2f10(u) * wave : 0.5f * exp2f10(-u) * wave + 1;
    });
}

float backIn(float t) {
    // Negative until u passes kBack / (kBack + 1), about 0.63, which pulls the target back before
    // it moves forward; at u = 0.5 the value is about -0.088.
    return pinned(t, [](float u) { return u * u * ((kBack + 1) * u - kBack); });
}

float backOut(float t) {
    return pinned(t, [](float u) {
        u -= 1;
        // Equals 1 - backIn(1 - t), so the overshoot comes beyond 1, near the end.
        return u * u * ((kBack + 1) * u + kBack) + 1;
    });
}

float backInOut(float t) {
    return pinned(t, [](float u) {
        u *= 2;
        if (u < 1) return 0.5f * u * u * ((kBackInOut + 1) * u - kBackInOut);
        // Moves the second half to -1..0, where the backOut shape applies. At t = 0.5 it gives 0.5
        // * (-1 + 2) = 0.5, the same value the first half reaches.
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
        // Both halves meet at 0.5, since the power is 1 when u = 0.
        return u < 0 ? 0.5f * exp2f10(u) : 0.5f * (2 - exp2f10(-u));
    });
}

}  // namespace ease

// [SECTION] Base

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(0), inner_(inner) { duration_ = durationOf(inner); }

// The inner action is started for its target and start values only. Its own clock stays at 0,
// because the ease calls its update() and not its step().
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The inner action gets eased progress, which may lie outside 0..1 or go back. As curve(1) is
// exactly 1, it still ends on its exact values.
void ActionEase::update(float t) { inner_->update(curve(t)); }

namespace {

// True when an ease can be built; prints why not otherwise.
bool easeArgsOk(const char* who, const ActionInterval* inner, float param) {
    if (!inner) {
        engineLog("%s: no action to ease", who);
        return false;
    }
    // Written as a negation so that NaN is refused too. Zero would divide by zero in out() and in
    // the elastic curves. The test also applies to the kinds that ignore the parameter.
    if (!(param > 0)) {
        engineLog("%s: the rate or period must be > 0 (got %g)", who, static_cast<double>(param));
        return false;
    }
    return true;
}

}  // namespace

// [SECTION] The eases

namespace {

// What each kind is besides its parameter: its name in messages, the kind the
// reversed action is eased with, and its curve.
struct EaseRow {
    EaseKind kind;
    const char* name;
    EaseKind reverse;
    float (*curve)(float t, float param);  // the kinds without a parameter ignore it
};

// Indexed by the numeric value of EaseKind, so the order of the rows matters. The Back, Sine and
// Exponential kinds are wrapped in lambdas to drop the parameter their curves don't take.
constexpr EaseRow kRows[] = {
    {EaseKind::In, "EaseIn", EaseKind::Out, ease::in},
    {EaseKind::Out, "EaseOut", EaseKind::In, ease::out},
    {EaseKind::InOut, "EaseInOut", EaseKind::InOut, ease::inOut},
    {EaseKind::ElasticIn, "EaseElasticIn", EaseKind::ElasticOut, ease::elasticIn},
    {EaseKind::ElasticOut, "EaseElasticOut", EaseKind::ElasticIn, ease::elasticOut},
    {EaseKind::ElasticInOut, "EaseElasticInOut", EaseKind::ElasticInOut, ease::elasticInOut},
    {EaseKind::BackIn, "EaseBackIn", EaseKind::BackOut, [](float t, float) { return ease::backIn(t); }},
    {EaseKind::BackOut, "EaseBackOut", EaseKind::BackIn, [](float t, float) { return ease::backOut(t); }},
    {EaseKind::BackInOut, "EaseBackInOut", EaseKind::BackInOut, [](float t, float) { return ease::backInOut(t); }},
    {EaseKind::SineIn, "EaseSineIn", EaseKind::SineOut, [](float t, float) { return ease::sineIn(t); }},
    {EaseKind::SineOut, "EaseSineOut", EaseKind::SineIn, [](float t, float) { return ease::sineOut(t); }},
    {EaseKind::SineInOut, "EaseSineInOut", EaseKind::SineInOut, [](float t, float) { return ease::sineInOut(t); }},
    {EaseKind::ExponentialIn, "EaseExponentialIn", EaseKind::ExponentialOut,
     [](float t, float) { return ease::exponentialIn(t); }},
    {EaseKind::ExponentialOut, "EaseExponentialOut", EaseKind::ExponentialIn,
     [](float t, float) { return ease::exponentialOut(t); }},
    {EaseKind::ExponentialInOut, "EaseExponentialInOut", EaseKind::ExponentialInOut,
     [](float t, float) { return ease::exponentialInOut(t); }},
};

// Evaluated while compiling: row i must hold kind i, and the table must end with ExponentialInOut.
// A row out of place stops the build instead of choosing a wrong curve.
constexpr bool rowsInKindOrder() {
    for (size_t i = 0; i < std::size(kRows); ++i) {
        if (static_cast<size_t>(kRows[i].kind) != i) return false;
    }
    return std::size(kRows) == static_cast<size_t>(EaseKind::ExponentialInOut) + 1;
}
static_assert(rowsInKindOrder(), "one row per EaseKind, in its order");

// Has to be constexpr because reverse() uses the row's field as a template argument.
constexpr const EaseRow& row(EaseKind kind) { return kRows[static_cast<size_t>(kind)]; }

}  // namespace

// Returns null, after a message, when the arguments are refused.
template <EaseKind K>
Ease<K>* Ease<K>::make(ActionInterval* action, float param) {
    return easeArgsOk(row(K).name, action, param) ? autoreleased(new Ease(action, param), true) : nullptr;
}

template <EaseKind K>
float Ease<K>::curve(float t) const {
    return row(K).curve(t, param_);
}

template <EaseKind K>
Ease<K>* Ease<K>::clone() const {
    return make(inner_->clone(), param_);
}

// Reverses the inner action and swaps the In and Out kinds, while an InOut kind keeps its own. The
// result is null when the inner action has no reverse.
template <EaseKind K>
ActionEase* Ease<K>::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? Ease<row(K).reverse>::make(r, param_) : nullptr;
}

// The member templates are defined in this source file, so each kind must be instantiated here for
// other files to link against it.
template class Ease<EaseKind::In>;
template class Ease<EaseKind::Out>;
template class Ease<EaseKind::InOut>;
template class Ease<EaseKind::ElasticIn>;
template class Ease<EaseKind::ElasticOut>;
template class Ease<EaseKind::ElasticInOut>;
template class Ease<EaseKind::BackIn>;
template class Ease<EaseKind::BackOut>;
template class Ease<EaseKind::BackInOut>;
template class Ease<EaseKind::SineIn>;
template class Ease<EaseKind::SineOut>;
template class Ease<EaseKind::SineInOut>;
template class Ease<EaseKind::ExponentialIn>;
template class Ease<EaseKind::ExponentialOut>;
template class Ease<EaseKind::ExponentialInOut>;

}  // namespace hx
