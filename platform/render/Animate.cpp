#include "platform/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/sprite.h"

namespace engine {
namespace {
float durationOf(const Animation& animation) {
    return animation.getDuration() * static_cast<float>(std::max(1u, animation.getLoops()));
}
}  // namespace

std::shared_ptr<Animate> Animate::create(const AnimationPtr& animation) {
    if (!animation) return nullptr;
    return std::make_shared<Animate>(animation);
}

Animate::Animate(AnimationPtr animation) : ActionInterval(durationOf(*animation)), animation_(std::move(animation)) {}

// Removal from the action manager does not always go through stop(): restore here too, while the
// sprite still lives (a sprite being destroyed no longer locks).
Animate::~Animate() { restoreOriginal(); }

ActionPtr Animate::clone() const {
    auto copy = std::make_shared<Animate>(animation_);
    copy->setTag(getTag());
    return copy;
}

void Animate::startWithTarget(Node* target) {
    restoreOriginal();  // a restarted copy restores its earlier run first
    ActionInterval::startWithTarget(target);
    shownIndex_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite == nullptr) {
        sprite_.reset();
        return;
    }
    sprite_ = sprite->weak_from_this();
    originalFrame_ = sprite->getSpriteFrame();
    restorePending_ = animation_->getRestoreOriginalFrame();
}

void Animate::update(float t) {
    auto node = sprite_.lock();
    const auto& frames = animation_->getFrames();
    if (!node || frames.empty()) return;
    const float loops = static_cast<float>(std::max(1u, animation_->getLoops()));
    // Position within the current pass; the very end shows the last frame.
    float pass = t * loops;
    float within = t >= 1.0f ? 1.0f : pass - std::floor(pass);
    const auto count = static_cast<int>(frames.size());
    int index = std::min(count - 1, static_cast<int>(within * static_cast<float>(count)));
    if (index == shownIndex_) return;
    shownIndex_ = index;
    static_cast<Sprite*>(node.get())->setSpriteFrame(frames[static_cast<size_t>(index)]);
}

void Animate::stop() {
    restoreOriginal();
    ActionInterval::stop();
}

void Animate::restoreOriginal() {
    if (!restorePending_) return;
    restorePending_ = false;
    if (auto node = sprite_.lock(); node && originalFrame_) static_cast<Sprite*>(node.get())->setSpriteFrame(originalFrame_);
}

}  // namespace engine
