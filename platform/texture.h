#pragma once
// Pictures: pixels kept in memory (RGBA, 8 bits a channel) and the cache that loads each PNG once,
// decoding it on a worker thread when asked ahead.
// A drawing backend makes its own copy for the GPU or software renderer on first use.
// Sizes are in pixels; a sprite shows one pixel as one point.

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

struct SDL_Surface;

namespace engine {

class Texture final : public std::enable_shared_from_this<Texture> {
public:
    // A PNG (or any format SDL_image reads) at an absolute path; null and one log line when unreadable.
    static std::shared_ptr<Texture> createWithFile(const std::string& fullPath);
    // The pixels of a picture file in the layout textures keep; safe on any thread (it only
    // decodes). Null with the reason in `error` when unreadable.
    static SDL_Surface* decodeFile(const std::string& fullPath, std::string& error);
    // Rows top to bottom, 4 bytes a pixel in R, G, B, A order; null when the sizes do not match.
    static std::shared_ptr<Texture> createWithPixels(int width, int height, const std::vector<uint8_t>& rgba);
    // Takes ownership of the surface (converted to RGBA when it is in another format).
    static std::shared_ptr<Texture> createWithSurface(SDL_Surface* surface, const std::string& path = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    // The file it was loaded from; empty for pictures made in memory.
    const std::string& getPath() const { return path_; }
    // Pixel at (x, y) from the top-left; transparent black outside.
    Color4B getPixel(int x, int y) const;
    // Whether every pixel of the rectangle (clipped to the picture) has full alpha.
    bool isOpaqueIn(int x, int y, int width, int height) const;
    bool saveToFile(const std::string& fullPath) const;

    // For drawing backends: the pixels (never changed after creation) and an id unique in the process.
    SDL_Surface* getSurface() const { return surface_; }
    uint64_t getId() const { return id_; }

private:
    Texture(SDL_Surface* surface, std::string path);

    SDL_Surface* surface_;
    std::string path_;
    int width_;
    int height_;
    uint64_t id_;
};
using TexturePtr = std::shared_ptr<Texture>;

class TextureCache final {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // An asset name or absolute path; cached by full path. Missing or unreadable: null and one log line.
    // A picture being decoded on a worker is waited for and taken.
    TexturePtr addImage(const std::string& path);
    // Starts decoding a picture on a worker thread, as engines load images asynchronously, so that
    // a later addImage finds it decoded or waits only for the rest. The texture itself is made on
    // the engine thread, in addImage. Nothing happens for a picture cached or under way, for a
    // missing one (addImage reports it), or while decoding on workers is off.
    void addImageAsync(const std::string& path);
    // For a picture kept outside the cache (a font page): when a decode of the full path was asked
    // for ahead, waits for it, hands over its texture (null when it failed, logged) and returns true.
    bool takeDecoding(const std::string& fullPath, TexturePtr& texture);
    // Pictures being decoded on workers and not yet taken.
    size_t getDecodingCount() const { return decoding_.size(); }
    // On by default; off, every picture is decoded on the engine thread where it is asked for.
    static void setDecodingOnWorkers(bool on);
    static bool isDecodingOnWorkers();
    // The cached texture for an asset name or full path, without loading.
    TexturePtr getTextureForKey(const std::string& path) const;
    // Drops a cached texture (a file rewritten on disk, e.g. a screenshot) so the next load reads it again.
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    struct Decoded {
        SDL_Surface* surface = nullptr;
        std::string error;
    };
    TextureCache() = default;
    // Waits for the decode of a full path under way and makes its texture; null if it failed (logged).
    TexturePtr takeDecoded(std::map<std::string, std::future<Decoded>>::iterator decoding);
    TexturePtr finishDecoding(std::map<std::string, std::future<Decoded>>::iterator decoding);
    void dropDecoding(const std::string& fullPath);

    std::map<std::string, TexturePtr> textures_;
    std::map<std::string, std::future<Decoded>> decoding_;
};

}  // namespace engine
