/*
 * Hands touches to registered listeners and remembers which of them claimed a touch. A new touch
 * is offered to listeners with negative fixed priority, then to those of visible nodes from the
 * topmost down, then to the other fixed ones. Those that claim it are stored under the touch id,
 * and only they receive its moves and its end or cancellation. Handlers may change registrations
 * or touches while they run, so delivery works on copies and checks each listener again before
 * calling it.
 */
#include "platform/touch.h"

#include <algorithm>
#include <unordered_map>

#include "platform/director.h"
#include "platform/log.h"
#include "platform/node.h"

namespace engine {
namespace {

// A plain pointer, never destroyed at exit: widgets ending during static destruction still ask for it.
TouchDispatcher* instance = nullptr;

// Drawing order of the visible tree: children below (z < 0), the node, children above.
void collectDrawingOrder(Node* node, std::vector<Node*>& order) {
    // Leaves out the whole subtree, so nodes below a hidden one are not offered new touches.
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();  // nothing runs during the walk, so the list stays put
    for (const auto& child : children) {
        if (child->getLocalZOrder() < 0) collectDrawingOrder(child.get(), order);
    }
    order.push_back(node);
    for (const auto& child : children) {
        if (child->getLocalZOrder() >= 0) collectDrawingOrder(child.get(), order);
    }
}

Node* runningScene() {
    // Asked first so that a touch does not create a Director merely to find out that there is no
    // scene.
    if (!Director::hasInstance()) return nullptr;
    return Director::getInstance()->getRunningScene();
}

}  // namespace

TouchDispatcher* TouchDispatcher::getInstance() {
    if (instance == nullptr) instance = new TouchDispatcher();
    return instance;
}

bool TouchDispatcher::hasInstance() { return instance != nullptr; }

void TouchDispatcher::destroyInstance() {
    TouchDispatcher* old = instance;
    // Cleared before the delete, so code that runs during destruction finds no instance and not a
    // half-destroyed one.
    instance = nullptr;
    delete old;
}

TouchDispatcher::~TouchDispatcher() {
    // Listeners are shared and can outlive the dispatcher; with the flag cleared they can be
    // registered again.
    for (auto& r : registrations_) r.listener->registered_ = false;
}

void TouchDispatcher::addEventListenerWithSceneGraphPriority(const TouchListenerPtr& listener, Node* node) {
    if (!listener || node == nullptr) {
        logWarning("TouchDispatcher: a scene-graph listener needs a listener and a node");
        return;
    }
    if (listener->registered_) {
        logWarning("TouchDispatcher: listener already registered; ignored");
        return;
    }
    std::weak_ptr<Node> alive = node->weak_from_this();
    // Expired when no shared_ptr owns the node, which is also the case inside the node's own
    // constructor. Without an owner its end could not be noticed, so the listener is refused.
    if (alive.expired()) {
        logWarning("TouchDispatcher: node \"%s\" is not owned by a shared_ptr; listener refused",
                   node->getName().c_str());
        return;
    }
    listener->registered_ = true;
    // The weak pointer tells whether the node is alive, the raw address serves as a lookup key,
    // and the serial keeps registration order among equals.
    registrations_.push_back({listener, std::move(alive), node, true, 0, nextSerial_++});
}

void TouchDispatcher::addEventListenerWithFixedPriority(const TouchListenerPtr& listener, int priority) {
    if (!listener) return;
    if (listener->registered_) {
        logWarning("TouchDispatcher: listener already registered; ignored");
        return;
    }
    listener->registered_ = true;
    registrations_.push_back({listener, {}, nullptr, false, priority, nextSerial_++});
}

void TouchDispatcher::removeEventListener(EventListenerTouchOneByOne* listener) {
    if (listener == nullptr) return;
    std::erase_if(registrations_, [&](const Registration& r) {
        if (r.listener.get() != listener) return false;
        // Clearing the flag also ends touches in progress: claims stored in active_ keep the
        // listener alive, but deliver skips it once it is unregistered.
        r.listener->registered_ = false;
        return true;
    });
}

void TouchDispatcher::removeEventListenersForNode(const Node* node) {
    if (node == nullptr) return;
    std::erase_if(registrations_, [&](const Registration& r) {
        // Compares the raw address, so it also works while the node is being destroyed and its
        // weak pointer has already expired.
        if (!r.sceneGraph || r.nodeAddress != node) return false;
        r.listener->registered_ = false;
        return true;
    });
}

void TouchDispatcher::removeAllEventListeners() {
    for (auto& r : registrations_) r.listener->registered_ = false;
    registrations_.clear();
}

size_t TouchDispatcher::getListenerCount() const {
    return static_cast<size_t>(std::count_if(registrations_.begin(), registrations_.end(), [](const Registration& r) {
        // Entries of dead nodes stay in the list until the next purge, so they are left out of the
        // count here.
        return !r.sceneGraph || !r.node.expired();
    }));
}

void TouchDispatcher::purgeDeadNodes() {
    std::erase_if(registrations_, [](const Registration& r) {
        if (!r.sceneGraph || !r.node.expired()) return false;
        r.listener->registered_ = false;
        return true;
    });
}

// Builds the complete offer order as copies that share ownership of the listeners. The
// Registration pointers used inside are valid only while registrations_ is unchanged, so they must
// not leave this method.
std::vector<TouchDispatcher::Claim> TouchDispatcher::listenersForNewTouch() {
    purgeDeadNodes();
    std::vector<const Registration*> before;
    std::vector<const Registration*> after;
    std::unordered_multimap<const Node*, const Registration*> byNode;
    for (const auto& r : registrations_) {
        if (!r.sceneGraph) {
            (r.priority < 0 ? before : after).push_back(&r);
        } else {
            byNode.emplace(r.nodeAddress, &r);
        }
    }
    const auto byPriority = [](const Registration* l, const Registration* r) {
        // Lower priority goes first and ties go by registration: -5, -1, then the scene-graph
        // listeners, then 0, 3.
        if (l->priority != r->priority) return l->priority < r->priority;
        return l->serial < r->serial;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);

    std::vector<Claim> line;
    for (const Registration* r : before) line.push_back({r->listener, {}, false});
    if (Node* scene = runningScene(); scene != nullptr && !byNode.empty()) {
        std::vector<Node*> order;
        collectDrawingOrder(scene, order);
        // Backwards through the drawing order, so the node drawn last, on top, is asked first.
        // Listeners on nodes outside the visible running scene get no turn.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            auto [first, last] = byNode.equal_range(*it);
            std::vector<const Registration*> here;
            for (auto m = first; m != last; ++m) {
                // The address may belong to a newer node: only the registered node counts.
                if (m->second->node.lock().get() == *it) here.push_back(m->second);
            }
            // The hash map does not promise registration order for listeners on the same node, so
            // it is restored here.
            std::sort(here.begin(), here.end(),
                      [](const Registration* l, const Registration* r) { return l->serial < r->serial; });
            for (const Registration* r : here) line.push_back({r->listener, r->node, true});
        }
    }
    for (const Registration* r : after) line.push_back({r->listener, {}, false});
    return line;
}

