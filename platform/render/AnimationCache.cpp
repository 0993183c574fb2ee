/*
 * Keeps animations by name in one shared instance, made on first use and made anew, empty, after
 * destroyInstance.
 */
#include "platform/animation.h"

namespace engine {
namespace {
AnimationCache* instance = nullptr;
}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (instance == nullptr) instance = new AnimationCache();
    return instance;
}

void AnimationCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

void AnimationCache::addAnimation(const AnimationPtr& animation, const std::string& name) {
    // Null is ignored and leaves an earlier entry of that name in place; a non-null animation
    // replaces it.
    if (animation) animations_[name] = animation;
}

AnimationPtr AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) { animations_.erase(name); }

}  // namespace engine
