/*
 * Holds one picture as a sprite frame, whether it came from the frame cache or from a file, so
 * drawing needs no distinction.
 */
#include "platform/widgets.h"

#include "platform/files.h"
#include "platform/texture.h"

namespace engine {

bool WidgetPicture::exists(const std::string& name, Source source) {
    if (name.empty()) return false;
    if (source == Source::Frame) return SpriteFrameCache::getInstance()->hasSpriteFrame(name);
    return !FileUtils::fullPathForFilename(name).empty();
}

bool WidgetPicture::load(const std::string& name, Source source) {
    if (!exists(name, source)) return false;
    SpriteFramePtr frame;
    if (source == Source::Frame) {
        frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    } else if (TexturePtr texture = TextureCache::getInstance()->addImage(name)) {
        // A picture file becomes a frame covering its whole texture.
        frame = std::make_shared<SpriteFrame>(texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
    }
    // A name can exist and still yield no frame. The members are assigned only after this check,
    // so a failed load keeps the old picture and name.
    if (!frame) return false;
    frame_ = std::move(frame);
    name_ = name;
    return true;
}

void WidgetPicture::clear() {
    frame_.reset();
    name_.clear();
}

void WidgetPicture::draw(Renderer& renderer, const DrawState& state, const Size& size) const {
    // An empty picture or a size without area draws nothing.
    if (!frame_ || !frame_->getTexture() || size.width <= 0 || size.height <= 0) return;
    renderer.drawTexture(*frame_->getTexture(), frame_->getRect(), Rect(0, 0, size.width, size.height), state);
}

}  // namespace engine
