/*
 * Renders one character at a time, trims the picture to its ink plus padding and works out where
 * it sits relative to the pen and the line top. render() uses findInk for the trimming and whiten
 * for the colour, and base() for the vertical offset. The font is opened once in the constructor
 * and closed with the object; the other calls cope with a font that failed to open.
 */
#include "tools/make_font/GlyphRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "platform/log.h"

namespace tools {
namespace {

struct InkBox {
    int left = 0;
    int top = 0;
    int right = -1;  // inclusive; right < left means no ink
    int bottom = -1;
    bool empty() const { return right < left; }
};

InkBox findInk(const RgbaImage& image) {
    // Starts inverted, so the first inked pixel sets every side and a picture without ink stays
    // empty.
    InkBox box{image.width(), image.height(), -1, -1};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Even the faintest antialiased pixel counts as ink, so soft edges are not cut off.
            if (image.pixel(x, y).a == 0) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

// Glyph data lives in alpha; white everywhere else keeps filtered edges from darkening.
void whiten(RgbaImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, {255, 255, 255, image.pixel(x, y).a});
}

}  // namespace

void GlyphRenderer::FontCloser::operator()(TTF_Font* font) const { TTF_CloseFont(font); }

GlyphRenderer::GlyphRenderer(const std::string& fontPath, int pixelSize, int padding)
    : font_(TTF_OpenFont(fontPath.c_str(), pixelSize)), padding_(std::max(padding, 0)) {
    if (!font_) engine::logError("cannot open font %s: %s", fontPath.c_str(), TTF_GetError());
}

int GlyphRenderer::lineHeight() const { return font_ ? TTF_FontLineSkip(font_.get()) : 0; }

int GlyphRenderer::base() const { return font_ ? TTF_FontAscent(font_.get()) : 0; }

std::string GlyphRenderer::faceName() const {
    const char* name = font_ ? TTF_FontFaceFamilyName(font_.get()) : nullptr;
    // The family name can be null, and a string must not be built from a null pointer.
    return name ? name : "";
}

// Has three outcomes: nothing when the font lacks the character, a glyph with only an advance for
// blanks such as the space, or a full picture with offsets.
std::optional<Glyph> GlyphRenderer::render(char32_t codePoint) const {
    if (!font_ || !TTF_GlyphIsProvided32(font_.get(), codePoint)) return std::nullopt;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_.get(), codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return std::nullopt;

    Glyph glyph;
    glyph.id = codePoint;
    glyph.xadvance = advance;
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(font_.get(), codePoint, SDL_Color{255, 255, 255, 255});
    const RgbaImage line = RgbaImage::fromSurface(surface);
    if (surface) SDL_FreeSurface(surface);
    const InkBox ink = findInk(line);
    if (ink.empty()) return glyph;

    // The rendered line box puts the pen at x 0 and the line top at y 0, shifted only when a
    // glyph reaches left of the pen or above the ascent.
    const int penX = std::max(0, -minX);
    // With an ascent of 40 and a glyph reaching 44, the line top lies 4 rows down in the picture.
    const int lineTop = std::max(0, maxY - base());
    // The ink edges are inclusive, hence the + 1: ink from 3 to 10 with padding 2 is 8 + 4 = 12
    // wide. Ink at the picture's edge makes the crop start at a negative position.
    glyph.image = line.crop(ink.left - padding_, ink.top - padding_, ink.right - ink.left + 1 + 2 * padding_,
                            ink.bottom - ink.top + 1 + 2 * padding_);
    whiten(glyph.image);
    // With minX -3 the pen is at 3; ink starting at 0 with padding 2 gives 0 - 2 - 3 = -5.
    glyph.xoffset = ink.left - padding_ - penX;
    glyph.yoffset = ink.top - padding_ - lineTop;
    return glyph;
}

}  // namespace tools
