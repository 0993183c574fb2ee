/*
 * Actions that do their whole work in one execute call, such as running a callback, removing the
 * node or setting its position. A clone is built from the constructor arguments alone, so it is
 * not tied to the original's target. Where the work may destroy the node or the action itself,
 * what is still needed is held in a local first.
 */
#include "platform/actions.h"

#include "platform/node.h"

namespace engine {

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> callback) {
    return std::make_shared<CallFunc>(std::move(callback));
}
CallFunc::CallFunc(std::function<void()> callback) : callback_(std::move(callback)) {}
// Values captured by the callback are copied with it; captured pointers and references still lead
// to the same objects.
ActionPtr CallFunc::clone() const { return std::make_shared<CallFunc>(callback_); }
void CallFunc::execute() {
    if (!callback_) return;
    // A copy: the callback may end the node, the sequence and this action with them.
    const std::function<void()> callback = callback_;
    callback();
}

std::shared_ptr<CallFuncN> CallFuncN::create(std::function<void(Node*)> callback) {
    return std::make_shared<CallFuncN>(std::move(callback));
}
CallFuncN::CallFuncN(std::function<void(Node*)> callback) : callback_(std::move(callback)) {}
ActionPtr CallFuncN::clone() const { return std::make_shared<CallFuncN>(callback_); }
void CallFuncN::execute() {
    // Needs a target because the node is the callback's argument; CallFunc runs without one.
    if (!callback_ || target_ == nullptr) return;
    const std::function<void(Node*)> callback = callback_;
    callback(target_);
}

std::shared_ptr<RemoveSelf> RemoveSelf::create(bool cleanup) { return std::make_shared<RemoveSelf>(cleanup); }
RemoveSelf::RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
ActionPtr RemoveSelf::clone() const { return std::make_shared<RemoveSelf>(cleanup_); }
void RemoveSelf::execute() {
    if (target_ == nullptr) return;
    // The parent may hold the last reference; keep the node until the removal has returned.
    const NodePtr hold = target_->weak_from_this().lock();
    // The action may end together with the node, so no member is read after this call.
    target_->removeFromParent(cleanup_);
}

std::shared_ptr<Show> Show::create() { return std::make_shared<Show>(); }
ActionPtr Show::clone() const { return std::make_shared<Show>(); }
void Show::execute() {
    if (target_ != nullptr) target_->setVisible(true);
}

std::shared_ptr<Hide> Hide::create() { return std::make_shared<Hide>(); }
ActionPtr Hide::clone() const { return std::make_shared<Hide>(); }
void Hide::execute() {
    if (target_ != nullptr) target_->setVisible(false);
}

std::shared_ptr<ToggleVisibility> ToggleVisibility::create() { return std::make_shared<ToggleVisibility>(); }
ActionPtr ToggleVisibility::clone() const { return std::make_shared<ToggleVisibility>(); }
void ToggleVisibility::execute() {
    // Reads the state when it runs, not when it is created, so running it twice restores the first
    // state.
    if (target_ != nullptr) target_->setVisible(!target_->isVisible());
}

std::shared_ptr<Place> Place::create(const Vec2& position) { return std::make_shared<Place>(position); }
Place::Place(const Vec2& position) : position_(position) {}
ActionPtr Place::clone() const { return std::make_shared<Place>(position_); }
void Place::execute() {
    // Sets the position outright, whatever it was before, so repeating the action changes nothing
    // more.
    if (target_ != nullptr) target_->setPosition(position_);
}

}  // namespace engine
