#pragma once
// Frame animations: a list of sprite frames shown in turn, the cache that keeps them by name
// ("class01_lv01_walk"), and the action that plays one on a sprite.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/action.h"
#include "platform/sprite_frame.h"

namespace engine {

class Sprite;

class Animation final {
public:
    static std::shared_ptr<Animation> create();
    // Null frames are left out.
    static std::shared_ptr<Animation> createWithSpriteFrames(const std::vector<SpriteFramePtr>& frames,
                                                             float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(const SpriteFramePtr& frame);
    // A whole picture file as one more frame; a missing file is logged and adds nothing.
    void addSpriteFrameWithFile(const std::string& fileName);
    const std::vector<SpriteFramePtr>& getFrames() const { return frames_; }

    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    // Times the frames are played through by one run of Animate.
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    // When set, the sprite shows again the frame it had before once the animation ends or is stopped.
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    // One pass through the frames, in seconds.
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }

private:
    std::vector<SpriteFramePtr> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};
using AnimationPtr = std::shared_ptr<Animation>;

class AnimationCache final {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    // Replaces an animation of the same name.
    void addAnimation(const AnimationPtr& animation, const std::string& name);
    // Null (no log: asking whether one exists is normal) when there is none of that name.
    AnimationPtr getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations() { animations_.clear(); }

private:
    AnimationCache() = default;
    std::map<std::string, AnimationPtr> animations_;
};

// Shows each frame of an animation in turn on its target sprite, for delay x frames x loops seconds.
// On a target that is not a sprite it does nothing.
class Animate final : public ActionInterval {
public:
    // Null when the animation is null.
    static std::shared_ptr<Animate> create(const AnimationPtr& animation);
    explicit Animate(AnimationPtr animation);
    ~Animate() override;

    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    const AnimationPtr& getAnimation() const { return animation_; }

private:
    void restoreOriginal();

    AnimationPtr animation_;
    std::weak_ptr<Node> sprite_;  // the target, while it lives
    SpriteFramePtr originalFrame_;
    int shownIndex_ = -1;
    bool restorePending_ = false;
};

}  // namespace engine
