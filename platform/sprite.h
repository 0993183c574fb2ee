#pragma once
// A node that shows a picture: a whole texture, a rectangle of it or a sprite frame of a sheet.
// Its content size is the picture's size in points (1 pixel = 1 point); its default anchor is the
// centre. Colour tints the picture (colour modulation), opacity fades it.

#include <memory>
#include <string>

#include "platform/node.h"
#include "platform/sprite_frame.h"
#include "platform/texture.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite: draws nothing until it is given a texture or frame.
    static std::shared_ptr<Sprite> create();
    // A picture file (asset name or absolute path); null and one log line when there is no such file.
    static std::shared_ptr<Sprite> create(const std::string& fileName);
    static std::shared_ptr<Sprite> create(const std::string& fileName, const Rect& rect);
    static std::shared_ptr<Sprite> createWithTexture(const TexturePtr& texture);
    static std::shared_ptr<Sprite> createWithTexture(const TexturePtr& texture, const Rect& rect);
    // Null when the frame is null.
    static std::shared_ptr<Sprite> createWithSpriteFrame(const SpriteFramePtr& frame);
    // A frame of the sprite-frame cache; null and one log line when the cache does not hold it.
    static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);

    Sprite();

    // The whole texture; the content size follows. A null texture empties the sprite.
    void setTexture(const TexturePtr& texture);
    void setTexture(const std::string& fileName);
    const TexturePtr& getTexture() const { return texture_; }
    // The shown rectangle in texture pixels from the top-left; the content size follows.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }

    // A null frame, or a name the cache does not hold (logged), leaves the sprite as it was.
    void setSpriteFrame(const SpriteFramePtr& frame);
    void setSpriteFrame(const std::string& frameName);
    // The frame shown now (the one set, or one made from the texture and rectangle); null when empty.
    SpriteFramePtr getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFramePtr& frame) const;

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const DrawState& state) override;

private:
    TexturePtr texture_;
    Rect textureRect_;
    SpriteFramePtr frame_;  // set when the picture came from a frame
    bool flippedX_ = false;
    bool flippedY_ = false;
};
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
