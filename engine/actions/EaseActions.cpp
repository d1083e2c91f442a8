/*
 * Computes easing curves as stateless functions and wraps each in an action that feeds bent
 * progress to an inner interval action. An ease takes its duration from the inner action, starts
 * and stops together with it, and on update passes the curve's result to the inner update. Macros
 * generate most of the classes; a class holds at most one curve parameter, which init checks
 * before the curve uses it. Cloning and reversing build a new ease around a cloned or reversed
 * inner action, so the inner's running state is not shared.
 */
#include "engine/actions/EaseActions.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Types.h"

namespace engine {

// --- curves -------------------------------------------------------------------

namespace ease {

// sineIn and sineOut mirror each other: sineIn(t) equals 1 - sineOut(1 - t). At t = 0.5 they give
// about 0.293 and 0.707, which add up to 1.
float sineIn(float t) { return 1.f - std::cos(t * kPi / 2); }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1.f); }

// Expects t of 0 or more, because std::pow gives NaN for a negative base with a fractional
// exponent. With rate 2, t = 0.25 gives 0.0625.
float rateIn(float t, float rate) { return std::pow(t, rate); }
float rateOut(float t, float rate) { return std::pow(t, 1.f / rate); }
// Doubling t gives each half its own 0 to 1 range, and the halves meet at 0.5. With rate 2, t =
// 0.25 gives 0.125 and t = 0.75 gives 0.875.
float rateInOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.f - 0.5f * std::pow(2.f - t, rate);
}

float elasticIn(float t, float period) {
    // The ends are returned as they are because the formula only comes close to 0 there: at t = 0
    // the power factor is still 2^-10, about 0.001.
    if (t <= 0 || t >= 1) return t;
    // A quarter-period shift puts the sine at -1 where the power factor is 1, so the curve arrives
    // at 1 without a jump.
    float s = period / 4;
    t -= 1;
    return -std::pow(2.f, 10 * t) * std::sin((t - s) * (2 * kPi) / period);
}

float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t;
    float s = period / 4;
    // Just after t = 0 the product is close to -1, so adding 1 starts the curve at 0; the wobble
    // around 1 then shrinks by half for every 0.1 of t.
    return std::pow(2.f, -10 * t) * std::sin((t - s) * (2 * kPi) / period) + 1;
}

float elasticInOut(float t, float period) {
    if (t <= 0 || t >= 1) return t;
    float s = period / 4;
    // Maps 0..1 to -1..1, so the sign picks the half. Both formulas give 0.5 at the middle, where
    // t becomes 0.
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.f, 10 * t) * std::sin((t - s) * (2 * kPi) / period);
    return std::pow(2.f, -10 * t) * std::sin((t - s) * (2 * kPi) / period) * 0.5f + 1;
}

namespace {
// Sets how far the back curves pull past their ends; with 0 backIn would be a plain t * t * t. The
// + 1 beside it in the formulas keeps the end value at 1.
constexpr float kOvershoot = 1.70158f;
}  // namespace

// Negative until t reaches kOvershoot / (kOvershoot + 1), about 0.63: t = 0.5 gives about -0.088.
// Input above 1 is held at 1, while input below 0 still goes through the formula.
float backIn(float t) {
    if (t >= 1) return 1;
    return t * t * ((kOvershoot + 1) * t - kOvershoot);
}

float backOut(float t) {
    if (t >= 1) return 1;
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

float backInOut(float t) {
    if (t >= 1) return 1;
    const float o = kOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((o + 1) * t - o)) / 2;
    // Shifts the second half to -1..0, so it starts at -0.5 + 1 = 0.5, where the first half ends.
    t -= 2;
    return (t * t * ((o + 1) * t + o)) / 2 + 1;
}

float bounceOut(float t) {
    if (t >= 1) return 1;
    // Four parabolas of the same steepness. As 7.5625 is 2.75 squared, this one reaches 1 exactly
    // at t = 1 / 2.75, and each later one starts and ends at 1 around its own low point of 0.75,
    // 0.9375 or 0.984375. Changing one constant alone breaks the joins.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) { return t >= 1 ? 1.f : 1.f - bounceOut(1.f - t); }

float bounceInOut(float t) {
    if (t >= 1) return 1;
    // Each half runs a whole bounce at half height: t = 0.25 uses bounceOut(0.5) = 0.765625 and
    // gives about 0.117.
    if (t < 0.5f) return (1.f - bounceOut(1.f - 2 * t)) * 0.5f;
    return bounceOut(2 * t - 1) * 0.5f + 0.5f;
}

float exponentialIn(float t) {
    // Without this check the curve would start at 2^-10 instead of 0. exponentialOut needs a check
    // only at the top, since its formula gives exactly 0 at t = 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2.f, 10 * (t - 1));
}

float exponentialOut(float t) {
    if (t >= 1) return 1;
    return 1.f - std::pow(2.f, -10 * t);
}

}  // namespace ease

// --- ActionEase ---------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    // Refused before m_inner is set; the other methods use m_inner without a null check, so they
    // need this call to have succeeded.
    if (!action) {
        log("ActionEase: null action");
        return false;
    }
    m_inner = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

// Undoes startWithTarget in the opposite order, so the inner action stops before the base does.
void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

// The inner action is driven through update, not step, so only this ease's clock counts. The value
// passed on may lie outside 0..1 for the back and elastic curves.
void ActionEase::update(float t) { m_inner->update(ease(t)); }

// --- the eases ----------------------------------------------------------------

