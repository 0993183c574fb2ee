/*
 * Builds an animation from sprite frames, a delay per unit and a loop count; the list factory and
 * the by-file method both add through addSpriteFrame.
 */
#include "platform/animation.h"

namespace engine {

std::shared_ptr<Animation> Animation::create() { return std::make_shared<Animation>(); }

std::shared_ptr<Animation> Animation::createWithSpriteFrames(const std::vector<SpriteFramePtr>& frames,
                                                             float delayPerUnit, unsigned loops) {
    auto animation = std::make_shared<Animation>();
    for (const auto& frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(const SpriteFramePtr& frame) {
    // Null frames are skipped: a list of three with one null leaves two.
    if (frame) frames_.push_back(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& fileName) { addSpriteFrame(SpriteFrame::create(fileName)); }

}  // namespace engine
