#include "platform/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/director.h"
#include "platform/log.h"
#include "platform/view.h"

namespace engine {
namespace {
constexpr float kAxisEpsilon = 1e-5f;

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color vertexColor(const Color3B& tint, float alpha) { return SDL_Color{tint.r, tint.g, tint.b, toByte(alpha)}; }

bool isAxisAligned(const AffineTransform& t) { return std::fabs(t.b) < kAxisEpsilon && std::fabs(t.c) < kAxisEpsilon; }
}  // namespace

PixelMapping PixelMapping::fromView(const View& view) {
    return PixelMapping{view.getScaleX(), view.getScaleY(), view.getViewportOrigin(), view.getWinSize().height};
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool owned) : renderer_(renderer), owned_(owned) {
    if (renderer_ != nullptr) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, entry] : uploaded_) SDL_DestroyTexture(entry.sdlTexture);
    if (owned_ && renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

void SdlRenderer::useDirectorView() { followDirectorView_ = true; }

void SdlRenderer::setMapping(const PixelMapping& mapping) {
    followDirectorView_ = false;
    mapping_ = mapping;
}

void SdlRenderer::refreshMapping() {
    if (!followDirectorView_ || renderer_ == nullptr) return;
    const View* view = Director::getInstance()->getOpenGLView();
    if (view == nullptr) return;
    mapping_ = PixelMapping::fromView(*view);
    // A window whose drawable is larger than its size in screen units (high-density displays).
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const Size frame = view->getFrameSize();
    if (outW > 0 && outH > 0 && frame.width > 0 && frame.height > 0) {
        const float kx = static_cast<float>(outW) / frame.width;
        const float ky = static_cast<float>(outH) / frame.height;
        mapping_.scaleX *= kx;
        mapping_.scaleY *= ky;
        mapping_.origin = Vec2(mapping_.origin.x * kx, mapping_.origin.y * ky);
    }
}

Vec2 SdlRenderer::toPixels(const Vec2& p) const {
    return Vec2(mapping_.origin.x + p.x * mapping_.scaleX, mapping_.origin.y + (mapping_.designHeight - p.y) * mapping_.scaleY);
}

void SdlRenderer::renderFrame(const Color4B& background) {
    clear(background);
    Director::getInstance()->drawScene(*this);
    present();
}

void SdlRenderer::clear(const Color4B& color) {
    if (renderer_ == nullptr) return;
    refreshMapping();
    dropDeadTextures();
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    drawCalls_ = 0;
}

void SdlRenderer::present() {
    if (renderer_ != nullptr) SDL_RenderPresent(renderer_);
}

void SdlRenderer::dropDeadTextures() {
    for (auto it = uploaded_.begin(); it != uploaded_.end();) {
        if (it->second.texture.expired()) {
            SDL_DestroyTexture(it->second.sdlTexture);
            it = uploaded_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* SdlRenderer::uploadedFor(const Texture& texture) {
    if (auto it = uploaded_.find(texture.getId()); it != uploaded_.end()) return it->second.sdlTexture;
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer_, texture.getSurface());
    if (made == nullptr) {
        logError("SdlRenderer: cannot upload a %dx%d texture: %s", texture.getPixelsWide(), texture.getPixelsHigh(),
                 SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    uploaded_[texture.getId()] = Uploaded{texture.weak_from_this(), made};
    return made;
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& source, const Rect& quad, const DrawState& state) {
    if (renderer_ == nullptr || state.opacity <= 0.0f || quad.size.width == 0 || quad.size.height == 0) return;
    SDL_Texture* sdlTexture = uploadedFor(texture);
    if (sdlTexture == nullptr) return;
    ++drawCalls_;
    // Corners: the quad's bottom-left shows the source's bottom-left (texture rows run down).
    const Vec2 p00 = toPixels(state.transform.apply(quad.origin));
    const Vec2 p11 = toPixels(state.transform.apply(Vec2(quad.maxX(), quad.maxY())));
    const float texW = static_cast<float>(texture.getPixelsWide());
    const float texH = static_cast<float>(texture.getPixelsHigh());
    const SDL_Color color = vertexColor(state.color, state.opacity);

    if (isAxisAligned(state.transform)) {
        // Straight copies: exact pixels, and the software renderer filters them when scaled.
        const SDL_Rect src{static_cast<int>(std::lround(std::min(source.minX(), source.maxX()))),
                           static_cast<int>(std::lround(std::min(source.minY(), source.maxY()))),
                           static_cast<int>(std::lround(std::fabs(source.size.width))),
                           static_cast<int>(std::lround(std::fabs(source.size.height)))};
        const SDL_FRect dst{std::min(p00.x, p11.x), std::min(p00.y, p11.y), std::fabs(p11.x - p00.x), std::fabs(p11.y - p00.y)};
        int flip = SDL_FLIP_NONE;
        if ((p11.x < p00.x) != (source.size.width < 0)) flip |= SDL_FLIP_HORIZONTAL;
        if ((p11.y > p00.y) != (source.size.height < 0)) flip |= SDL_FLIP_VERTICAL;
        SDL_SetTextureColorMod(sdlTexture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(sdlTexture, color.a);
        SDL_RenderCopyExF(renderer_, sdlTexture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }

    const Vec2 p10 = toPixels(state.transform.apply(Vec2(quad.maxX(), quad.minY())));
    const Vec2 p01 = toPixels(state.transform.apply(Vec2(quad.minX(), quad.maxY())));
    const float u0 = source.minX() / texW, u1 = source.maxX() / texW;
    const float vTop = source.minY() / texH, vBottom = source.maxY() / texH;
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
    // Four triangles around the centre: SDL's software renderer turns a two-triangle quad that is
    // axis-aligned on screen into a plain copy and loses a quarter-turn rotation on the way.
    const Vec2 centre((p00.x + p11.x) / 2, (p00.y + p11.y) / 2);
    const SDL_Vertex vertices[5] = {
        {{p00.x, p00.y}, color, {u0, vBottom}},
        {{p10.x, p10.y}, color, {u1, vBottom}},
        {{p11.x, p11.y}, color, {u1, vTop}},
        {{p01.x, p01.y}, color, {u0, vTop}},
        {{centre.x, centre.y}, color, {(u0 + u1) / 2, (vTop + vBottom) / 2}},
    };
    static constexpr int kIndices[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    SDL_RenderGeometry(renderer_, sdlTexture, vertices, 5, kIndices, 12);
}

void SdlRenderer::fillRect(const Rect& quad, const Color4B& fill, const DrawState& state) {
    if (renderer_ == nullptr) return;
    const float alpha = (fill.a / 255.0f) * state.opacity;
    if (alpha <= 0.0f) return;
    ++drawCalls_;
    const SDL_Color color{fill.r, fill.g, fill.b, toByte(alpha)};
    const Vec2 p00 = toPixels(state.transform.apply(quad.origin));
    const Vec2 p11 = toPixels(state.transform.apply(Vec2(quad.maxX(), quad.maxY())));
    if (isAxisAligned(state.transform)) {
        const SDL_FRect rect{std::min(p00.x, p11.x), std::min(p00.y, p11.y), std::fabs(p11.x - p00.x), std::fabs(p11.y - p00.y)};
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &rect);
        return;
    }
    const Vec2 p10 = toPixels(state.transform.apply(Vec2(quad.maxX(), quad.minY())));
    const Vec2 p01 = toPixels(state.transform.apply(Vec2(quad.minX(), quad.maxY())));
    const SDL_Vertex vertices[4] = {
        {{p00.x, p00.y}, color, {0, 0}},
        {{p10.x, p10.y}, color, {0, 0}},
        {{p11.x, p11.y}, color, {0, 0}},
        {{p01.x, p01.y}, color, {0, 0}},
    };
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, vertices, 4, kIndices, 6);
}

void SdlRenderer::pushClip(const Rect& quad, const DrawState& state) {
    // The clip is the pixel bounds of the transformed rectangle, inside the enclosing clip.
    const Vec2 corners[4] = {toPixels(state.transform.apply(quad.origin)),
                             toPixels(state.transform.apply(Vec2(quad.maxX(), quad.minY()))),
                             toPixels(state.transform.apply(Vec2(quad.maxX(), quad.maxY()))),
                             toPixels(state.transform.apply(Vec2(quad.minX(), quad.maxY())))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    int x0 = static_cast<int>(std::lround(minX)), y0 = static_cast<int>(std::lround(minY));
    int x1 = static_cast<int>(std::lround(maxX)), y1 = static_cast<int>(std::lround(maxY));
    if (!clips_.empty()) {
        const ClipRect& outer = clips_.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    clips_.push_back(ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) {
        logWarning("SdlRenderer: popClip without pushClip");
        return;
    }
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (renderer_ == nullptr) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const ClipRect& c = clips_.back();
    // SDL treats an empty clip rectangle as "no clip"; an empty clip must hide everything.
    const SDL_Rect rect = c.w > 0 && c.h > 0 ? SDL_Rect{c.x, c.y, c.w, c.h} : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &rect);
}

}  // namespace engine
