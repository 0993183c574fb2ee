/*
 * Timed action that slides a ProgressTimer's percentage to a set value: startWithTarget records
 * where the timer stands, and update interpolates from there.
 */
#include "platform/progress_timer.h"

namespace engine {

std::shared_ptr<ProgressTo> ProgressTo::create(float duration, float toPercentage) {
    return std::make_shared<ProgressTo>(duration, toPercentage);
}

ProgressTo::ProgressTo(float duration, float toPercentage) : ActionInterval(duration), to_(toPercentage) {}

ActionPtr ProgressTo::clone() const {
    auto copy = std::make_shared<ProgressTo>(duration_, to_);
    copy->setTag(getTag());
    return copy;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) from_ = timer->getPercentage();
}

// From 20 to 80, a t of 0.5 sets 50. A target that is no ProgressTimer is left alone.
void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

}  // namespace engine
