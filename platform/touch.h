#pragma once
// Touch input. The desktop (mouse) and the test driver feed touches in design points; the
// dispatcher hands each new touch to listeners front to back and remembers who claimed it.
//
// Order for a new touch: listeners with a negative fixed priority (lowest first), then listeners
// attached to nodes of the running scene from the front-most node to the back-most (the reverse of
// drawing order, so children come before their parent and later siblings before earlier ones;
// hidden nodes and their subtrees are skipped), then listeners with a fixed priority of 0 or more.
// A listener claims the touch by returning true from onTouchBegan; a swallowing claimer stops the
// touch there. Moved, ended and cancelled go only to the listeners that claimed the touch, and only
// while the claimer's node is still running. A listener attached to a node ends with the node.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/geometry.h"

namespace engine {

class Node;

// Node space to design points as the director draws it: the running scene is drawn without its
// own transform, so a root scene's transform is left out (Node::convertToWorldSpace includes it).
// Hit-tests and the test driver's taps use these.
AffineTransform nodeToDesignTransform(const Node& node);
Vec2 nodeToDesign(const Node& node, const Vec2& nodePoint);
Vec2 designToNode(const Node& node, const Vec2& designPoint);

class Touch final {
public:
    Touch(int id, const Vec2& location) : id_(id), location_(location), previous_(location), start_(location) {}

    int getId() const { return id_; }
    // Design points, y up.
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // The dispatcher moves the touch; the previous location becomes the current one.
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

// Handed to every listener call.
class Event final {
public:
    enum class Code { BEGAN, MOVED, ENDED, CANCELLED };
    Event(Code code, Node* target) : code_(code), target_(target) {}

    Code getEventCode() const { return code_; }
    // The node the listener is attached to; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return target_; }
    // A new touch goes to no further listener, whether or not this one claimed it.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Code code_;
    Node* target_;
    bool stopped_ = false;
};

class EventListenerTouchOneByOne final {
public:
    static std::shared_ptr<EventListenerTouchOneByOne> create();

    // Callback slots. onTouchBegan returns true to claim the touch; without it the listener
    // never claims anything.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener that claims a touch keeps it from every listener after it.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    // A disabled listener gets no new touches; touches it already claimed still reach it.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }

private:
    friend class TouchDispatcher;
    bool swallow_ = false;
    bool enabled_ = true;
    bool registered_ = false;
};
using TouchListenerPtr = std::shared_ptr<EventListenerTouchOneByOne>;

class TouchDispatcher final {
public:
    static TouchDispatcher* getInstance();
    static bool hasInstance();
    // Forgets every listener and every touch in progress (no cancel is sent).
    static void destroyInstance();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Ordered by the node's place in the running scene. The node must be owned by a shared_ptr
    // (made with create); a listener already registered is refused with a log line.
    void addEventListenerWithSceneGraphPriority(const TouchListenerPtr& listener, Node* node);
    // Negative priorities run before every node's listeners, 0 and above after them; lower first,
    // equal priorities in the order they were added.
    void addEventListenerWithFixedPriority(const TouchListenerPtr& listener, int priority);
    void removeEventListener(EventListenerTouchOneByOne* listener);
    void removeEventListenersForNode(const Node* node);
    void removeAllEventListeners();
    size_t getListenerCount() const;

    // Input in design points (y up), one call per phase. A began for an id already down cancels
    // the old touch first; moved, ended or cancelled for an id that is not down are ignored.
    void touchBegan(int id, const Vec2& point);
    void touchMoved(int id, const Vec2& point);
    void touchEnded(int id, const Vec2& point);
    void touchCancelled(int id, const Vec2& point);
    // Began and ended at one point: a tap.
    void tap(const Vec2& point, int id = 0);
    // Cancels every touch in progress (the application goes to the background).
    void cancelAllTouches();
    size_t getActiveTouchCount() const { return active_.size(); }

    // A window pixel (y down) as a design point, through the director's view.
    static Vec2 windowToDesign(float pixelX, float pixelY);

private:
    struct Registration {
        TouchListenerPtr listener;
        std::weak_ptr<Node> node;  // empty for fixed priorities
        Node* nodeAddress = nullptr;
        bool sceneGraph = false;
        int priority = 0;
        uint64_t serial = 0;  // order of registration
    };
    // A listener in line for a touch; the node is held while a new touch is handed out.
    struct Claim {
        TouchListenerPtr listener;
        std::weak_ptr<Node> node;
        bool sceneGraph = false;
    };
    struct ActiveTouch {
        std::shared_ptr<Touch> touch;
        std::vector<Claim> claimers;
    };

    TouchDispatcher() = default;
    void purgeDeadNodes();
    std::vector<Claim> listenersForNewTouch();
    void deliver(int id, const Vec2& point, Event::Code code);

    std::vector<Registration> registrations_;
    std::map<int, ActiveTouch> active_;
    uint64_t nextSerial_ = 1;
};

}  // namespace engine
