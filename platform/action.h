#pragma once
// The base of every action and the manager that steps them once a frame. Concrete actions
// (move, fade, sequence, ...) are in platform/actions.h.

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;
class Action;
using ActionPtr = std::shared_ptr<Action>;

class Action : public std::enable_shared_from_this<Action> {
public:
    static constexpr int kInvalidTag = -1;
    virtual ~Action() = default;

    // An action is a template: running it on a node uses a fresh copy, so one action object can
    // be handed to several nodes or sequences.
    virtual ActionPtr clone() const = 0;
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    // The manager drops the action before its end (stopped, or its node removed or destroyed).
    // It must not touch its target any more: the node may be mid-destruction. Composites pass
    // it on, and a composite whose target became null stops stepping its children.
    virtual void cancel() { target_ = nullptr; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a duration; subclasses implement update(t) for t running from 0 to 1.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        elapsed_ = 0;
        stepped_ = false;
    }
    // The first step after starting already counts its dt: an action started during frame N
    // has run dt seconds at frame N+1, so durations add up exactly.
    void step(float dt) override;
    bool isDone() const override { return stepped_ && elapsed_ + 1e-5f >= duration_; }
    // t is the fraction of the duration done, 0..1.
    virtual void update(float t) = 0;
    float getElapsed() const { return static_cast<float>(elapsed_); }

protected:
    explicit ActionInterval(float duration) { duration_ = duration; }
    double elapsed_ = 0;  // a float sum of frame steps drifts by a frame within seconds
    bool stepped_ = false;
};

// Happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void step(float) override {
        if (!done_) {
            done_ = true;
            execute();
        }
    }
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        done_ = false;
    }
    virtual void execute() = 0;
    // Sequences call update(1) when an instant action's turn comes.
    void runNow() { step(0); }

private:
    bool done_ = false;
};

class ActionManager final {
public:
    // Starts a copy of `action` on `target`; returns the running copy.
    Action* addAction(const ActionPtr& action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActions(const Node* target) const;
    size_t totalRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);
    void clear();

private:
    struct Entry {
        ActionPtr action;
        Node* target;
        bool paused;
        bool removed;
    };
    void retire(Entry& entry);  // marks it removed; erased after the update
    // Entries are erased only after an update, so an action stepping right now stays alive;
    // the cancel tells it (and a sequence it runs in) to stop at once.
    void cancelEntry(Entry& entry);
    bool hasLive(const Node* target) const { return liveByTarget_.count(target) != 0; }

    std::vector<Entry> entries_;
    // Entries not yet removed, per target: most nodes have none, and a screen change asks for
    // each of its thousands of nodes.
    std::unordered_map<const Node*, size_t> liveByTarget_;
    bool updating_ = false;
};

}  // namespace engine