namespace {
// T is the mirror class and needs a create that takes just the action. A null reverse from the
// inner action is passed on as null.
template <class T>
ActionEase* reversedAs(const RefPtr<ActionInterval>& inner) {
    ActionInterval* r = inner->reverse();
    return r ? T::create(r) : nullptr;
}
}  // namespace

// Mirror must be the class whose curve equals 1 - curve(1 - t); otherwise the reversed ease leaves
// the original path.
#define ENGINE_DEFINE_EASE(Name, curve, Mirror)                                              \
    Name* Name::create(ActionInterval* action) { return createAutoreleased<Name>(action); } \
    bool Name::init(ActionInterval* action) { return initWithAction(action); }              \
    float Name::ease(float t) const { return curve(t); }                                    \
    Name* Name::clone() const { return create(m_inner->clone()); }                          \
    ActionEase* Name::reverse() const { return reversedAs<Mirror>(m_inner); }

ENGINE_DEFINE_EASE(EaseSineIn, ease::sineIn, EaseSineOut)
ENGINE_DEFINE_EASE(EaseSineOut, ease::sineOut, EaseSineIn)
ENGINE_DEFINE_EASE(EaseSineInOut, ease::sineInOut, EaseSineInOut)
ENGINE_DEFINE_EASE(EaseBackIn, ease::backIn, EaseBackOut)
ENGINE_DEFINE_EASE(EaseBackOut, ease::backOut, EaseBackIn)
ENGINE_DEFINE_EASE(EaseBackInOut, ease::backInOut, EaseBackInOut)
ENGINE_DEFINE_EASE(EaseBounceIn, ease::bounceIn, EaseBounceOut)
ENGINE_DEFINE_EASE(EaseBounceOut, ease::bounceOut, EaseBounceIn)
ENGINE_DEFINE_EASE(EaseBounceInOut, ease::bounceInOut, EaseBounceInOut)
ENGINE_DEFINE_EASE(EaseExponentialIn, ease::exponentialIn, EaseExponentialOut)
ENGINE_DEFINE_EASE(EaseExponentialOut, ease::exponentialOut, EaseExponentialIn)
#undef ENGINE_DEFINE_EASE

// A rate ease's mirror keeps its family and inverts the rate: the reverse of
// "slow start" is a "fast start" of the same strength.
#define ENGINE_DEFINE_RATE_EASE(Name, curve)                                                  \
    Name* Name::create(ActionInterval* action, float rate) {                                  \
        return createAutoreleased<Name>(action, rate);                                        \
    }                                                                                         \
    bool Name::init(ActionInterval* action, float rate) {                                     \
        if (!(rate > 0)) {                                                                    \
            log(#Name ": rate %g is not positive; using 1", double(rate));                   \
            rate = 1;                                                                         \
        }                                                                                     \
        m_rate = rate;                                                                        \
        return initWithAction(action);                                                        \
    }                                                                                         \
    float Name::ease(float t) const { return curve(t, m_rate); }                              \
    Name* Name::clone() const { return create(m_inner->clone(), m_rate); }                    \
    ActionEase* Name::reverse() const {                                                       \
        ActionInterval* r = m_inner->reverse();                                               \
        return r ? create(r, 1.f / m_rate) : nullptr;                                         \
    }

ENGINE_DEFINE_RATE_EASE(EaseIn, ease::rateIn)
ENGINE_DEFINE_RATE_EASE(EaseOut, ease::rateOut)
#undef ENGINE_DEFINE_RATE_EASE

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { return createAutoreleased<EaseInOut>(action, rate); }
bool EaseInOut::init(ActionInterval* action, float rate) {
    // Written as a negated comparison so that NaN is replaced too, not only zero and negative
    // rates.
    if (!(rate > 0)) {
        log("EaseInOut: rate %g is not positive; using 1", double(rate));
        rate = 1;
    }
    m_rate = rate;
    return initWithAction(action);
}
float EaseInOut::ease(float t) const { return ease::rateInOut(t, m_rate); }
EaseInOut* EaseInOut::clone() const { return create(m_inner->clone(), m_rate); }
ActionEase* EaseInOut::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? create(r, m_rate) : nullptr;
}

// The period is a divisor in the curves, so zero, negative and NaN values are replaced before it
// is stored. The mirror gets the same period and so wobbles at the same pace.
#define ENGINE_DEFINE_ELASTIC_EASE(Name, curve, Mirror)                                      \
    Name* Name::create(ActionInterval* action, float period) {                               \
        return createAutoreleased<Name>(action, period);                                     \
    }                                                                                        \
    bool Name::init(ActionInterval* action, float period) {                                  \
        if (!(period > 0)) {                                                                 \
            log(#Name ": period %g is not positive; using 0.3", double(period));            \
            period = 0.3f;                                                                   \
        }                                                                                    \
        m_period = period;                                                                   \
        return initWithAction(action);                                                       \
    }                                                                                        \
    float Name::ease(float t) const { return curve(t, m_period); }                           \
    Name* Name::clone() const { return create(m_inner->clone(), m_period); }                 \
    ActionEase* Name::reverse() const {                                                      \
        ActionInterval* r = m_inner->reverse();                                              \
        return r ? Mirror::create(r, m_period) : nullptr;                                    \
    }

ENGINE_DEFINE_ELASTIC_EASE(EaseElasticIn, ease::elasticIn, EaseElasticOut)
ENGINE_DEFINE_ELASTIC_EASE(EaseElasticOut, ease::elasticOut, EaseElasticIn)
ENGINE_DEFINE_ELASTIC_EASE(EaseElasticInOut, ease::elasticInOut, EaseElasticInOut)
#undef ENGINE_DEFINE_ELASTIC_EASE

}  // namespace engine
