/*
 * Shares loaded textures by full path and lets pictures be decoded ahead on worker threads. A path
 * enters decoding_ when addImageAsync launches its decode and moves to textures_ when addImage
 * asks for it, waiting for the worker if need be. Workers make only surfaces; textures and both
 * maps are handled by the calling thread without locks, so these calls belong on one thread. A
 * future can be read just once, so its entry must not be used again after get().
 */
#include "platform/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/files.h"
#include "platform/log.h"

namespace engine {
namespace {
TextureCache* instance = nullptr;
bool decodingOnWorkers = true;
}  // namespace

// Affects only later addImageAsync calls; decodes already launched go on and can still be taken.
void TextureCache::setDecodingOnWorkers(bool on) { decodingOnWorkers = on; }
bool TextureCache::isDecodingOnWorkers() { return decodingOnWorkers; }

TextureCache::~TextureCache() {
    // A decode under way ends before its surface is freed: nothing outlives the cache.
    for (auto& [path, decoding] : decoding_) SDL_FreeSurface(decoding.get().surface);
}

TextureCache* TextureCache::getInstance() {
    if (instance == nullptr) instance = new TextureCache();
    return instance;
}

// Pointers from getInstance() dangle after this; the next getInstance() starts an empty cache.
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
    if (auto decoding = decoding_.find(full); decoding != decoding_.end()) return takeDecoded(decoding);
    TexturePtr texture = Texture::createWithFile(full);
    // Failures are not stored, so the next request tries the file again.
    if (texture) textures_[full] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& path) {
    if (!decodingOnWorkers || path.empty()) return;
    const std::string full = FileUtils::fullPathForFilename(path);
    if (full.empty() || textures_.count(full) != 0 || decoding_.count(full) != 0) return;
    // SDL_image readies its PNG decoder on first use: that happens here, on the engine thread.
    static const bool pngReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    (void)pngReady;
    // The path is captured by value because the thread can outlive this call. std::launch::async
    // forces a thread; a deferred task would decode only at get().
    decoding_.emplace(full, std::async(std::launch::async, [full] {
                          Decoded decoded;
                          decoded.surface = Texture::decodeFile(full, decoded.error);
                          SDL_TLSCleanup();  // SDL's error text of this thread, which SDL did not start
                          return decoded;
                      }));
}

TexturePtr TextureCache::takeDecoded(std::map<std::string, std::future<Decoded>>::iterator decoding) {
    // Copied because finishDecoding erases the entry that holds this key.
    const std::string full = decoding->first;
    TexturePtr texture = finishDecoding(decoding);
    if (texture) textures_[full] = texture;
    return texture;
}

// True means a decode was pending, even if it failed and left texture null; false leaves texture
// untouched. Unlike takeDecoded, the result is not put into textures_.
bool TextureCache::takeDecoding(const std::string& fullPath, TexturePtr& texture) {
    auto decoding = decoding_.find(fullPath);
    if (decoding == decoding_.end()) return false;
    texture = finishDecoding(decoding);
    return true;
}

TexturePtr TextureCache::finishDecoding(std::map<std::string, std::future<Decoded>>::iterator decoding) {
    const std::string full = decoding->first;
    Decoded decoded = decoding->second.get();
    decoding_.erase(decoding);
    if (decoded.surface == nullptr) {
        logError("Texture: cannot load %s: %s", full.c_str(), decoded.error.c_str());
        return nullptr;
    }
    return Texture::createWithSurface(decoded.surface, full);
}

void TextureCache::dropDecoding(const std::string& fullPath) {
    auto decoding = decoding_.find(fullPath);
    if (decoding == decoding_.end()) return;
    // get() blocks until the worker is done; the surface has no other owner yet, so it is freed
    // here.
    SDL_FreeSurface(decoding->second.get().surface);
    decoding_.erase(decoding);
}

// Looks only at finished textures, so a picture still decoding gives null. The name is tried as a
// key as it stands before being resolved to a full path.
TexturePtr TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    if (it == textures_.end()) {
        const std::string full = FileUtils::fullPathForFilename(path);
        if (!full.empty()) it = textures_.find(full);
    }
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& path) {
    // A decode under way read the file as it was: it goes too.
    dropDecoding(path);
    if (textures_.erase(path) != 0) return;
    const std::string full = FileUtils::fullPathForFilename(path);
    if (full.empty()) return;
    dropDecoding(full);
    textures_.erase(full);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    for (auto& [path, decoding] : decoding_) SDL_FreeSurface(decoding.get().surface);
    decoding_.clear();
}

}  // namespace engine
