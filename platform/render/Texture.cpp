/*
 * Makes textures from picture files, raw pixels or SDL surfaces, and reads or saves their pixels.
 * The other factories end in createWithSurface, which brings the surface to RGBA32 through toRgba
 * and hands it to a Texture that frees it when destroyed. Ownership of a surface moves along that
 * path, failures included, so a caller must not free what it passed in. decodeFile yields a bare
 * surface and an error text without making a texture or logging, which lets TextureCache run it on
 * worker threads.
 */
#include "platform/texture.h"

#include "platform/background_writes.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "platform/log.h"

namespace engine {
namespace {
// Ids start at 1. The counter has no lock, so textures must be constructed on one thread; workers
// stop at a surface.
uint64_t nextTextureId() {
    static uint64_t counter = 0;
    return ++counter;
}

// Every texture keeps its pixels in one layout, so backends and pixel reads need no conversion.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGBA32;

// Consumes its argument: the original is freed even when the conversion fails, and null then comes
// back with SDL's error set. Null passes straight through.
SDL_Surface* toRgba(SDL_Surface* surface) {
    if (surface == nullptr || surface->format->format == kPixelFormat) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, kPixelFormat, 0);
    SDL_FreeSurface(surface);
    return converted;
}
}  // namespace

// The surface must be non-null and already RGBA32, as its size is read at once and the pixel
// readers step four bytes.
Texture::Texture(SDL_Surface* surface, std::string path)
    : surface_(surface), path_(std::move(path)), width_(surface->w), height_(surface->h), id_(nextTextureId()) {
    // Pixels are drawn blended; keep SDL from blending again when a surface is copied.
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
}

Texture::~Texture() { SDL_FreeSurface(surface_); }

SDL_Surface* Texture::decodeFile(const std::string& fullPath, std::string& error) {
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (loaded == nullptr) {
        error = IMG_GetError();  // SDL keeps its error text per thread
        return nullptr;
    }
    SDL_Surface* rgba = toRgba(loaded);
    if (rgba == nullptr) error = SDL_GetError();
    return rgba;
}

std::shared_ptr<Texture> Texture::createWithFile(const std::string& fullPath) {
    BackgroundWrites::finishWritesTo(fullPath);
    std::string error;
    SDL_Surface* decoded = decodeFile(fullPath, error);
    if (decoded == nullptr) {
        logError("Texture: cannot load %s: %s", fullPath.c_str(), error.c_str());
        return nullptr;
    }
    return createWithSurface(decoded, fullPath);
}

std::shared_ptr<Texture> Texture::createWithPixels(int width, int height, const std::vector<uint8_t>& rgba) {
    // Widening to size_t before multiplying keeps large sizes from overflowing int; a 2x3 picture
    // needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        logError("Texture: %dx%d pixels do not match %zu bytes", width, height, rgba.size());
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPixelFormat);
    if (surface == nullptr) {
        logError("Texture: cannot make a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    const auto* src = rgba.data();
    auto* dst = static_cast<uint8_t*>(surface->pixels);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Rows are copied one by one because SDL may pad them, making pitch larger than rowBytes.
    for (int y = 0; y < height; ++y) std::memcpy(dst + y * surface->pitch, src + y * rowBytes, rowBytes);
    return createWithSurface(surface);
}

std::shared_ptr<Texture> Texture::createWithSurface(SDL_Surface* surface, const std::string& path) {
    SDL_Surface* rgba = toRgba(surface);
    if (rgba == nullptr) {
        logError("Texture: cannot convert the pixels of %s: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(rgba, path));
}

Color4B Texture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B{0, 0, 0, 0};
    const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return Color4B{p[0], p[1], p[2], p[3]};
}

// The rectangle is first cut to the picture, so x = -2 with width 5 tests columns 0 to 2. One
// entirely outside leaves nothing to test and counts as opaque.
bool Texture::isOpaqueIn(int x, int y, int width, int height) const {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, width_), y1 = std::min(y + height, height_);
    for (int row = y0; row < y1; ++row) {
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) + row * surface_->pitch;
        for (int column = x0; column < x1; ++column) {
            if (p[column * 4 + 3] != 255) return false;
        }
    }
    return true;
}

bool Texture::saveToFile(const std::string& fullPath) const {
    if (IMG_SavePNG(surface_, fullPath.c_str()) != 0) {
        logError("Texture: cannot save %s: %s", fullPath.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
