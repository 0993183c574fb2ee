/*
 * An interval action that moves a ProgressTimer's percentage evenly from one value to another.
 */
#include "platform/progress_timer.h"

namespace engine {

std::shared_ptr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return std::make_shared<ProgressFromTo>(duration, fromPercentage, toPercentage);
}

ProgressFromTo::ProgressFromTo(float duration, float fromPercentage, float toPercentage)
    : ActionInterval(duration), from_(fromPercentage), to_(toPercentage) {}

ActionPtr ProgressFromTo::clone() const {
    auto copy = std::make_shared<ProgressFromTo>(duration_, from_, to_);
    copy->setTag(getTag());
    return copy;
}

void ProgressFromTo::update(float t) {
    // From 20 to 60, t = 0.25 gives 30. A target of another type, or none, is left alone.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

}  // namespace engine
