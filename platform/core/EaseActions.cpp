/*
 * Bends the progress of an inner timed action: ActionEase passes start, stop and cancel on to it
 * and feeds it a curved value in place of the linear one. The curves are plain functions of
 * progress from 0 to 1. Back and elastic curves leave that range on the way, so an inner action
 * must cope with values below 0 and above 1.
 */
#include "platform/actions.h"

#include <cmath>

#include "platform/log.h"

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

// The base is initialised before inner_, so the duration is read before the pointer is moved away.
// The inner action must not be null.
ActionEase::ActionEase(ActionIntervalPtr inner) : ActionInterval(inner->getDuration()), inner_(std::move(inner)) {}

// Gives null for a null action or one without a duration. The constructor dereferences its
// argument, so check the result first.
ActionIntervalPtr ActionEase::intervalOf(const ActionPtr& action, const char* what) {
    auto interval = std::dynamic_pointer_cast<ActionInterval>(action);
    if (!interval) logWarning("%s: needs an action over time", what);
    return interval;
}

ActionIntervalPtr ActionEase::cloneInner() const { return std::static_pointer_cast<ActionInterval>(inner_->clone()); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::cancel() {
    inner_->cancel();
    ActionInterval::cancel();
}

void ActionEase::update(float t) {
    if (target_ == nullptr) return;
    // The ends are exact whatever the curve's rounding, so an eased move lands on its target.
    inner_->update(t == 0.0f || t == 1.0f ? t : ease(t));
}

namespace easing {

float rateIn(float t, float rate) { return std::pow(t, rate); }
float rateOut(float t, float rate) { return std::pow(t, 1.0f / rate); }
float rateInOut(float t, float rate) {
    // Doubling t gives each half its own 0 to 1 run. With rate 2, t = 0.25 gives 0.125 and t =
    // 0.75 gives 0.875.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

float sineIn(float t) { return 1.0f - std::cos(t * kPi / 2); }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1.0f); }

// At t = 0 this is 2^-10, about 0.001, not 0; ActionEase::update passes the ends through without
// the curve.
float exponentialIn(float t) { return std::pow(2.0f, 10.0f * (t - 1.0f)); }
float exponentialOut(float t) { return 1.0f - std::pow(2.0f, -10.0f * t); }
float exponentialInOut(float t) {
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 10.0f * (2.0f * t - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (2.0f * t - 1.0f)));
}

// Negative until t is about 0.63, which is the pull back before the move: t = 0.2 gives about
// -0.046.
float backIn(float t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }
float backOut(float t) {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}
float backInOut(float t) {
    const float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

float bounceOut(float t) {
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
float bounceIn(float t) { return 1.0f - bounceOut(1.0f - t); }
float bounceInOut(float t) {
    if (t < 0.5f) return 0.5f * bounceIn(2 * t);
    return 0.5f * bounceOut(2 * t - 1) + 0.5f;
}

float elasticIn(float t, float period) {
    if (period <= 0) period = 0.3f;
    // A quarter period puts the sine at -1 when the shifted t is 0, so the curve ends at exactly 1
    // before rounding.
    const float shift = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10.0f * t) * std::sin((t - shift) * 2 * kPi / period);
}
float elasticOut(float t, float period) {
    if (period <= 0) period = 0.3f;
    const float shift = period / 4;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * 2 * kPi / period) + 1;
}

}  // namespace easing
}  // namespace engine
