/*
 * Keeps pixels row by row in one vector and converts between that and SDL surfaces when loading
 * and saving. Single-pixel access checks bounds, and drawOver, paste and crop go through it, so
 * they clip themselves where two areas only partly overlap. blendPixel mixes a colour with what is
 * already there, while setPixel replaces it, alpha included.
 */
#include "tools/common/RgbaImage.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>

#include "platform/log.h"

namespace tools {

// Negative sizes become 0. The multiplication is done in size_t so a large area does not overflow
// int, and pixels_ is declared after the sizes, so it sees the clamped values.
RgbaImage::RgbaImage(int width, int height, Rgba fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(static_cast<size_t>(width_) * height_, fill) {}

RgbaImage RgbaImage::fromSurface(SDL_Surface* surface) {
    if (!surface) return {};
    // RGBA32 fixes the byte order in memory as R, G, B, A on any endianness, which the byte reads
    // below depend on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        engine::logError("cannot convert a surface: %s", SDL_GetError());
        return {};
    }
    RgbaImage image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows may end in padding, so step by pitch and not by width times 4.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const uint8_t* p = row + x * 4;
            image.setPixel(x, y, {p[0], p[1], p[2], p[3]});
        }
    }
    SDL_UnlockSurface(rgba);
    // Only the converted copy is freed; the surface passed in stays with the caller.
    SDL_FreeSurface(rgba);
    return image;
}

Rgba RgbaImage::pixel(int x, int y) const { return contains(x, y) ? pixels_[indexOf(x, y)] : Rgba{}; }

void RgbaImage::setPixel(int x, int y, Rgba colour) {
    if (contains(x, y)) pixels_[indexOf(x, y)] = colour;
}

void RgbaImage::blendPixel(int x, int y, Rgba colour, float coverage) {
    if (!contains(x, y)) return;
    const float sourceAlpha = std::clamp(coverage, 0.0f, 1.0f) * colour.a / 255.0f;
    // Leaving here also keeps outAlpha above zero, which the division in mix needs.
    if (sourceAlpha <= 0.0f) return;
    Rgba& target = pixels_[indexOf(x, y)];
    const float targetAlpha = target.a / 255.0f;
    // Red 255 at coverage 0.5 over opaque black: source alpha 0.5, outAlpha 1, red 127.5, stored
    // as 128. Over a transparent pixel outAlpha is 0.5, so red stays 255 and alpha becomes 128.
    const float outAlpha = sourceAlpha + targetAlpha * (1.0f - sourceAlpha);
    auto mix = [&](uint8_t source, uint8_t below) {
        const float value = (source * sourceAlpha + below * targetAlpha * (1.0f - sourceAlpha)) / outAlpha;
        return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
    };
    target = {mix(colour.r, target.r), mix(colour.g, target.g), mix(colour.b, target.b),
              static_cast<uint8_t>(std::clamp(outAlpha * 255.0f + 0.5f, 0.0f, 255.0f))};
}

void RgbaImage::drawOver(const RgbaImage& source, int left, int top) {
    for (int y = 0; y < source.height_; ++y)
        for (int x = 0; x < source.width_; ++x) blendPixel(left + x, top + y, source.pixel(x, y));
}

// Transparent source pixels are copied too, so this can erase what drawOver would leave visible.
void RgbaImage::paste(const RgbaImage& source, int left, int top) {
    for (int y = 0; y < source.height_; ++y)
        for (int x = 0; x < source.width_; ++x) setPixel(left + x, top + y, source.pixel(x, y));
}

// The result keeps the requested size even past the edges: with left at -2 its first two columns
// are transparent black.
RgbaImage RgbaImage::crop(int left, int top, int width, int height) const {
    RgbaImage part(width, height);
    for (int y = 0; y < part.height_; ++y)
        for (int x = 0; x < part.width_; ++x) part.setPixel(x, y, pixel(left + x, top + y));
    return part;
}

bool RgbaImage::savePng(const std::string& path) const {
    std::error_code error;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    // SDL refuses zero-sized surfaces; a 1x1 transparent picture stands in for an empty one.
    const int w = std::max(width_, 1);
    const int h = std::max(height_, 1);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        engine::logError("cannot make a %dx%d surface: %s", w, h, SDL_GetError());
        return false;
    }
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < w; ++x) {
            const Rgba p = pixel(x, y);
            uint8_t* out = row + x * 4;
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            out[3] = p.a;
        }
    }
    SDL_UnlockSurface(surface);
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) engine::logError("cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace tools
