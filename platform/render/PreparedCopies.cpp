/*
 * Makes, keeps and drops textures that hold a picture region just as it will be drawn.
 * worthPreparing counts new tints against a limit for each region and size; copyFor applies no
 * limit itself and makes whatever copy is missing. endFrame advances the counter by which both
 * maps age, so without it no tint window ends and no copy is dropped. The textures stay owned
 * here, and a pointer from copyFor may be gone after the next endFrame.
 */
#include "platform/render/PreparedCopies.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/log.h"
#include "platform/sdl_renderer.h"
#include "platform/texture.h"

namespace engine {
namespace {

constexpr uint64_t kKeptFrames = 120;
// A region may be copied in this many tints a second; more is a tint that is still moving.
constexpr uint64_t kTintWindowFrames = 60;
constexpr int kMostTintsInWindow = 8;

void mirror(SDL_Surface& surface, bool acrossX, bool acrossY) {
    auto* pixels = static_cast<uint8_t*>(surface.pixels);
    auto pixel = [&](int x, int y) { return reinterpret_cast<uint32_t*>(pixels + y * surface.pitch) + x; };
    if (acrossX) {
        for (int y = 0; y < surface.h; ++y) std::reverse(pixel(0, y), pixel(surface.w, y));
    }
    // Swaps rows from the outside in; with five rows, 0 and 4 change places, then 1 and 3, and row
    // 2 stays.
    if (acrossY) {
        for (int y = 0; y < surface.h / 2; ++y) std::swap_ranges(pixel(0, y), pixel(surface.w, y), pixel(0, surface.h - 1 - y));
    }
}

// As SDL tints while it copies: each colour channel times the tint, over 255.
void tint(SDL_Surface& surface, const Color3B& colour) {
    if (colour == Color3B::white()) return;
    for (int y = 0; y < surface.h; ++y) {
        auto* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(p[x], surface.format, &r, &g, &b, &a);
            p[x] = SDL_MapRGBA(surface.format, static_cast<Uint8>(r * colour.r / 255), static_cast<Uint8>(g * colour.g / 255),
                               static_cast<Uint8>(b * colour.b / 255), a);
        }
    }
}

}  // namespace

// Must run while the renderer lives, since SDL_DestroyRenderer frees its textures itself.
PreparedCopies::~PreparedCopies() {
    for (auto& [key, copy] : copies_) SDL_DestroyTexture(copy.texture);
}

bool PreparedCopies::worthPreparing(const Key& key) {
    Key region = key;
    // With the tint set to white, all tints of a region at one size share one count.
    region.tint = Color3B::white();
    Tints& tints = tints_[region];
    tints.lastSeen = frame_;
    // A copy already held costs nothing more, so it passes even when the limit is reached.
    if (copies_.count(key) != 0) return true;
    // Eight new tints from frame 100 on use up the window; a ninth is refused until frame 161,
    // when the count starts again.
    if (frame_ - tints.since > kTintWindowFrames) tints = Tints{frame_, 0, frame_};
    if (tints.made >= kMostTintsInWindow) return false;
    ++tints.made;
    return true;
}

SDL_Texture* PreparedCopies::copyFor(const Key& key, const Texture& picture) {
    auto it = copies_.find(key);
    if (it == copies_.end()) {
        SDL_Texture* made = make(key, picture);
        if (made == nullptr) return nullptr;
        // The weak pointer lets the picture die while its copy is held; endFrame then drops the
        // copy.
        it = copies_.emplace(key, Copy{made, picture.weak_from_this(), frame_}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture;
}

SDL_Texture* PreparedCopies::make(const Key& key, const Texture& picture) const {
    SDL_Surface* region = SDL_CreateRGBSurfaceWithFormat(0, key.w, key.h, 32, SdlRenderer::kTextureFormat);
    // A copy at the region's own size needs no stretching and uses one surface for both steps,
    // hence the single free below.
    SDL_Surface* sized = key.width == key.w && key.height == key.h
                             ? region
                             : SDL_CreateRGBSurfaceWithFormat(0, key.width, key.height, 32, SdlRenderer::kTextureFormat);
    SDL_Texture* made = nullptr;
    if (region != nullptr && sized != nullptr) {
        SDL_Rect from{key.x, key.y, key.w, key.h};
        // The picture's own surface copies without blending: this is a plain conversion.
        const bool copied = SDL_BlitSurface(picture.getSurface(), &from, region, nullptr) == 0;
        if (copied && (sized == region || SDL_SoftStretchLinear(region, nullptr, sized, nullptr) == 0)) {
            mirror(*sized, key.mirrorX, key.mirrorY);
            tint(*sized, key.tint);
            made = SDL_CreateTextureFromSurface(renderer_, sized);
        }
    }
    if (made == nullptr) {
        logError("SdlRenderer: cannot prepare a %dx%d copy of a %dx%d region: %s", key.width, key.height, key.w, key.h,
                 SDL_GetError());
    } else {
        SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    }
    if (sized != region) SDL_FreeSurface(sized);
    SDL_FreeSurface(region);
    return made;
}

void PreparedCopies::endFrame() {
    ++frame_;
    for (auto it = copies_.begin(); it != copies_.end();) {
        // A copy last used in frame 10 stays through frame 130 and goes at 131.
        const bool kept = !it->second.picture.expired() && frame_ - it->second.lastUsed <= kKeptFrames;
        if (kept) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->second.texture);
        it = copies_.erase(it);
    }
    std::erase_if(tints_, [&](const auto& entry) { return frame_ - entry.second.lastSeen > kKeptFrames; });
}

}  // namespace engine
