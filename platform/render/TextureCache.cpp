#include "platform/texture.h"

#include "platform/files.h"
#include "platform/log.h"

namespace engine {
namespace {
TextureCache* instance = nullptr;
}  // namespace

TextureCache* TextureCache::getInstance() {
    if (instance == nullptr) instance = new TextureCache();
    return instance;
}

void TextureCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

TexturePtr TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        logError("TextureCache: empty picture name");
        return nullptr;
    }
    const std::string full = FileUtils::fullPathForFilename(path);
    if (full.empty() || !FileUtils::isFileExist(full)) {
        logError("TextureCache: no picture %s", path.c_str());
        return nullptr;
    }
    if (auto it = textures_.find(full); it != textures_.end()) return it->second;
    TexturePtr texture = Texture::createWithFile(full);
    if (texture) textures_[full] = texture;
    return texture;
}

TexturePtr TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    if (it == textures_.end()) {
        const std::string full = FileUtils::fullPathForFilename(path);
        if (!full.empty()) it = textures_.find(full);
    }
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& path) {
    if (textures_.erase(path) != 0) return;
    const std::string full = FileUtils::fullPathForFilename(path);
    if (!full.empty()) textures_.erase(full);
}

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace engine
