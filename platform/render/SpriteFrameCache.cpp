/*
 * Keeps sprite frames by name, filled from sheet manifests that name a picture and the rectangles
 * in it. A manifest is resolved to its full path, which keys both sheets_, the loaded sheets with
 * their frame names, and preloaded_, manifests read ahead. preloadSpriteFramesWithFile may run
 * first to start decoding the picture; addSpriteFramesWithFile then takes the waiting manifest and
 * makes the frames.
 */
#include "platform/sprite_frame.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/log.h"

namespace engine {
namespace {
SpriteFrameCache* instance = nullptr;

// Keeps the closing slash, so a file name can be appended directly: ui/a.json gives ui/, and a
// bare name gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A frame must lie inside its picture: a rectangle outside would draw garbage.
bool insideTexture(const Rect& r, const Texture& texture) {
    return r.size.width > 0 && r.size.height > 0 && r.minX() >= 0 && r.minY() >= 0 &&
           r.maxX() <= static_cast<float>(texture.getPixelsWide()) && r.maxY() <= static_cast<float>(texture.getPixelsHigh());
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (instance == nullptr) instance = new SpriteFrameCache();
    return instance;
}

// Pointers from getInstance are dead after this; the next call makes a new, empty cache.
void SpriteFrameCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& manifest) {
    const std::string full = FileUtils::fullPathForFilename(manifest);
    if (full.empty()) {
        logError("SpriteFrameCache: no sheet %s", manifest.c_str());
        return;
    }
    // A loaded sheet is not read again, even if some of its frames have been removed by name
    // since.
    if (sheets_.count(full) != 0) return;
    const ValueMap root = takeManifest(full);
    if (root.empty()) return;  // FileUtils has logged why
    const Value& textureName = root.count("texture") ? root.at("texture") : Value();
    const Value& frames = root.count("frames") ? root.at("frames") : Value();
    if (textureName.asString().empty() || frames.getType() != Value::Type::Map) {
        logError("SpriteFrameCache: sheet %s lacks \"texture\" or \"frames\"", manifest.c_str());
        return;
    }
    // The picture's name is relative to the manifest's folder.
    TexturePtr texture = TextureCache::getInstance()->addImage(folderOf(full) + textureName.asString());
    if (!texture) return;

    std::vector<std::string> names;
    for (const auto& [name, entry] : frames.asValueMap()) {
        const Rect rect(entry.at("x").asFloat(), entry.at("y").asFloat(), entry.at("w").asFloat(), entry.at("h").asFloat());
        if (!insideTexture(rect, *texture)) {
            logError("SpriteFrameCache: frame %s of %s lies outside its picture", name.c_str(), manifest.c_str());
            // One bad frame is left out and the others still load.
            continue;
        }
        // A name already in use now leads to the new frame.
        frames_[name] = std::make_shared<SpriteFrame>(texture, rect);
        names.push_back(name);
    }
    // Recorded only at the end, so a sheet that failed above can be tried again.
    sheets_[full] = std::move(names);
}

void SpriteFrameCache::preloadSpriteFramesWithFile(const std::string& manifest) {
    // Reading ahead pays only when pictures are decoded on workers.
    if (!TextureCache::isDecodingOnWorkers()) return;
    const std::string full = FileUtils::fullPathForFilename(manifest);
    if (full.empty() || sheets_.count(full) != 0 || preloaded_.count(full) != 0) return;
    // Read once: addSpriteFramesWithFile takes it from here, and reports what is wrong with it.
    const ValueMap& root = preloaded_[full] = FileUtils::getValueMapFromFile(full);
    auto picture = root.find("texture");
    if (picture == root.end() || picture->second.asString().empty()) return;
    // The path is built as in addSpriteFramesWithFile, so both ask the texture cache for the same
    // picture.
    TextureCache::getInstance()->addImageAsync(folderOf(full) + picture->second.asString());
}

ValueMap SpriteFrameCache::takeManifest(const std::string& fullPath) {
    auto preloaded = preloaded_.find(fullPath);
    if (preloaded == preloaded_.end()) return FileUtils::getValueMapFromFile(fullPath);
    // Moved out before the erase destroys the entry. A manifest is handed over once; a later call
    // reads the file again.
    ValueMap root = std::move(preloaded->second);
    preloaded_.erase(preloaded);
    return root;
}

// A sheet that is merely preloaded does not count.
bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& manifest) const {
    const std::string full = FileUtils::fullPathForFilename(manifest);
    return !full.empty() && sheets_.count(full) != 0;
}

// Such a frame belongs to no sheet's list, and a null one is ignored.
void SpriteFrameCache::addSpriteFrame(const SpriteFramePtr& frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFramePtr SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        logError("SpriteFrameCache: no frame %s", name.c_str());
        return nullptr;
    }
    return it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& manifest) {
    const std::string full = FileUtils::fullPathForFilename(manifest);
    auto sheet = sheets_.find(full);
    if (sheet == sheets_.end()) return;
    // Only the cache's hold is dropped; a sprite showing the frame keeps it through its own shared
    // pointer.
    for (const auto& name : sheet->second) frames_.erase(name);
    sheets_.erase(sheet);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
    preloaded_.clear();
}

}  // namespace engine
