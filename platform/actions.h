#pragma once
// The concrete actions: property changes over time, instant changes, composites and easing.
// Every action is a template that the action manager copies (clone) when it runs it, so one
// object may be handed to several nodes. Composites lay their children on one timeline: a
// sequence of 0.08 s + 0.16 s + 0.08 s ends after exactly 0.32 s, and an instant child fires on
// the frame on which the timeline reaches it.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/action.h"
#include "platform/geometry.h"

namespace engine {

using FiniteTimeActionPtr = std::shared_ptr<FiniteTimeAction>;
using ActionIntervalPtr = std::shared_ptr<ActionInterval>;

// ---------------------------------------------------------------- over time

class MoveTo final : public ActionInterval {
public:
    static std::shared_ptr<MoveTo> create(float duration, const Vec2& position);
    MoveTo(float duration, const Vec2& position);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_;
    Vec2 end_;
};

// Moves relative to where the node is; several at once on one node add up.
class MoveBy final : public ActionInterval {
public:
    static std::shared_ptr<MoveBy> create(float duration, const Vec2& delta);
    MoveBy(float duration, const Vec2& delta);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class ScaleTo final : public ActionInterval {
public:
    static std::shared_ptr<ScaleTo> create(float duration, float scale);
    static std::shared_ptr<ScaleTo> create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy final : public ActionInterval {
public:
    static std::shared_ptr<ScaleBy> create(float duration, float factor);
    static std::shared_ptr<ScaleBy> create(float duration, float factorX, float factorY);
    ScaleBy(float duration, float factorX, float factorY);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float factorX_, factorY_;
    float startX_ = 1, startY_ = 1;
};

// Turns the short way round to an angle in degrees (clockwise).
class RotateTo final : public ActionInterval {
public:
    static std::shared_ptr<RotateTo> create(float duration, float degrees);
    RotateTo(float duration, float degrees);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float end_;
    float start_ = 0;
    float delta_ = 0;
};

class RotateBy final : public ActionInterval {
public:
    static std::shared_ptr<RotateBy> create(float duration, float degrees);
    RotateBy(float duration, float degrees);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_;
    float start_ = 0;
};

// From the node's opacity when it starts to `opacity`.
class FadeTo : public ActionInterval {
public:
    static std::shared_ptr<FadeTo> create(float duration, uint8_t opacity);
    FadeTo(float duration, uint8_t opacity);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t end_;
    uint8_t start_ = 255;
};

class FadeIn final : public FadeTo {
public:
    static std::shared_ptr<FadeIn> create(float duration);
    explicit FadeIn(float duration);
    ActionPtr clone() const override;
};

class FadeOut final : public FadeTo {
public:
    static std::shared_ptr<FadeOut> create(float duration);
    explicit FadeOut(float duration);
    ActionPtr clone() const override;
};

class TintTo final : public ActionInterval {
public:
    static std::shared_ptr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static std::shared_ptr<TintTo> create(float duration, const Color3B& color);
    TintTo(float duration, const Color3B& color);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B end_;
    Color3B start_;
};

// Adds signed amounts to each channel of the colour the node has when it starts.
class TintBy final : public ActionInterval {
public:
    static std::shared_ptr<TintBy> create(float duration, int16_t dr, int16_t dg, int16_t db);
    TintBy(float duration, int16_t dr, int16_t dg, int16_t db);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t dr_, dg_, db_;
    Color3B start_;
};

// Waits; the usual first step of a sequence.
class DelayTime final : public ActionInterval {
public:
    static std::shared_ptr<DelayTime> create(float duration);
    explicit DelayTime(float duration);
    ActionPtr clone() const override;
    void update(float) override {}
};

// ---------------------------------------------------------------- instant

class CallFunc final : public ActionInstant {
public:
    static std::shared_ptr<CallFunc> create(std::function<void()> callback);
    explicit CallFunc(std::function<void()> callback);
    ActionPtr clone() const override;
    void execute() override;

private:
    std::function<void()> callback_;
};

// Like CallFunc, and hands the callback the node it runs on.
class CallFuncN final : public ActionInstant {
public:
    static std::shared_ptr<CallFuncN> create(std::function<void(Node*)> callback);
    explicit CallFuncN(std::function<void(Node*)> callback);
    ActionPtr clone() const override;
    void execute() override;

private:
    std::function<void(Node*)> callback_;
};

// Removes the node it runs on from its parent (that node only, whatever its tag).
class RemoveSelf final : public ActionInstant {
public:
    static std::shared_ptr<RemoveSelf> create(bool cleanup = true);
    explicit RemoveSelf(bool cleanup);
    ActionPtr clone() const override;
    void execute() override;

private:
    bool cleanup_;
};

class Show final : public ActionInstant {
public:
    static std::shared_ptr<Show> create();
    ActionPtr clone() const override;
    void execute() override;
};

class Hide final : public ActionInstant {
public:
    static std::shared_ptr<Hide> create();
    ActionPtr clone() const override;
    void execute() override;
};

class ToggleVisibility final : public ActionInstant {
public:
    static std::shared_ptr<ToggleVisibility> create();
    ActionPtr clone() const override;
    void execute() override;
};

class Place final : public ActionInstant {
public:
    static std::shared_ptr<Place> create(const Vec2& position);
    explicit Place(const Vec2& position);
    ActionPtr clone() const override;
    void execute() override;

private:
    Vec2 position_;
};

// ---------------------------------------------------------------- composites

// The children one after another; null entries are skipped. A child that never ends
// (RepeatForever) cannot be part of it and is dropped with a log line.
class Sequence final : public ActionInterval {
public:
    static std::shared_ptr<Sequence> create(std::initializer_list<ActionPtr> actions);
    static std::shared_ptr<Sequence> create(const std::vector<ActionPtr>& actions);
    explicit Sequence(std::vector<FiniteTimeActionPtr> children);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void cancel() override;
    void update(float t) override;

private:
    struct Child {
        FiniteTimeActionPtr action;
        ActionInterval* interval = nullptr;  // exactly one of the two is set
        ActionInstant* instant = nullptr;
        double begin = 0;
        double end = 0;
    };
    std::vector<Child> children_;
    size_t current_ = 0;  // the child running now, or the next to start
    bool currentStarted_ = false;
};

// The children together; it lasts as long as the longest. Null entries are skipped.
class Spawn final : public ActionInterval {
public:
    static std::shared_ptr<Spawn> create(std::initializer_list<ActionPtr> actions);
    static std::shared_ptr<Spawn> create(const std::vector<ActionPtr>& actions);
    explicit Spawn(std::vector<FiniteTimeActionPtr> children);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void cancel() override;
    void update(float t) override;

private:
    struct Child {
        FiniteTimeActionPtr action;
        ActionInterval* interval = nullptr;  // exactly one of the two is set
        ActionInstant* instant = nullptr;
        bool finished = false;
    };
    double longest_ = 0;
    std::vector<Child> children_;
};

// Runs the action `times` times back to back, over times x its duration.
class Repeat final : public ActionInterval {
public:
    static std::shared_ptr<Repeat> create(const ActionPtr& action, unsigned times);
    Repeat(FiniteTimeActionPtr inner, unsigned times);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void cancel() override;
    void update(float t) override;

private:
    FiniteTimeActionPtr inner_;
    ActionInterval* innerInterval_ = nullptr;  // exactly one of the two is set
    ActionInstant* innerInstant_ = nullptr;
    unsigned times_;
    unsigned done_ = 0;
    bool innerRunning_ = false;
};

// Restarts the action whenever it ends, carrying the time left over, until stopped.
class RepeatForever final : public Action {
public:
    static std::shared_ptr<RepeatForever> create(const ActionPtr& action);
    explicit RepeatForever(ActionIntervalPtr inner);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void cancel() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    ActionIntervalPtr inner_;
    double elapsed_ = 0;
    double cycleStart_ = 0;  // time at which the inner action last (re)started
};

// ---------------------------------------------------------------- easing

// Runs an action over time with its progress bent by a curve; the ends stay at 0 and 1.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void cancel() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    explicit ActionEase(ActionIntervalPtr inner);
    virtual float ease(float t) const = 0;
    // The action handed to create, as an interval; null with a log line when it is not one.
    static ActionIntervalPtr intervalOf(const ActionPtr& action, const char* what);
    ActionIntervalPtr cloneInner() const;

    ActionIntervalPtr inner_;
};

namespace easing {
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
// With a parameter: the power for the rate curves, the period for the elastic ones.
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
}  // namespace easing

template <float (*Curve)(float)>
class CurveEase final : public ActionEase {
public:
    static std::shared_ptr<CurveEase> create(const ActionPtr& action) {
        ActionIntervalPtr inner = intervalOf(action, "ease");
        return inner ? std::make_shared<CurveEase>(std::move(inner)) : nullptr;
    }
    explicit CurveEase(ActionIntervalPtr inner) : ActionEase(std::move(inner)) {}
    ActionPtr clone() const override {
        ActionIntervalPtr inner = cloneInner();
        return inner ? std::make_shared<CurveEase>(std::move(inner)) : nullptr;
    }

protected:
    float ease(float t) const override { return Curve(t); }
};

template <float (*Curve)(float, float), float kDefaultRate>
class RateEase final : public ActionEase {
public:
    static std::shared_ptr<RateEase> create(const ActionPtr& action, float rate = kDefaultRate) {
        ActionIntervalPtr inner = intervalOf(action, "ease");
        return inner ? std::make_shared<RateEase>(std::move(inner), rate) : nullptr;
    }
    RateEase(ActionIntervalPtr inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    ActionPtr clone() const override {
        ActionIntervalPtr inner = cloneInner();
        return inner ? std::make_shared<RateEase>(std::move(inner), rate_) : nullptr;
    }
    float getRate() const { return rate_; }

protected:
    float ease(float t) const override { return Curve(t, rate_); }

private:
    float rate_;
};

using EaseIn = RateEase<&easing::rateIn, 2.0f>;
using EaseOut = RateEase<&easing::rateOut, 2.0f>;
using EaseInOut = RateEase<&easing::rateInOut, 2.0f>;
using EaseSineIn = CurveEase<&easing::sineIn>;
using EaseSineOut = CurveEase<&easing::sineOut>;
using EaseSineInOut = CurveEase<&easing::sineInOut>;
using EaseExponentialIn = CurveEase<&easing::exponentialIn>;
using EaseExponentialOut = CurveEase<&easing::exponentialOut>;
using EaseExponentialInOut = CurveEase<&easing::exponentialInOut>;
using EaseBackIn = CurveEase<&easing::backIn>;
using EaseBackOut = CurveEase<&easing::backOut>;
using EaseBackInOut = CurveEase<&easing::backInOut>;
using EaseBounceIn = CurveEase<&easing::bounceIn>;
using EaseBounceOut = CurveEase<&easing::bounceOut>;
using EaseBounceInOut = CurveEase<&easing::bounceInOut>;
using EaseElasticIn = RateEase<&easing::elasticIn, 0.3f>;
using EaseElasticOut = RateEase<&easing::elasticOut, 0.3f>;

}  // namespace engine
