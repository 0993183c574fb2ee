/*
 * Builds actions out of other actions: one after another, side by side, a set number of times, or
 * without end. The first three turn their fraction t back into seconds and derive each child's own
 * fraction from that, while the endless one steps its child by frame time. A child gets
 * startWithTarget, then updates, then either stop when finished or cancel when cut short.
 * Callbacks can end the composite in the middle of an update, so target_ is checked again after a
 * child has been advanced.
 */
#include "platform/actions.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/node.h"

namespace engine {
namespace {

// More restarts than this in one frame means a near-zero duration: the rest is dropped.
constexpr int kMaxCyclesPerStep = 100;

// A child of a composite: an interval or an instant action. Anything else never ends (or ends
// in a way the timeline cannot place) and is refused with a log line.
FiniteTimeActionPtr timelineChild(const ActionPtr& action, const char* composite) {
    // A null is skipped without a log line; Repeat::create reports it itself.
    if (!action) return nullptr;
    const bool placeable = dynamic_cast<ActionInterval*>(action.get()) != nullptr ||
                           dynamic_cast<ActionInstant*>(action.get()) != nullptr;
    if (!placeable) {
        logWarning("%s: an action without an end cannot be part of it; dropped", composite);
        return nullptr;
    }
    return std::static_pointer_cast<FiniteTimeAction>(action);
}

std::vector<FiniteTimeActionPtr> timelineChildren(const std::vector<ActionPtr>& actions, const char* composite) {
    std::vector<FiniteTimeActionPtr> children;
    children.reserve(actions.size());
    for (const auto& action : actions) {
        if (FiniteTimeActionPtr child = timelineChild(action, composite)) children.push_back(std::move(child));
    }
    return children;
}

FiniteTimeActionPtr cloneFinite(const FiniteTimeAction& action) {
    return std::static_pointer_cast<FiniteTimeAction>(action.clone());
}

// Moves a child to fraction t of its own time. An instant child is only ever finished.
void advance(ActionInterval* interval, ActionInstant* instant, float t) {
    if (interval != nullptr) {
        interval->update(t);
    } else {
        instant->runNow();
    }
}

}  // namespace

// ---- Sequence

std::shared_ptr<Sequence> Sequence::create(std::initializer_list<ActionPtr> actions) {
    return create(std::vector<ActionPtr>(actions));
}

std::shared_ptr<Sequence> Sequence::create(const std::vector<ActionPtr>& actions) {
    return std::make_shared<Sequence>(timelineChildren(actions, "Sequence"));
}

Sequence::Sequence(std::vector<FiniteTimeActionPtr> children) : ActionInterval(0) {
    // Summed as a double so that many short children do not pile up float rounding; duration_ is
    // the rounded copy.
    double time = 0;
    for (auto& action : children) {
        if (!action) continue;
        Child child;
        // These raw pointers spare a cast on each update. They stay valid because child.action
        // owns the object, and moving the shared pointer does not move it.
        child.interval = dynamic_cast<ActionInterval*>(action.get());
        child.instant = child.interval != nullptr ? nullptr : dynamic_cast<ActionInstant*>(action.get());
        if (child.interval == nullptr && child.instant == nullptr) continue;
        child.begin = time;
        // A negative duration counts as zero, so begin and end never run backwards.
        time += std::max(0.0f, action->getDuration());
        child.end = time;
        child.action = std::move(action);
        children_.push_back(std::move(child));
    }
    duration_ = static_cast<float>(time);
}

ActionPtr Sequence::clone() const {
    std::vector<FiniteTimeActionPtr> copies;
    copies.reserve(children_.size());
    // Children are cloned too, so two running copies share no progress.
    for (const auto& child : children_) copies.push_back(cloneFinite(*child.action));
    return std::make_shared<Sequence>(std::move(copies));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // At most one child is running at a time, and finished ones were stopped in update, so only
    // the current one is passed the call.
    if (currentStarted_ && current_ < children_.size()) children_[current_].action->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::cancel() {
    if (currentStarted_ && current_ < children_.size()) children_[current_].action->cancel();
    currentStarted_ = false;
    ActionInterval::cancel();
}

void Sequence::update(float t) {
    // Every call out to a child may end this sequence (a callback removing the node, stopping
    // the action): a null target then means stop here and touch nothing more.
    const bool atEnd = t >= 1.0f;
    // The loop can pass several children in one update. With children of 1 s, an instant and 2 s,
    // the ends are 1, 1 and 3; t = 0.5 gives 1.5 s, so the first is finished, the instant runs,
    // and the third gets (1.5 - 1) / 2 = 0.25.
    const double time = children_.empty() ? 0.0 : t * children_.back().end;
    while (target_ != nullptr && current_ < children_.size()) {
        Child& child = children_[current_];
        if (!currentStarted_) {
            child.action->startWithTarget(target_);
            currentStarted_ = true;
        }
        // A child without length is finished as soon as it is reached, which also keeps the
        // division below from dividing by zero.
        if (atEnd || time >= child.end || child.end <= child.begin) {
            // A child always gets a final 1, even when the frame jumps past its end, so its end
            // state is applied before the next child starts.
            advance(child.interval, child.instant, 1.0f);
            if (target_ == nullptr) return;
            child.action->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        advance(child.interval, child.instant, static_cast<float>((time - child.begin) / (child.end - child.begin)));
        return;
    }
}

// ---- Spawn

std::shared_ptr<Spawn> Spawn::create(std::initializer_list<ActionPtr> actions) {
    return create(std::vector<ActionPtr>(actions));
}

std::shared_ptr<Spawn> Spawn::create(const std::vector<ActionPtr>& actions) {
    return std::make_shared<Spawn>(timelineChildren(actions, "Spawn"));
}

Spawn::Spawn(std::vector<FiniteTimeActionPtr> children) : ActionInterval(0) {
    for (auto& action : children) {
        if (!action) continue;
        Child child;
        child.interval = dynamic_cast<ActionInterval*>(action.get());
        child.instant = child.interval != nullptr ? nullptr : dynamic_cast<ActionInstant*>(action.get());
        if (child.interval == nullptr && child.instant == nullptr) continue;
        // The children run together, so the longest one sets the duration.
        longest_ = std::max(longest_, static_cast<double>(std::max(0.0f, action->getDuration())));
        child.action = std::move(action);
        children_.push_back(std::move(child));
    }
    duration_ = static_cast<float>(longest_);
}

ActionPtr Spawn::clone() const {
    std::vector<FiniteTimeActionPtr> copies;
    copies.reserve(children_.size());
    for (const auto& child : children_) copies.push_back(cloneFinite(*child.action));
    return std::make_shared<Spawn>(std::move(copies));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& child : children_) {
        // Cleared on each start, so a Spawn inside a Repeat runs its children again in every
        // round.
        child.finished = false;
        child.action->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (auto& child : children_) {
        // A child that ended early was already stopped in update and must not be stopped twice.
        if (!child.finished) child.action->stop();
        child.finished = true;
    }
    ActionInterval::stop();
}

void Spawn::cancel() {
    for (auto& child : children_) {
        if (!child.finished) child.action->cancel();
        child.finished = true;
    }
    ActionInterval::cancel();
}

void Spawn::update(float t) {
    const bool atEnd = t >= 1.0f;
    // Each child runs on its own clock: with children of 1 s and 4 s, t = 0.5 gives 2 s, so the
    // first is finished and the second gets 2 / 4 = 0.5.
    const double time = t * longest_;
    for (auto& child : children_) {
        // Checked on each pass because stopping the previous child may have ended the spawn.
        if (target_ == nullptr) return;
        if (child.finished) continue;
        const double duration = std::max(0.0f, child.action->getDuration());
        if (atEnd || time >= duration || duration <= 0) {
            advance(child.interval, child.instant, 1.0f);
            if (target_ == nullptr) return;
            child.action->stop();
            child.finished = true;
        } else {
            advance(child.interval, child.instant, static_cast<float>(time / duration));
        }
    }
}

// ---- Repeat

std::shared_ptr<Repeat> Repeat::create(const ActionPtr& action, unsigned times) {
    FiniteTimeActionPtr inner = timelineChild(action, "Repeat");
    if (!inner) {
        if (!action) logWarning("Repeat: no action given");
        return nullptr;
    }
    return std::make_shared<Repeat>(std::move(inner), times);
}

Repeat::Repeat(FiniteTimeActionPtr inner, unsigned times)
    : ActionInterval(0), inner_(std::move(inner)), times_(times) {
    innerInterval_ = dynamic_cast<ActionInterval*>(inner_.get());
    innerInstant_ = innerInterval_ != nullptr ? nullptr : dynamic_cast<ActionInstant*>(inner_.get());
    // With times_ at 0 the duration is 0 and update never enters its loop, so the inner action is
    // not started.
    duration_ = static_cast<float>(static_cast<double>(std::max(0.0f, inner_->getDuration())) * times_);
}

ActionPtr Repeat::clone() const { return std::make_shared<Repeat>(cloneFinite(*inner_), times_); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    // Between rounds the inner action has already been stopped, so the flag prevents a second
    // stop.
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::cancel() {
    if (innerRunning_) inner_->cancel();
    innerRunning_ = false;
    ActionInterval::cancel();
}

void Repeat::update(float t) {
    const bool atEnd = t >= 1.0f;
    const double once = std::max(0.0f, inner_->getDuration());
    const double time = t * once * times_;
    while (target_ != nullptr && done_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        // Time within the current round. With 3 rounds of 2 s, t = 0.75 gives 4.5 s: local is 4.5,
        // then 2.5, which finishes two rounds, then 0.5, so the third round gets 0.25.
        const double local = time - once * done_;
        // At the end the remaining rounds are all played out, so the inner action completes
        // exactly times_ times even after a long frame. A zero-length inner action does so in a
        // single update.
        if (atEnd || local >= once || once <= 0) {
            advance(innerInterval_, innerInstant_, 1.0f);
            if (target_ == nullptr) return;
            inner_->stop();
            innerRunning_ = false;
            ++done_;
            continue;
        }
        advance(innerInterval_, innerInstant_, static_cast<float>(local / once));
        return;
    }
}

// ---- RepeatForever

std::shared_ptr<RepeatForever> RepeatForever::create(const ActionPtr& action) {
    // The cast also fails on null, so a missing action logs the same line. Instant actions are
    // refused because they have no time to loop over.
    auto inner = std::dynamic_pointer_cast<ActionInterval>(action);
    if (!inner) {
        logWarning("RepeatForever: needs an action over time");
        return nullptr;
    }
    return std::make_shared<RepeatForever>(std::move(inner));
}

RepeatForever::RepeatForever(ActionIntervalPtr inner) : inner_(std::move(inner)) {}

ActionPtr RepeatForever::clone() const {
    auto inner = std::static_pointer_cast<ActionInterval>(inner_->clone());
    return std::make_shared<RepeatForever>(std::move(inner));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    cycleStart_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::cancel() {
    inner_->cancel();
    Action::cancel();
}

void RepeatForever::step(float dt) {
    if (target_ == nullptr) return;
    elapsed_ += dt;
    inner_->step(dt);
    const double once = std::max(0.0f, inner_->getDuration());
    // Carries time over from one round to the next. With a 0.5 s inner action and dt = 1.2, the
    // first step finishes a round, the restarted one gets 0.7 and finishes too, and the third gets
    // 0.2.
    for (int cycle = 0; target_ != nullptr && inner_->isDone(); ++cycle) {
        inner_->stop();
        cycleStart_ += once;
        inner_->startWithTarget(target_);
        // A 0.001 s action in a 0.5 s frame would owe 500 rounds: it stops after 100, and moving
        // cycleStart_ up to elapsed_ forgets the rest, so the next frame does not inherit them.
        if (once <= 0 || cycle + 1 >= kMaxCyclesPerStep) {
            cycleStart_ = elapsed_;  // once a frame at most; no backlog
            return;
        }
        // The next round starts where the last one really ended, not at this frame's start.
        inner_->step(static_cast<float>(elapsed_ - cycleStart_));
    }
}

}  // namespace engine
