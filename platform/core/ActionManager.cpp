#include "platform/action.h"

#include <algorithm>

#include "platform/node.h"

namespace engine {

void ActionInterval::step(float dt) {
    stepped_ = true;
    elapsed_ += dt;
    const float t = duration_ > 0 ? std::clamp((elapsed_ + 1e-5f) / duration_, 0.0f, 1.0f) : 1.0f;
    update(t);
}

Action* ActionManager::addAction(const ActionPtr& action, Node* target, bool paused) {
    if (!action || target == nullptr) return nullptr;
    ActionPtr running = action->clone();
    running->setTag(action->getTag());
    entries_.push_back(Entry{running, target, paused, false});
    running->startWithTarget(target);
    return running.get();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& e : entries_) {
        if (e.target == target) e.removed = true;
    }
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_) {
        if (e.action.get() == action) e.removed = true;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& e : entries_) {
        if (!e.removed && e.target == target && e.action->getTag() == tag) {
            e.removed = true;
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& e : entries_) {
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action.get();
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [&](const Entry& e) { return !e.removed && e.target == target; }));
}

size_t ActionManager::totalRunningActions() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

void ActionManager::pauseTarget(Node* target) {
    for (auto& e : entries_) {
        if (e.target == target) e.paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    for (auto& e : entries_) {
        if (e.target == target) e.paused = false;
    }
}

void ActionManager::update(float dt) {
    const size_t count = entries_.size();  // actions started during this frame begin next frame
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || entries_[i].paused) continue;
        ActionPtr action = entries_[i].action;  // held: the step may remove its own target
        std::shared_ptr<Node> holdTarget = entries_[i].target->weak_from_this().lock();
        action->step(dt);
        if (!entries_[i].removed && action->isDone()) {
            entries_[i].removed = true;
            action->stop();
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void ActionManager::clear() {
    for (auto& e : entries_) e.removed = true;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

}  // namespace engine
