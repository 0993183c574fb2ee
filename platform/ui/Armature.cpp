/*
 * Builds an armature from shared, read-only data and draws the sprite frame its animation is
 * currently on. Starting a movement fills frames_ through resolveFrames and starts the clock,
 * whose callback advances the animation; draw then asks the animation for an index into frames_.
 * That index is worked out from the size of frames_, so the list must match the movement being
 * played.
 */
#include "platform/armature.h"

#include "platform/log.h"

namespace engine {
namespace {
constexpr const char* kClockKey = "Armature.clock";
}

std::shared_ptr<Armature> Armature::create(const std::string& name) {
    std::shared_ptr<const ArmatureData> data;
    // Asking hasInstance first avoids creating an empty manager just to find nothing in it.
    if (ArmatureDataManager::hasInstance()) data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data) {
        logError("Armature: no armature %s (is its file loaded?)", name.c_str());
        return nullptr;
    }
    return std::make_shared<Armature>(std::move(data));
}

Armature::Armature(std::shared_ptr<const ArmatureData> data) : data_(std::move(data)), animation_(*this) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    Size size = data_->size;
    // With no size in the data, the first frame of the first movement supplies one, if it is
    // already in the cache. Otherwise resolveFrames tries again when a movement starts.
    if (size.width <= 0 && size.height <= 0 && !data_->movements.empty() && !data_->movements[0].frames.empty()) {
        const std::string& first = data_->movements[0].frames[0];
        if (SpriteFrameCache::getInstance()->hasSpriteFrame(first)) {
            size = SpriteFrameCache::getInstance()->getSpriteFrameByName(first)->getOriginalSize();
        }
    }
    setContentSize(size);
}

Armature::~Armature() = default;

void Armature::resolveFrames(const MovementData& movement) {
    frames_.clear();
    std::string missing;
    auto* cache = SpriteFrameCache::getInstance();
    for (const std::string& name : movement.frames) {
        if (cache->hasSpriteFrame(name)) {
            frames_.push_back(cache->getSpriteFrameByName(name));
        } else {
            // The empty slot keeps the timing: dropping one of four names in a 1 s movement would
            // stretch the others from 0.25 s to 0.33 s each. draw shows nothing for it.
            frames_.push_back(nullptr);
            missing += (missing.empty() ? "" : ", ") + name;
        }
    }
    if (!missing.empty()) {
        logWarning("Armature %s: movement %s lacks the frames %s", data_->name.c_str(), movement.name.c_str(),
                   missing.c_str());
    }
    if (getContentSize().width <= 0 && getContentSize().height <= 0 && !frames_.empty() && frames_[0]) {
        setContentSize(frames_[0]->getOriginalSize());
    }
}

void Armature::startClock() {
    schedule([this](float dt) { animation_.update(dt); }, 0.0f, kClockKey);
}

void Armature::stopClock() { unschedule(kClockKey); }

void Armature::draw(Renderer& renderer, const DrawState& state) {
    const int index = animation_.getCurrentFrameIndex();
    if (index < 0) return;
    const SpriteFramePtr& frame = frames_[static_cast<size_t>(index)];
    if (!frame || !frame->getTexture()) return;
    // Each frame at its own size, centred in the armature's box.
    const Size& box = getContentSize();
    const Size size = frame->getOriginalSize();
    // A frame 60 wide in a box 100 wide starts at x = 20; one 140 wide starts at -20 and sticks
    // out equally on both sides.
    const Rect quad((box.width - size.width) / 2, (box.height - size.height) / 2, size.width, size.height);
    renderer.drawTexture(*frame->getTexture(), frame->getRect(), quad, state);
}

}  // namespace engine
