/*
 * Shows a window onto one inner container that may be taller than the view, and moves it
 * vertically by drag, jump or timed scroll. Child calls are forwarded to the container, so the
 * nodes a caller adds live there. The moves all go through moveInnerTo, which keeps the container
 * covering the view. Jumps and new presses stop a running auto scroll first, because its next step
 * would overwrite their position.
 */
#include "platform/widgets.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr const char* kAutoScrollKey = "ScrollView.autoScroll";
}

std::shared_ptr<ScrollView> ScrollView::create() { return std::make_shared<ScrollView>(); }

ScrollView::ScrollView() : inner_(Layout::create()) {
    setTouchEnabled(true);
    setClippingEnabled(true);
    inner_->setName("innerContainer");
    Node::addChild(inner_, 0, Node::kInvalidTag);
}

void ScrollView::addChild(const NodePtr& child, int localZOrder, int tag) {
    // The container is the one child that belongs to the view itself; forwarding it would add it
    // to itself.
    if (child == inner_) {
        Layout::addChild(child, localZOrder, tag);
        return;
    }
    inner_->addChild(child, localZOrder, tag);
}

// Lookups, counts and removals act on the container's children, so the container is not among the
// results. Code that needs it as a child has to call Node::getChildren() explicitly.
Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }
Node* ScrollView::getChildByName(const std::string& name) const { return inner_->getChildByName(name); }
const std::vector<NodePtr>& ScrollView::getChildren() const { return inner_->getChildren(); }
size_t ScrollView::getChildrenCount() const { return inner_->getChildrenCount(); }
void ScrollView::removeChild(Node* child, bool cleanup) { inner_->removeChild(child, cleanup); }
void ScrollView::removeChildByTag(int tag, bool cleanup) { inner_->removeChildByTag(tag, cleanup); }
void ScrollView::removeChildByName(const std::string& name, bool cleanup) { inner_->removeChildByName(name, cleanup); }
void ScrollView::removeAllChildren(bool cleanup) { inner_->removeAllChildren(cleanup); }

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }
const Vec2& ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

// The inner container is anchored at its bottom-left: its y runs from topY (top shown) to 0 (bottom shown).
float ScrollView::topY() const { return getContentSize().height - inner_->getContentSize().height; }
float ScrollView::bottomY() const { return 0.0f; }

void ScrollView::moveInnerTo(float y) {
    // std::clamp needs topY() <= bottomY(), which holds because setInnerContainerSize never makes
    // the container shorter than the view. With a view of 100 and a container of 300, y runs from
    // -200 to 0.
    inner_->setPosition(Vec2(0, std::clamp(y, topY(), bottomY())));
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // Applying the container's size again enlarges it if the view has outgrown it and brings its
    // position back into range.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    // Has to be read before the container is resized. With a view of 100 and a container of 300 at
    // y = -150, the top is at 150, so the view is 50 down. Growing to 500 gives y = 100 - 500 + 50
    // = -350 and the top is at 150 again, so the visible content does not jump.
    const float oldTop = inner_->getPositionY() + inner_->getContentSize().height;
    const float belowViewTop = oldTop - view.height;  // how far the view is scrolled down from the top
    const Size grown(std::max(size.width, view.width), std::max(size.height, view.height));
    inner_->setContentSize(grown);
    moveInnerTo(view.height - grown.height + belowViewTop);
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    stopAutoScroll();
    // Only y is used; x stays 0.
    moveInnerTo(position.y);
}

bool ScrollView::isAtTop() const { return std::fabs(inner_->getPositionY() - topY()) < 0.01f; }

void ScrollView::jumpToTop() {
    stopAutoScroll();
    moveInnerTo(topY());
}

void ScrollView::jumpToBottom() {
    stopAutoScroll();
    moveInnerTo(bottomY());
}

void ScrollView::scrollToTop(float seconds, bool attenuated) { startAutoScroll(topY(), seconds, attenuated); }
void ScrollView::scrollToBottom(float seconds, bool attenuated) { startAutoScroll(bottomY(), seconds, attenuated); }

void ScrollView::startAutoScroll(float targetY, float seconds, bool attenuated) {
    stopAutoScroll();
    // Besides jumping at once, this keeps a zero duration out of the division in stepAutoScroll.
    if (seconds <= 0) {
        moveInnerTo(targetY);
        return;
    }
    autoScrolling_ = true;
    autoFrom_ = inner_->getPositionY();
    // The target is fixed here. If the container is resized during the scroll, the steps are only
    // clamped to the new range.
    autoTo_ = targetY;
    autoDuration_ = seconds;
    autoElapsed_ = 0;
    autoAttenuated_ = attenuated;
    schedule([this](float dt) { stepAutoScroll(dt); }, 0.0f, kAutoScrollKey);
}

void ScrollView::stopAutoScroll() {
    if (!autoScrolling_) return;
    autoScrolling_ = false;
    unschedule(kAutoScrollKey);
}

void ScrollView::stepAutoScroll(float dt) {
    autoElapsed_ += dt;
    // The same rounding allowance as the frame clock: 0.5 s ends on the 30th frame at 60 a second.
    const float t = autoElapsed_ + 1e-5f >= autoDuration_ ? 1.0f : autoElapsed_ / autoDuration_;
    // Attenuated scrolling starts fast and slows down: halfway through the time, 1 - 0.5^3 = 0.875
    // of the distance is covered.
    const float eased = autoAttenuated_ ? 1.0f - std::pow(1.0f - t, 3.0f) : t;
    // The last step uses the target itself, so no rounding error from the interpolation remains.
    moveInnerTo(t >= 1.0f ? autoTo_ : autoFrom_ + (autoTo_ - autoFrom_) * eased);
    if (t >= 1.0f) stopAutoScroll();
}

void ScrollView::dragPressed() {
    stopAutoScroll();
    dragging_ = false;
}

void ScrollView::dragMoved(Touch* touch, Widget* sender) {
    if (!dragging_) {
        // Measured from where the touch started, so many small moves add up to a drag.
        if (std::fabs(touch->getLocation().y - touch->getStartLocation().y) < kDragThreshold) return;
        dragging_ = true;
        // Runs once per drag, so that a child pressed at the start does not also act as clicked
        // when the finger lifts.
        if (sender != this) sender->cancelPress();
    }
    // Only the latest delta is applied, so the distance used up by the threshold does not make the
    // content jump.
    moveInnerTo(inner_->getPositionY() + touch->getDelta().y);
}

// Handles touches reported by another widget as sender, while the handleTouch methods below cover
// the view's own; both share the same drag state. The event is passed on to Layout in every case.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::BEGAN: dragPressed(); break;
        case TouchEventType::MOVED: dragMoved(touch, sender); break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED: dragging_ = false; break;
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

bool ScrollView::handleTouchBegan(Touch* touch) {
    if (!Layout::handleTouchBegan(touch)) return false;
    dragPressed();
    return true;
}

void ScrollView::handleTouchMoved(Touch* touch) {
    Layout::handleTouchMoved(touch);
    dragMoved(touch, this);
}

void ScrollView::handleTouchEnded(Touch* touch) {
    dragging_ = false;
    Layout::handleTouchEnded(touch);
}

void ScrollView::handleTouchCancelled(Touch* touch) {
    dragging_ = false;
    Layout::handleTouchCancelled(touch);
}

}  // namespace engine
