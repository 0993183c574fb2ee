/*
 * Draws text with SDL_ttf, trims it to its visible pixels and retries at smaller sizes until it
 * fits a box. render runs the loop, renderAt makes one attempt, and fontOfSize keeps an opened
 * font in the map for later attempts at that size. Those fonts have to be closed before TTF_Quit,
 * so the renderer must be destroyed first.
 */
#include "tools/make_art/CaptionRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "platform/log.h"

namespace tools {
namespace {

constexpr int smallestSize = 8;

RgbaImage cropToInk(const RgbaImage& image) {
    // The bounds start inside out, so an image without a visible pixel leaves right at -1, below
    // left, and comes back empty.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y).a == 0) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    if (right < left) return {};
    return image.crop(left, top, right - left + 1, bottom - top + 1);
}

}  // namespace

void CaptionRenderer::FontCloser::operator()(TTF_Font* font) const { TTF_CloseFont(font); }

CaptionRenderer::CaptionRenderer(std::string fontPath) : fontPath_(std::move(fontPath)) {}

bool CaptionRenderer::isOpen() { return fontOfSize(24) != nullptr; }

TTF_Font* CaptionRenderer::fontOfSize(int size) {
    auto found = fonts_.find(size);
    if (found != fonts_.end()) return found->second.get();
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), size);
    // A failure is not stored, so the next call for this size tries to open the font and logs
    // again.
    if (!font) {
        engine::logError("cannot open font %s: %s", fontPath_.c_str(), TTF_GetError());
        return nullptr;
    }
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    fonts_.emplace(size, std::unique_ptr<TTF_Font, FontCloser>(font));
    return font;
}

RgbaImage CaptionRenderer::renderAt(const std::string& text, Rgba colour, int size) {
    TTF_Font* font = fontOfSize(size);
    if (!font) return {};
    // Wrap length 0 breaks lines at "\n" only.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{colour.r, colour.g, colour.b, colour.a}, 0);
    if (!surface) {
        engine::logWarning("cannot draw the caption \"%s\": %s", text.c_str(), TTF_GetError());
        return {};
    }
    RgbaImage image = cropToInk(RgbaImage::fromSurface(surface));
    SDL_FreeSurface(surface);
    return image;
}

RgbaImage CaptionRenderer::render(const std::string& text, Rgba colour, int size, int maxWidth, int maxHeight) {
    if (text.empty()) return {};
    // Above 24 the size falls by a tenth, then by one: 64, 57, 51, 45, 40, 36, 32, 28, 25, 22, 21
    // and so on down to 8. A requested size below 8 starts at 8.
    for (int s = std::max(size, smallestSize); s >= smallestSize; s = s > 24 ? s * 9 / 10 : s - 1) {
        RgbaImage image = renderAt(text, colour, s);
        // Nothing was drawn, or the text has no ink, as with spaces; the search ends without the
        // warning about the fit.
        if (image.empty()) return {};
        if (image.width() <= maxWidth && image.height() <= maxHeight) return image;
    }
    engine::logWarning("the caption \"%s\" does not fit in %dx%d", text.c_str(), maxWidth, maxHeight);
    return {};
}

}  // namespace tools
