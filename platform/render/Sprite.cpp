/*
 * Shows a rectangle of a texture as a node. The texture, the rectangle and an optional sprite
 * frame are kept in agreement by the setters, which also set the node's content size; draw then
 * hands the rectangle and that size to the renderer. The factories return null when their picture
 * or frame is missing.
 */
#include "platform/sprite.h"

#include "platform/log.h"

namespace engine {
namespace {
Rect wholeOf(const Texture& texture) {
    return Rect(0, 0, static_cast<float>(texture.getPixelsWide()), static_cast<float>(texture.getPixelsHigh()));
}
}  // namespace

// Places the sprite by its centre.
Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

// Without a texture the sprite draws nothing until it is given one.
std::shared_ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

std::shared_ptr<Sprite> Sprite::create(const std::string& fileName) {
    TexturePtr texture = TextureCache::getInstance()->addImage(fileName);
    return texture ? createWithTexture(texture) : nullptr;
}

std::shared_ptr<Sprite> Sprite::create(const std::string& fileName, const Rect& rect) {
    TexturePtr texture = TextureCache::getInstance()->addImage(fileName);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(const TexturePtr& texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, wholeOf(*texture));
}

std::shared_ptr<Sprite> Sprite::createWithTexture(const TexturePtr& texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture_ = texture;
    sprite->setTextureRect(rect);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrame(const SpriteFramePtr& frame) {
    if (!frame) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->setSpriteFrame(frame);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

// Shows the whole texture and forgets the frame, which described a part of the earlier one. Null
// empties the sprite and makes its size zero.
void Sprite::setTexture(const TexturePtr& texture) {
    texture_ = texture;
    frame_.reset();
    setTextureRect(texture ? wholeOf(*texture) : Rect());
}

// If the file cannot be loaded, the present picture stays.
void Sprite::setTexture(const std::string& fileName) {
    if (TexturePtr texture = TextureCache::getInstance()->addImage(fileName)) setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    // A frame with another rectangle no longer describes what is shown, so getSpriteFrame must not
    // return it.
    if (frame_ && !(frame_->getRect() == rect)) frame_.reset();
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(const SpriteFramePtr& frame) {
    // An unknown frame name also ends here, as the cache returns null for it, and the sprite keeps
    // its look.
    if (!frame) return;
    texture_ = frame->getTexture();
    frame_ = frame;
    textureRect_ = frame->getRect();
    setContentSize(textureRect_.size);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

SpriteFramePtr Sprite::getSpriteFrame() const {
    if (frame_) return frame_;
    if (!texture_) return nullptr;
    // Made anew on each call when no frame was set, so compare with isFrameDisplayed and not by
    // pointer.
    return std::make_shared<SpriteFrame>(texture_, textureRect_);
}

// Equal texture and rectangle are enough; the frame need not be the very object that was set.
bool Sprite::isFrameDisplayed(const SpriteFramePtr& frame) const {
    return frame && frame->getTexture() == texture_ && frame->getRect() == textureRect_;
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    if (!texture_ || textureRect_.size.width <= 0 || textureRect_.size.height <= 0) return;
    // A flip is a source rectangle running backwards along that axis.
    Rect source = textureRect_;
    if (flippedX_) {
        // A source from 10 with width 30 becomes one from 40 with width -30. The origin has to
        // move first, while the width is still positive.
        source.origin.x += source.size.width;
        source.size.width = -source.size.width;
    }
    if (flippedY_) {
        source.origin.y += source.size.height;
        source.size.height = -source.size.height;
    }
    // The quad uses the content size and not the rectangle's, so a sprite resized after its
    // picture was set is stretched.
    const Size& size = getContentSize();
    renderer.drawTexture(*texture_, source, Rect(0, 0, size.width, size.height), state);
}

}  // namespace engine
