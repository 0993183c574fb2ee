/*
 * Keeps a tree of nodes in which a parent shares ownership of its children and a child points back
 * with a plain pointer. Children are stored as added and sorted on demand, when getChildren finds
 * the list marked dirty. Entering and leaving the stage runs down the tree, resuming or pausing
 * the timers and actions that the Director's scheduler and action manager keep under the node's
 * address. World transforms are composed by walking up to the root, while drawing walks down and
 * hands each child a DrawState built from its parent's.
 */
#include "platform/node.h"

#include <algorithm>
#include <cmath>

#include "platform/director.h"

namespace engine {
namespace {
// One counter serves all nodes, so two siblings with the same z-order still have a definite order.
// The increment is not atomic: create and add nodes on one thread.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}
}  // namespace

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    // A matrix that flattens an axis has no inverse; identity stands in for it, and the division
    // below is avoided. Example: a=2, d=4, b=c=0, tx=10, ty=20 gives det 8 and the inverse a=0.5,
    // d=0.25, tx=-5, ty=-5.
    if (det == 0.0f) return identity();
    const float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Node::Node() : orderOfArrival_(nextArrival()) {}

Node::~Node() {
    // Children may be held elsewhere and outlive this node, so their plain back pointers must be
    // cleared.
    for (auto& child : children_) child->parent_ = nullptr;
    // A node can outlive the Director; asking for the instance then would create a new one just to
    // remove nothing.
    if (Director::hasInstance()) {
        Director::getInstance()->getScheduler().unscheduleAll(this);
        Director::getInstance()->getActionManager().removeAllActionsFromTarget(this);
    }
}

std::shared_ptr<Node> Node::create() { return std::make_shared<Node>(); }

void Node::addChild(const NodePtr& child, int localZOrder, int tag) {
    if (!child || child.get() == this) return;
    if (child->parent_ != nullptr) {
        // Moving between parents passes cleanup=false, so the child's timers and actions survive
        // the move.
        child->removeFromParent(false);
    }
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    // A fresh number places a re-added child after siblings of equal z-order, and makes it the
    // last choice in lookups by tag or name.
    child->orderOfArrival_ = nextArrival();
    children_.push_back(child);
    childrenDirty_ = true;
    // Under a running parent the child must catch up at once; otherwise it enters later, with the
    // parent's own onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(const NodePtr& child, int localZOrder, const std::string& name) {
    // The null test is needed here too, because the name is set before the other overload makes
    // its own check. The child keeps the tag it had.
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder, child->tag_);
}

void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const NodePtr& p) { return p.get() == child; });
    if (it == children_.end()) return;
    NodePtr hold = *it;  // keeps the child alive through its exit events
    // The exit events and cleanup run while parent_ is still set, so handlers can reach the
    // parent. The link is cut after them.
    if (running_) {
        hold->onExitTransitionDidStart();
        hold->onExit();
    }
    if (cleanup) hold->cleanup();
    hold->parent_ = nullptr;
    // Look the child up again: its exit handlers may have changed our children.
    std::erase_if(children_, [&](const NodePtr& p) { return p.get() == child; });
}

void Node::removeChild(Node* child, bool cleanup) {
    // Null and nodes with another parent are ignored, so the removals by tag and by name can pass
    // on a failed lookup.
    if (child != nullptr && child->parent_ == this) detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }
