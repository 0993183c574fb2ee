/*
 * Builds sprite frames, each a texture with a rectangle in it, from a loaded texture or from a
 * whole picture file, returning null when there is no texture.
 */
#include "platform/sprite_frame.h"

namespace engine {

std::shared_ptr<SpriteFrame> SpriteFrame::create(const TexturePtr& texture, const Rect& rect) {
    if (!texture) return nullptr;
    return std::make_shared<SpriteFrame>(texture, rect);
}

std::shared_ptr<SpriteFrame> SpriteFrame::create(const std::string& fileName) {
    TexturePtr texture = TextureCache::getInstance()->addImage(fileName);
    if (!texture) return nullptr;
    return std::make_shared<SpriteFrame>(texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

}  // namespace engine
