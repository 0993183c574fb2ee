#pragma once
// Named pictures cut out of sprite sheets. A sheet is our own manifest (an XML property list):
//   {"texture": "common.png", "frames": {"batch.png": {"x", "y", "w", "h"}, ...}}
// with the texture relative to the manifest's folder and x/y from the atlas's top-left, in pixels.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/texture.h"
#include "platform/value.h"

namespace engine {

class SpriteFrame final {
public:
    // rect: pixels of the texture, from its top-left.
    static std::shared_ptr<SpriteFrame> create(const TexturePtr& texture, const Rect& rect);
    // The whole of a picture file; null (logged) when it cannot be loaded.
    static std::shared_ptr<SpriteFrame> create(const std::string& fileName);
    SpriteFrame(TexturePtr texture, const Rect& rect) : texture_(std::move(texture)), rect_(rect) {}

    const TexturePtr& getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    // Size in points (1 pixel = 1 point).
    Size getOriginalSize() const { return rect_.size; }

private:
    TexturePtr texture_;
    Rect rect_;
};
using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

class SpriteFrameCache final {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads a sheet manifest (asset name or absolute path) once; a later call for the same sheet does
    // nothing. A missing or malformed manifest or picture is one log line and adds nothing.
    void addSpriteFramesWithFile(const std::string& manifest);
    // Starts decoding the picture a sheet names on a worker thread (TextureCache::addImageAsync);
    // its frames are added, as ever, by addSpriteFramesWithFile, which then finds the picture
    // decoded or waits for the rest of it. A sheet loaded already, or one that does not read, is
    // left to addSpriteFramesWithFile.
    void preloadSpriteFramesWithFile(const std::string& manifest);
    bool isSpriteFramesWithFileLoaded(const std::string& manifest) const;
    void addSpriteFrame(const SpriteFramePtr& frame, const std::string& name);
    // Null and one log line when no sheet holds the name.
    SpriteFramePtr getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void removeSpriteFrameByName(const std::string& name);
    // Forgets the frames of one sheet (they stay valid where sprites still hold them).
    void removeSpriteFramesFromFile(const std::string& manifest);
    // Forgets every frame and sheet.
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    std::map<std::string, SpriteFramePtr> frames_;
    // A manifest read ahead, or the file again.
    ValueMap takeManifest(const std::string& fullPath);

    std::map<std::string, std::vector<std::string>> sheets_;  // manifest full path -> its frame names
    std::map<std::string, ValueMap> preloaded_;               // manifests read by a preload, not yet added
};

}  // namespace engine