void Node::removeChildByName(const std::string& name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

void Node::removeAllChildren(bool cleanup) {
    std::vector<NodePtr> old;
    // Emptying the list first lets exit handlers change children_ without disturbing this loop. A
    // child added by such a handler lands in the new list and stays.
    old.swap(children_);
    for (auto& child : old) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool cleanup) {
    // The parent may hold the last reference, and then this node is destroyed before the call
    // returns. Touch no member after it.
    if (parent_ != nullptr) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    Node* found = nullptr;
    for (const auto& child : children_) {
        // The earliest arrival wins, whether or not the list has been sorted. With tag 7 on
        // arrival 12 (z 0) and arrival 15 (z -1), sorting puts 15 first, yet 12 is returned.
        if (child->tag_ == tag && (found == nullptr || child->orderOfArrival_ < found->orderOfArrival_)) found = child.get();
    }
    return found;
}

Node* Node::getChildByName(const std::string& name) const {
    Node* found = nullptr;
    for (const auto& child : children_) {
        if (child->name_ == name && (found == nullptr || child->orderOfArrival_ < found->orderOfArrival_)) found = child.get();
    }
    return found;
}

Node* Node::findDescendantByName(const std::string& name) const {
    // A direct child wins over deeper matches. After that the search goes depth first in draw
    // order, so a deep match under the first child beats a shallower one under the second.
    if (Node* direct = getChildByName(name)) return direct;
    for (const auto& child : getChildren()) {
        if (Node* deep = child->findDescendantByName(name)) return deep;
    }
    return nullptr;
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    // Orders by z, then by arrival: (z 1, arrival 3), (z 0, arrival 5), (z 0, arrival 4) becomes
    // arrivals 4, 5, 3.
    std::stable_sort(children_.begin(), children_.end(), [](const NodePtr& l, const NodePtr& r) {
        if (l->localZOrder_ != r->localZOrder_) return l->localZOrder_ < r->localZOrder_;
        return l->orderOfArrival_ < r->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// The reference is to the live list. Code that may add or remove children while looping must take
// a copy, as the enter and exit methods do.
const std::vector<NodePtr>& Node::getChildren() const {
    sortChildren();
    return children_;
}

void Node::setLocalZOrder(int z) {
    localZOrder_ = z;
    // The parent's list is just marked here; the sort waits for the next getChildren, so many
    // changes cost one sort.
    if (parent_ != nullptr) parent_->childrenDirty_ = true;
}

uint8_t Node::getDisplayedOpacity() const {
    float opacity = opacity_ / 255.0f;
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        // The first ancestor that does not cascade ends the walk, and its own opacity is left out
        // too. Rounding happens once at the end: 128 under a cascading 128 gives 64.
        if (!p->cascadeOpacity_) break;
        opacity *= p->opacity_ / 255.0f;
    }
    return static_cast<uint8_t>(std::lround(opacity * 255.0f));
}

Color3B Node::getDisplayedColor() const {
    Color3B c = color_;
    for (const Node* p = parent_; p != nullptr && p->cascadeColor_; p = p->parent_) {
        // Each level truncates: 200 under 128 is 25600 / 255 = 100.
        c.r = static_cast<uint8_t>(c.r * p->color_.r / 255);
        c.g = static_cast<uint8_t>(c.g * p->color_.g / 255);
        c.b = static_cast<uint8_t>(c.b * p->color_.b / 255);
    }
    return c;
}

AffineTransform Node::getNodeToParentTransform() const {
    // Translate the anchor to the origin, scale, rotate (clockwise), then move to the position.
    const float radians = -rotation_ * 3.14159265358979f / 180.0f;
    // The angle was negated because this matrix turns counter-clockwise with y pointing up. A
    // rotation_ of 90 gives sn = -1, which sends the x axis to (0, -1).
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    const float ax = anchorPoint_.x * contentSize_.width;
    const float ay = anchorPoint_.y * contentSize_.height;
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // The offset is chosen so that the anchor lands on position_. Size 100x50, anchor (0.5, 0.5),
    // scale 2 and position (10, 20) give tx = 10 - 100 = -90 and ty = 20 - 50 = -30.
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's transform is applied after what was gathered below it. Nothing is cached, so
    // the cost grows with the depth.
    for (const Node* p = parent_; p != nullptr; p = p->parent_) t = p->getNodeToParentTransform().after(t);
    return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    // If this node or an ancestor has a zero scale, inverted() falls back to identity and the
    // world point comes back unchanged.
    return getNodeToWorldTransform().inverted().apply(worldPoint);
}

Rect Node::getBoundingBox() const {
    // The result is in the parent's coordinates and covers this node's content size, not its
    // children.
    return boundsOf(getNodeToParentTransform(), Rect(0, 0, contentSize_.width, contentSize_.height));
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

void Node::schedule(Scheduler::Callback callback, float interval, const std::string& key) {
    // The interval doubles as the first delay, so the first call comes one interval from now; an
    // interval of 0 means a call per frame.
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, interval, key);
}

void Node::schedule(Scheduler::Callback callback, float interval, unsigned repeat, float delay, const std::string& key) {
    // A timer set while the node is off stage starts paused and waits for onEnter to resume it.
    // The weak pointer lets the scheduler hold the node during the call; it is empty for a node
    // not owned by a shared_ptr.
    Director::getInstance()->getScheduler().schedule(this, key, std::move(callback), interval, repeat, delay, !running_,
                                                     weak_from_this());
}

void Node::scheduleOnce(Scheduler::Callback callback, float delay, const std::string& key) {
    Director::getInstance()->getScheduler().scheduleOnce(this, key, std::move(callback), delay, !running_,
                                                         weak_from_this());
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler().unschedule(this, key); }
void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler().unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler().isScheduled(this, key);
}

Action* Node::runAction(const ActionPtr& action) {
    return Director::getInstance()->getActionManager().addAction(action, this, !running_);
}
void Node::stopAllActions() { Director::getInstance()->getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager().numberOfRunningActions(this);
}

void Node::onEnter() {
    // Set before the children enter, so a child added by a handler is entered by addChild. It is
    // missing from the copy below, hence not entered twice here.
    running_ = true;
    Director::getInstance()->getScheduler().resume(this);
    Director::getInstance()->getActionManager().resumeTarget(this);
    const auto children = getChildren();  // a handler may change the list
    for (const auto& child : children) {
        // An earlier sibling's handler may have removed this child; the copy keeps it alive, but
        // it no longer belongs to the walk.
        if (child->parent_ == this) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    const auto children = getChildren();
    for (const auto& child : children) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    const auto children = getChildren();
    for (const auto& child : children) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    running_ = false;
    // Leaving the stage merely pauses timers and actions, so a node that enters again goes on
    // where it stopped. cleanup() is what drops them.
    Director::getInstance()->getScheduler().pause(this);
    Director::getInstance()->getActionManager().pauseTarget(this);
    const auto children = getChildren();
    for (const auto& child : children) {
        if (child->parent_ == this) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    const auto children = getChildren();
    for (const auto& child : children) child->cleanup();
}

DrawState Node::childState(const DrawState& parentState) const {
    DrawState state;
    state.transform = parentState.transform.after(getNodeToParentTransform());
    state.opacity = parentState.opacity * (opacity_ / 255.0f);
    // The child's own colour goes in untinted; visitChildren multiplies in the parent's colour
    // when that cascades.
    state.color = color_;
    return state;
}

void Node::visitChildren(Renderer& renderer, const DrawState& state, bool below) {
    // The opacity handed down cascades only when enabled; colour likewise.
    DrawState handed = state;
    // This also drops the fade inherited from higher ancestors, in line with where
    // getDisplayedOpacity stops.
    if (!cascadeOpacity_) handed.opacity = 1.0f;
    // This is a reference, so drawing code must not change this node's child list.
    const auto& children = getChildren();
    for (const auto& child : children) {
        // One pass takes the negative z-orders and the other takes zero and above, so each child
        // falls in exactly one.
        if ((child->localZOrder_ < 0) != below) continue;
        if (!child->visible_) continue;
        DrawState cs = child->childState(handed);
        if (cascadeColor_) {
            cs.color.r = static_cast<uint8_t>(cs.color.r * state.color.r / 255);
            cs.color.g = static_cast<uint8_t>(cs.color.g * state.color.g / 255);
            cs.color.b = static_cast<uint8_t>(cs.color.b * state.color.b / 255);
        }
        child->visit(renderer, cs);
    }
}

void Node::visit(Renderer& renderer, const DrawState& state) {
    if (!visible_) return;
    // Keeps the node alive should its last other owner let go during drawing.
    const NodePtr hold = weak_from_this().lock();
    visitChildren(renderer, state, true);
    // Must come after the lower children, since each visited child sets itself as the owner.
    renderer.setDrawOwner(orderOfArrival_);
    draw(renderer, state);
    visitChildren(renderer, state, false);
}

// A plain node draws nothing itself and serves to group its children.
void Node::draw(Renderer&, const DrawState&) {}

}  // namespace engine
