#pragma once
// The node tree. Ownership: a parent holds its children by shared_ptr; everything else refers to
// nodes by plain pointer (valid while the node is in the tree) or weak_ptr. Closures handed to
// timers and actions capture plain pointers: both end with their node, so they never outlive it.
// Leaks (a node kept alive by a cycle) show up under the sanitizer build.

#include <memory>
#include <string>
#include <vector>

#include "platform/action.h"
#include "platform/geometry.h"
#include "platform/renderer.h"
#include "platform/scheduler.h"

namespace engine {

class Node;
using NodePtr = std::shared_ptr<Node>;

class Node : public std::enable_shared_from_this<Node> {
public:
    static constexpr int kInvalidTag = -1;

    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    static std::shared_ptr<Node> create();

    // --- tree ---
    virtual void addChild(const NodePtr& child, int localZOrder, int tag);
    void addChild(const NodePtr& child) { addChild(child, child ? child->localZOrder_ : 0, child ? child->tag_ : kInvalidTag); }
    void addChild(const NodePtr& child, int localZOrder) { addChild(child, localZOrder, child ? child->tag_ : kInvalidTag); }
    void addChild(const NodePtr& child, int localZOrder, const std::string& name);
    // Removing stops the child's actions and timers (and those of its subtree).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    // Of several children with the tag, the one added first.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T> T* getChildByTag(int tag) const { return dynamic_cast<T*>(getChildByTag(tag)); }
    template <class T> T* getChildByName(const std::string& name) const { return dynamic_cast<T*>(getChildByName(name)); }
    // Depth-first search of the whole subtree by name.
    Node* findDescendantByName(const std::string& name) const;
    // Children in drawing order: z-order, then order of insertion.
    const std::vector<NodePtr>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    NodePtr getSharedPtr() { return shared_from_this(); }

    // --- properties ---
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getLocalZOrder() const { return localZOrder_; }
    void setLocalZOrder(int z);

    const Vec2& getPosition() const { return position_; }
    virtual void setPosition(const Vec2& position) { position_ = position; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size) { contentSize_ = size; }

    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }
    virtual void setScale(float s) { scaleX_ = scaleY_ = s; }
    virtual void setScaleX(float s) { scaleX_ = s; }
    virtual void setScaleY(float s) { scaleY_ = s; }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    float getRotation() const { return rotation_; }  // degrees, clockwise
    void setRotation(float degrees) { rotation_ = degrees; }

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    // Opacity cascades to children unless turned off; colour does not unless turned on.
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    // Opacity as drawn, 0..255, after the cascade from the parents.
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // --- geometry ---
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // The node's rectangle in its parent's space.
    Rect getBoundingBox() const;
    // Visible and every parent visible.
    bool isVisibleInTree() const;

    // --- timers (they run while the node is in the running scene) ---
    void schedule(Scheduler::Callback callback, float interval, const std::string& key);
    void schedule(Scheduler::Callback callback, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(Scheduler::Callback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- actions ---
    Action* runAction(const ActionPtr& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- life cycle ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- drawing ---
    virtual void visit(Renderer& renderer, const DrawState& parentState);
    virtual void draw(Renderer& renderer, const DrawState& state);

    // Stable identity for logs and tests.
    uint64_t getArrivalOrder() const { return orderOfArrival_; }

protected:
    // Lets subclasses draw children in a clip (scroll views).
    void visitChildren(Renderer& renderer, const DrawState& state, bool below);
    DrawState childState(const DrawState& parentState) const;

private:
    void sortChildren() const;
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<NodePtr> children_;
    mutable bool childrenDirty_ = false;
    int tag_ = kInvalidTag;
    std::string name_;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = false;
    bool running_ = false;
};

}  // namespace engine
