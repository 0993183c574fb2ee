/*
 * Actions that change a node's position, scale, rotation, opacity or colour over time.
 * startWithTarget reads the starting values from the node, and update computes the state for
 * progress t from those values instead of adding to the last frame, so uneven frames cause no
 * drift. The To forms hold a fixed end value; the By forms hold an offset or factor applied to the
 * start. A clone gets only the constructor arguments and reads its own starting values when it
 * starts. Easing may hand update a t outside 0 to 1.
 */
#include "platform/actions.h"

#include <algorithm>
#include <cmath>

#include "platform/node.h"

namespace engine {
namespace {

// A negative duration becomes 0. So does NaN, because the comparison inside std::max fails and the
// first argument is returned.
float nonNegative(float duration) { return std::max(0.0f, duration); }

// Exact at the end (t == 1) so a finished move lands on its target; eased t may leave 0..1.
float lerp(float from, float to, float t) { return t == 1.0f ? to : from + (to - from) * t; }
Vec2 lerp(const Vec2& from, const Vec2& to, float t) { return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)}; }

// Rounds first, then clamps. An eased curve can overshoot to 260, which would wrap round to 4 in
// eight bits without the clamp.
uint8_t toChannel(float value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

// ---- MoveTo

std::shared_ptr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    return std::make_shared<MoveTo>(duration, position);
}
MoveTo::MoveTo(float duration, const Vec2& position) : ActionInterval(nonNegative(duration)), end_(position) {}
ActionPtr MoveTo::clone() const { return std::make_shared<MoveTo>(duration_, end_); }
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not at creation, so the move begins wherever earlier actions have left
    // the node.
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (target_ != nullptr) target_->setPosition(lerp(start_, end_, t));
}

// ---- MoveBy

std::shared_ptr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    return std::make_shared<MoveBy>(duration, delta);
}
MoveBy::MoveBy(float duration, const Vec2& delta) : ActionInterval(nonNegative(duration)), delta_(delta) {}
ActionPtr MoveBy::clone() const { return std::make_shared<MoveBy>(duration_, delta_); }
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin equal to the node's position, so the first update sees no outside movement.
    start_ = previous_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (target_ == nullptr) return;
    // Whatever else moved the node since our last step moves our path too.
    const Vec2 now = target_->getPosition();
    // Say the move is 100 to the right from x = 0 and the node stands at 50 halfway. If something
    // else pushes it to 60, start_ becomes 10 and the move now ends at 110. Two MoveBy actions on
    // one node therefore add up instead of overwriting each other.
    if (!(now == previous_)) start_ = start_ + (now - previous_);
    const Vec2 next = lerp(start_, start_ + delta_, t);
    target_->setPosition(next);
    // Must hold exactly what was just set, or the next update would take this step for outside
    // movement and add it to the path.
    previous_ = next;
}

// ---- ScaleTo / ScaleBy

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return std::make_shared<ScaleTo>(duration, scale, scale);
}
std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return std::make_shared<ScaleTo>(duration, scaleX, scaleY);
}
ScaleTo::ScaleTo(float duration, float scaleX, float scaleY)
    : ActionInterval(nonNegative(duration)), endX_(scaleX), endY_(scaleY) {}
ActionPtr ScaleTo::clone() const { return std::make_shared<ScaleTo>(duration_, endX_, endY_); }
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_ == nullptr) return;
    // A scale set by other code in the meantime is overwritten here; MoveBy's way of following
    // outside changes is not used for scale.
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float factor) {
    return std::make_shared<ScaleBy>(duration, factor, factor);
}
std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
    return std::make_shared<ScaleBy>(duration, factorX, factorY);
}
ScaleBy::ScaleBy(float duration, float factorX, float factorY)
    : ActionInterval(nonNegative(duration)), factorX_(factorX), factorY_(factorY) {}
ActionPtr ScaleBy::clone() const { return std::make_shared<ScaleBy>(duration_, factorX_, factorY_); }
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
    if (target_ == nullptr) return;
    // The factor multiplies the scale found at the start: 2 with a factor of 1.5 ends at 3. A
    // start of 0 stays 0 whatever the factor.
    target_->setScaleX(lerp(startX_, startX_ * factorX_, t));
    target_->setScaleY(lerp(startY_, startY_ * factorY_, t));
}

// ---- RotateTo / RotateBy