void TouchDispatcher::touchBegan(int id, const Vec2& point) {
    // A second press with an id that is still down cancels the old touch first, so its claimers
    // see an end before the new one begins.
    if (active_.count(id) != 0) touchCancelled(id, active_[id].touch->getLocation());
    const auto touch = std::make_shared<Touch>(id, point);
    std::vector<Claim> line = listenersForNewTouch();
    std::vector<Claim> claimers;
    for (const Claim& candidate : line) {
        EventListenerTouchOneByOne& listener = *candidate.listener;
        // Checked at each turn and not when the line is built, because an earlier handler may have
        // removed or disabled this listener.
        if (!listener.registered_ || !listener.enabled_ || !listener.onTouchBegan) continue;
        // Keeps the node alive through the call, even if the handler removes it from the scene.
        std::shared_ptr<Node> hold = candidate.node.lock();
        if (candidate.sceneGraph && (!hold || !hold->isRunning())) continue;
        Event event(Event::Code::BEGAN, hold.get());
        const auto began = listener.onTouchBegan;  // the slot may be reassigned inside the call
        const bool claimed = began(touch.get(), &event);
        if (claimed) claimers.push_back(candidate);
        // A claim without swallowing lets later listeners claim the touch too; a stopped event
        // ends the round even if nobody claimed it.
        if ((claimed && listener.swallow_) || event.isStopped()) break;
    }
    // An unclaimed touch is not stored, so deliver ignores its later moves and its end.
    if (!claimers.empty()) active_[id] = ActiveTouch{touch, std::move(claimers)};
}

void TouchDispatcher::deliver(int id, const Vec2& point, Event::Code code) {
    auto found = active_.find(id);
    if (found == active_.end()) return;
    ActiveTouch current = found->second;  // a handler may end or restart touches
    if (code == Event::Code::MOVED) {
        found->second.touch->moveTo(point);
    } else {
        current.touch->moveTo(point);
        // Erased before the handlers run, so a handler that starts a new touch with the same id
        // does not lose it afterwards.
        active_.erase(found);
    }
    for (const Claim& claimer : current.claimers) {
        EventListenerTouchOneByOne& listener = *claimer.listener;
        // Only registration is checked: a listener disabled after claiming still gets the rest of
        // the touch.
        if (!listener.registered_) continue;
        std::shared_ptr<Node> hold = claimer.node.lock();
        if (claimer.sceneGraph && (!hold || !hold->isRunning())) continue;
        Event event(code, hold.get());
        // Copied out of the listener, so a handler may replace its own slot while running.
        std::function<void(Touch*, Event*)> slot;
        switch (code) {
            case Event::Code::MOVED: slot = listener.onTouchMoved; break;
            case Event::Code::ENDED: slot = listener.onTouchEnded; break;
            case Event::Code::CANCELLED: slot = listener.onTouchCancelled; break;
            case Event::Code::BEGAN: break;
        }
        if (slot) slot(current.touch.get(), &event);
    }
}

void TouchDispatcher::touchMoved(int id, const Vec2& point) { deliver(id, point, Event::Code::MOVED); }
void TouchDispatcher::touchEnded(int id, const Vec2& point) { deliver(id, point, Event::Code::ENDED); }
void TouchDispatcher::touchCancelled(int id, const Vec2& point) { deliver(id, point, Event::Code::CANCELLED); }

void TouchDispatcher::tap(const Vec2& point, int id) {
    touchBegan(id, point);
    touchEnded(id, point);
}

void TouchDispatcher::cancelAllTouches() {
    // Collected first because touchCancelled erases from active_, which would invalidate a loop
    // running over it.
    std::vector<std::pair<int, Vec2>> down;
    for (const auto& [id, active] : active_) down.emplace_back(id, active.touch->getLocation());
    for (const auto& [id, where] : down) touchCancelled(id, where);
}

Vec2 TouchDispatcher::windowToDesign(float pixelX, float pixelY) {
    return Director::getInstance()->getOpenGLView()->windowToDesign(pixelX, pixelY);
}

}  // namespace engine
