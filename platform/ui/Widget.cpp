/*
 * Turns dispatcher touches into BEGAN, MOVED, ENDED and CANCELED calls on one handler per widget.
 * Registration happens on entering the scene; from then on each accepted touch runs through the
 * handleTouch methods, which store the position and update the highlight. They show the event to
 * the ancestor widgets before firing the widget's own handler. An ancestor can therefore call
 * cancelPress in time to turn the release into CANCELED. The file ends with depth-first widget
 * lookups.
 */
#include "platform/widgets.h"

namespace engine {
namespace {

Widget* parentWidget(const Node* node) {
    for (Node* p = node->getParent(); p != nullptr; p = p->getParent()) {
        // Plain nodes between two widgets are skipped, so the result may be a distant ancestor.
        if (auto* widget = dynamic_cast<Widget*>(p)) return widget;
    }
    return nullptr;
}

bool ancestorsEnabled(const Node* node) {
    // The walk starts above the node, so the caller has to check the node's own flag itself.
    for (Widget* w = parentWidget(node); w != nullptr; w = parentWidget(w)) {
        if (!w->isEnabled()) return false;
    }
    return true;
}

// A point cut off by a clipping panel (a button scrolled out of view) does not reach the widget.
bool insideClippingAncestors(const Node* node, const Vec2& worldPoint) {
    for (Node* p = node->getParent(); p != nullptr; p = p->getParent()) {
        auto* layout = dynamic_cast<Layout*>(p);
        // Layouts that do not clip are passed over; the point must lie inside every one that does.
        if (layout != nullptr && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<Widget> Widget::create() { return std::make_shared<Widget>(); }

Widget::Widget() : listener_(EventListenerTouchOneByOne::create()) {
    // The dispatcher calls these only while this widget is alive and running.
    listener_->setSwallowTouches(true);
    // The handlers are virtual, so a subclass override receives the touch although the listener is
    // set up here.
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return handleTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { handleTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { handleTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch* touch, Event*) { handleTouchCancelled(touch); };
}

Widget::~Widget() {
    // The listener's callbacks hold a raw pointer to this widget, so it must leave the dispatcher
    // now. Asking hasInstance first covers a widget destroyed when there is no dispatcher.
    if (TouchDispatcher::hasInstance()) TouchDispatcher::getInstance()->removeEventListener(listener_.get());
}

void Widget::onEnter() {
    Node::onEnter();
    // A widget can enter more than once; the check keeps its listener from being added twice.
    if (!listener_->isRegistered()) TouchDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the hook runs, so onLookChanged sees the new value. A press under way is not
    // ended here; handleTouchEnded reads the flag and reports CANCELED.
    enabled_ = enabled;
    onLookChanged();
}

void Widget::setBright(bool bright) {
    if (bright_ == bright) return;
    bright_ = bright;
    onLookChanged();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onLookChanged();
}

void Widget::setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }
bool Widget::isSwallowTouches() const { return listener_->isSwallowTouches(); }

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Vec2 local = designToNode(*this, worldPoint);
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

void Widget::setContentSize(const Size& size) {
    // Nothing here resets the flag, so one call by hand turns off adaptSize from then on, whatever
    // size was given.
    customSize_ = true;
    Node::setContentSize(size);
}

void Widget::adaptSize(const Size& size) {
    // Calls the Node version on purpose: the widget's own setContentSize would mark the size as
    // set by hand, and the next picture could no longer change it.
    if (!customSize_) Node::setContentSize(size);
}

Color3B Widget::dimmed(const Color3B& color) {
    // About 60 %: dark enough to read as "selected", light enough to stay legible.
    const auto dim = [](uint8_t c) { return static_cast<uint8_t>(c * 150 / 255); };
    return {dim(color.r), dim(color.g), dim(color.b)};
}

void Widget::drawOwnedLabel(Label& label, Renderer& renderer, const DrawState& state) const {
    DrawState text = state;
    text.transform = state.transform.after(label.getNodeToParentTransform());
    if (!isBright()) text.color = dimmed(state.color);
    label.draw(renderer, text);
}

void Widget::cancelPress() {
    // Fires nothing by itself. The flag lasts until the next touch begins, keeps moves from
    // highlighting again and makes the release CANCELED.
    pressCancelled_ = true;
    setHighlighted(false);
}

bool Widget::acceptsTouchAt(const Vec2& worldPoint) const {
    return touchEnabled_ && enabled_ && ancestorsEnabled(this) && isVisibleInTree() && hitTest(worldPoint) &&
           insideClippingAncestors(this, worldPoint);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // Passes the original sender on unchanged. An override that does not call this version ends
    // the climb at its own level.
    if (Widget* parent = parentWidget(this)) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    // Only the touched widget's flag counts; the ancestors' flags are not asked on the way up.
    if (!propagateTouches_) return;
    if (Widget* parent = parentWidget(this)) parent->interceptTouchEvent(type, this, touch);
}

void Widget::fire(TouchEventType type) {
    if (!touchCallback_) return;
    const TouchCallback callback = touchCallback_;  // the handler may replace itself
    callback(this, type);
}

bool Widget::handleTouchBegan(Touch* touch) {
    if (!acceptsTouchAt(touch->getLocation())) return false;
    touchBeganPosition_ = touch->getLocation();
    touchMovePosition_ = touchBeganPosition_;
    // Clears what an earlier press left behind; this must precede propagate, where an ancestor may
    // cancel the new press.
    pressCancelled_ = false;
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    fire(TouchEventType::BEGAN);
    return true;
}

void Widget::handleTouchMoved(Touch* touch) {
    touchMovePosition_ = touch->getLocation();
    // Sliding off removes the highlight and sliding back restores it, unless the press was
    // cancelled.
    setHighlighted(!pressCancelled_ && hitTest(touchMovePosition_));
    propagate(TouchEventType::MOVED, touch);
    fire(TouchEventType::MOVED);
}

void Widget::handleTouchEnded(Touch* touch) {
    touchEndPosition_ = touch->getLocation();
    // Comes before the outcome is worked out, so a cancelPress from an ancestor still counts for
    // this release.
    propagate(TouchEventType::ENDED, touch);
    // A finger that did not move since it was last seen over the widget releases it there, even
    // when the widget scrolled away under it (the door scrolls its view on touch began).
    const bool fingerStill = touch->getLocation() == touch->getPreviousLocation();
    // Has to be read before the highlight is cleared below, or a still finger would never count as
    // a release.
    const bool over = fingerStill ? isHighlighted() : hitTest(touchEndPosition_);
    const bool released = !pressCancelled_ && enabled_ && over;
    setHighlighted(false);
    fire(released ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::handleTouchCancelled(Touch* touch) {
    touchEndPosition_ = touch->getLocation();
    propagate(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    fire(TouchEventType::CANCELED);
}

namespace {
template <class Match>
Widget* findWidget(Node* node, const Match& match) {
    if (node == nullptr) return nullptr;
    // A node is tested before its children, so a matching parent wins over a match inside it.
    // Nodes that are not widgets are still searched through.
    if (auto* widget = dynamic_cast<Widget*>(node); widget != nullptr && match(*widget)) return widget;
    for (const auto& child : node->getChildren()) {
        if (Widget* found = findWidget(child.get(), match)) return found;
    }
    return nullptr;
}
}  // namespace

Widget* findWidgetByName(Node* root, const std::string& name) {
    return findWidget(root, [&](const Widget& w) { return w.getName() == name; });
}

Widget* findWidgetByTag(Node* root, int tag) {
    return findWidget(root, [&](const Widget& w) { return w.getTag() == tag; });
}

}  // namespace engine
