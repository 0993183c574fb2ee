/*
 * Runs actions on nodes by stepping a list of entries once per update. Adding clones the given
 * action and starts the clone, and a finished action gets stop while a removed one gets cancel.
 * Removal only marks an entry, and the sweep at the end of update erases it, so the list keeps its
 * order while it is walked. A count of live entries per target is kept in step with those marks.
 */
#include "platform/action.h"

#include <algorithm>

#include "platform/node.h"

namespace engine {

void ActionInterval::step(float dt) {
    stepped_ = true;
    elapsed_ += dt;
    // The small addition makes up for rounding in summed frame times, so an action ends on the
    // frame where its time is up instead of one later. Without a duration, t is 1 on the first
    // step.
    const double t = duration_ > 0 ? std::clamp((elapsed_ + 1e-5) / duration_, 0.0, 1.0) : 1.0;
    update(static_cast<float>(t));
}

Action* ActionManager::addAction(const ActionPtr& action, Node* target, bool paused) {
    if (!action || target == nullptr) return nullptr;
    ActionPtr running = action->clone();
    if (!running) return nullptr;
    running->setTag(action->getTag());
    entries_.push_back(Entry{running, target, paused, false});
    ++liveByTarget_[target];
    running->startWithTarget(target);
    // Points to the running clone, not to the action passed in; removeAction needs this pointer.
    return running.get();
}

void ActionManager::retire(Entry& entry) {
    // The guard keeps an entry from being counted down twice.
    if (entry.removed) return;
    entry.removed = true;
    auto it = liveByTarget_.find(entry.target);
    if (it != liveByTarget_.end() && --it->second == 0) liveByTarget_.erase(it);
}

void ActionManager::cancelEntry(Entry& entry) {
    if (entry.removed) return;
    // Marked before cancel runs, so a removal triggered from inside cancel skips this entry.
    retire(entry);
    entry.action->cancel();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!hasLive(target)) return;
    for (auto& e : entries_) {
        if (e.target == target) cancelEntry(e);
    }
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_) {
        if (e.action.get() == action) cancelEntry(e);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!hasLive(target)) return;
    for (auto& e : entries_) {
        if (!e.removed && e.target == target && e.action->getTag() == tag) {
            cancelEntry(e);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!hasLive(target)) return nullptr;
    for (const auto& e : entries_) {
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action.get();
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
    auto it = liveByTarget_.find(target);
    return it == liveByTarget_.end() ? 0 : it->second;
}

size_t ActionManager::totalRunningActions() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (!hasLive(target)) return;
    for (auto& e : entries_) {
        // Reaches just the entries that exist now; an action added later follows its own paused
        // argument.
        if (e.target == target) e.paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (!hasLive(target)) return;
    for (auto& e : entries_) {
        if (e.target == target) e.paused = false;
    }
}

void ActionManager::update(float dt) {
    updating_ = true;
    const size_t count = entries_.size();  // actions started during this frame begin next frame
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || entries_[i].paused) continue;
        ActionPtr action = entries_[i].action;  // held: the step may remove its own target
        // Keeps a shared-owned node alive until this pass ends, even if the step drops its last
        // other owner.
        std::shared_ptr<Node> holdTarget = entries_[i].target->weak_from_this().lock();
        action->step(dt);
        // Indexed afresh because an action added during the step may have moved the vector's
        // storage. The removed test keeps a cancelled action from being stopped as well.
        if (!entries_[i].removed && action->isDone()) {
            retire(entries_[i]);
            action->stop();
        }
    }
    updating_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void ActionManager::clear() {
    for (auto& e : entries_) cancelEntry(e);
    liveByTarget_.clear();
    if (!updating_) entries_.clear();  // during an update the loop still reads the entries
}

}  // namespace engine