std::shared_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    return std::make_shared<RotateTo>(duration, degrees);
}
RotateTo::RotateTo(float duration, float degrees) : ActionInterval(nonNegative(duration)), end_(degrees) {}
ActionPtr RotateTo::clone() const { return std::make_shared<RotateTo>(duration_, end_); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // fmod keeps the sign, so the start lies between -360 and 360 and full turns made earlier are
    // dropped.
    start_ = std::fmod(target->getRotation(), 360.0f);
    // The difference can exceed a full turn, and fmod brings it under 360 so that one correction
    // below is enough. From -350 to 350 the difference is 700, which becomes 340 and then -20.
    delta_ = std::fmod(end_ - start_, 360.0f);
    // From 350 to 10 the difference is -340, which becomes 20: the node turns on through 360 to
    // 370 and is then set to 10. A difference of exactly 180 keeps its sign and so its direction.
    if (delta_ > 180.0f) delta_ -= 360.0f;
    if (delta_ < -180.0f) delta_ += 360.0f;
}
void RotateTo::update(float t) {
    if (target_ == nullptr) return;
    // The way round is the short one; the end is the angle asked for, not an equivalent one.
    target_->setRotation(t == 1.0f ? end_ : start_ + delta_ * t);
}

std::shared_ptr<RotateBy> RotateBy::create(float duration, float degrees) {
    return std::make_shared<RotateBy>(duration, degrees);
}
RotateBy::RotateBy(float duration, float degrees) : ActionInterval(nonNegative(duration)), delta_(degrees) {}
ActionPtr RotateBy::clone() const { return std::make_shared<RotateBy>(duration_, delta_); }
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Neither the start nor the offset is reduced to one turn, so an offset of 720 really turns
    // the node twice.
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_ != nullptr) target_->setRotation(lerp(start_, start_ + delta_, t));
}

// ---- FadeTo / FadeIn / FadeOut

std::shared_ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return std::make_shared<FadeTo>(duration, opacity);
}
FadeTo::FadeTo(float duration, uint8_t opacity) : ActionInterval(nonNegative(duration)), end_(opacity) {}
ActionPtr FadeTo::clone() const { return std::make_shared<FadeTo>(duration_, end_); }
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade begins at the opacity the node has now. FadeIn does not set it to 0 first, so a
    // node that is already opaque shows no change.
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    // The blend is done in float and converted once at the end: from 200 to 0, t = 0.25 gives 150.
    if (target_ != nullptr) target_->setOpacity(toChannel(lerp(start_, end_, t)));
}

std::shared_ptr<FadeIn> FadeIn::create(float duration) { return std::make_shared<FadeIn>(duration); }
FadeIn::FadeIn(float duration) : FadeTo(duration, 255) {}
ActionPtr FadeIn::clone() const { return std::make_shared<FadeIn>(duration_); }

std::shared_ptr<FadeOut> FadeOut::create(float duration) { return std::make_shared<FadeOut>(duration); }
// Ends at opacity 0 and does nothing more: the node is neither hidden nor removed, which takes a
// Hide or RemoveSelf afterwards.
FadeOut::FadeOut(float duration) : FadeTo(duration, 0) {}
// Overrides the inherited clone, which would give a plain FadeTo instead of this type.
ActionPtr FadeOut::clone() const { return std::make_shared<FadeOut>(duration_); }

// ---- TintTo / TintBy

std::shared_ptr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return std::make_shared<TintTo>(duration, Color3B{r, g, b});
}
std::shared_ptr<TintTo> TintTo::create(float duration, const Color3B& color) {
    return std::make_shared<TintTo>(duration, color);
}
TintTo::TintTo(float duration, const Color3B& color) : ActionInterval(nonNegative(duration)), end_(color) {}
ActionPtr TintTo::clone() const { return std::make_shared<TintTo>(duration_, end_); }
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(float t) {
    if (target_ == nullptr) return;
    // Each channel is blended on its own, and toChannel keeps an overshooting curve within 0 to
    // 255.
    target_->setColor(Color3B{toChannel(lerp(start_.r, end_.r, t)), toChannel(lerp(start_.g, end_.g, t)),
                              toChannel(lerp(start_.b, end_.b, t))});
}

std::shared_ptr<TintBy> TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return std::make_shared<TintBy>(duration, dr, dg, db);
}
// The offsets are signed and wider than a channel, so they can darken as well as brighten across
// the full range of 255.
TintBy::TintBy(float duration, int16_t dr, int16_t dg, int16_t db)
    : ActionInterval(nonNegative(duration)), dr_(dr), dg_(dg), db_(db) {}
ActionPtr TintBy::clone() const { return std::make_shared<TintBy>(duration_, dr_, dg_, db_); }
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintBy::update(float t) {
    if (target_ == nullptr) return;
    // Clamped on output only, with start_ left as it was. From 200 with an offset of 100, t = 0.5
    // gives 250, and from about t = 0.55 the channel stays at 255.
    target_->setColor(Color3B{toChannel(start_.r + dr_ * t), toChannel(start_.g + dg_ * t),
                              toChannel(start_.b + db_ * t)});
}

// ---- DelayTime

std::shared_ptr<DelayTime> DelayTime::create(float duration) { return std::make_shared<DelayTime>(duration); }
// A delay holds no values besides its duration, so that is all a clone needs.
DelayTime::DelayTime(float duration) : ActionInterval(nonNegative(duration)) {}
ActionPtr DelayTime::clone() const { return std::make_shared<DelayTime>(duration_); }

}  // namespace engine
