/*
 * Lays out text from a bitmap or TrueType font and draws it, outlined if asked. Whatever changes
 * the layout ends in relayout, which drops the old pictures and measures and places the text
 * again. TrueType text is rendered at once into a single white picture, while bitmap text becomes
 * a list of glyph quads that is joined into a picture only when the renderer wants pictures.
 * Drawing multiplies the colours, draws the outline copies first and the text last, and keeps a
 * tinted picture for each of the two.
 */
#include "platform/label.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/render/BitmapFont.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TrueTypeFont.h"

namespace engine {
namespace {
// Below this a scale cannot turn a shown size into the label's own points.
constexpr float kSmallestScale = 1e-4f;
}  // namespace

std::shared_ptr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                                               TextHAlignment hAlignment, int maxLineWidth, const Vec2& imageOffset) {
    auto label = std::make_shared<Label>(Kind::BitmapFont, fntFile, 0.0f);
    label->hAlignment_ = hAlignment;
    // Height 0 leaves the box as tall as its text; a maxLineWidth of 0 or less makes it as wide as
    // the widest line.
    label->giveBox(Size(static_cast<float>(maxLineWidth), 0));
    label->imageOffset_ = imageOffset;
    label->text_ = text;
    label->relayout();
    return label;
}

std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto label = std::make_shared<Label>(Kind::TrueType, fontFile, fontSize);
    label->giveBox(dimensions);
    label->hAlignment_ = hAlignment;
    label->vAlignment_ = vAlignment;
    // The fields are set directly so that the layout, and for TrueType the rendering, runs once,
    // with all of them in place.
    label->text_ = text;
    label->relayout();
    return label;
}

Label::Label(Kind kind, const std::string& fontFile, float fontSize) : kind_(kind), fontFile_(fontFile), fontSize_(fontSize) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Reads kind_, fontFile_ and fontSize_, which the initializer list has already set.
    loadFont();
}

Label::~Label() = default;

void Label::purgeCachedFonts() {
    BitmapFont::purgeCache();
    TrueTypeFont::purgeCache();
}

void Label::preloadBMFont(const std::string& fntFile) { BitmapFont::preloadPages(fntFile); }

// A failed load leaves a null font. The label then keeps its given box as its content size and
// draws nothing. TrueType sizes are rounded to whole ones: 23.6 loads 24.
void Label::loadFont() {
    if (kind_ == Kind::BitmapFont) {
        bitmapFont_ = BitmapFont::load(fontFile_);
    } else {
        trueTypeFont_ = TrueTypeFont::load(fontFile_, static_cast<int>(std::lround(fontSize_)));
    }
}

bool Label::hasFont() const { return kind_ == Kind::BitmapFont ? bitmapFont_ != nullptr : trueTypeFont_ != nullptr; }

void Label::setString(const std::string& text) {
    if (text == text_) return;  // the income tick rewrites labels 20 times a second
    text_ = text;
    relayout();
}

// Counts code points, not bytes: an "é" stored as two UTF-8 bytes counts once.
size_t Label::getStringLength() const { return TextLayout::decodeUtf8(text_).size(); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlignment_ = h;
    vAlignment_ = v;
    // Alignment is part of the placed quads and of the rendered picture, so a change needs a new
    // layout, not just a redraw.
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    if (h == hAlignment_) return;
    hAlignment_ = h;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment v) {
    if (v == vAlignment_) return;
    vAlignment_ = v;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    // Passes on the height as shown, not box_.height, because giveBox divides by the scale. At
    // scale 0.5 a shown height of 40 is 80 in box_; giving 80 back would make it 160.
    giveBox(Size(width, dimensions_.height));
    relayout();
}

void Label::setDimensions(float width, float height) {
    giveBox(Size(width, height));
    relayout();
}

// Keeps the size twice: dimensions_ as it shows on screen, box_ in the label's own points, which
// the layout uses. A width of 300 at scale 0.5 gives a box 600 wide. The scale is read as it is at
// the call, and its sign is dropped so that a mirrored label gets a positive box. Zero or a
// negative length means the text decides that side.
void Label::giveBox(const Size& shown) {
    dimensions_ = Size(std::max(0.0f, shown.width), std::max(0.0f, shown.height));
    auto ownPoints = [this](float length, float scale) {
        if (length <= 0) return 0.0f;
        // Dividing by a scale near zero would give an enormous box, and layoutTrueType makes its
        // canvas as large as the box.
        if (std::fabs(scale) < kSmallestScale) {
            logWarning("Label: a size given at scale %g is taken in the label's own points: \"%s\"", scale, text_.c_str());
            return length;
        }
        return length / std::fabs(scale);
    };
    box_ = Size(ownPoints(dimensions_.width, getScaleX()), ownPoints(dimensions_.height, getScaleY()));
}

void Label::setLineHeight(float height) {
    // Zero or less goes back to the font's own line height.
    lineHeight_ = std::max(0.0f, height);
    relayout();
}

float Label::getLineHeight() const {
    if (lineHeight_ > 0) return lineHeight_;
    if (bitmapFont_) return bitmapFont_->getLineHeight();
    if (trueTypeFont_) return trueTypeFont_->getLineSkip();
    return 0;
}

void Label::setFontSize(float size) {
    // Bitmap fonts come at a fixed size, so the call does nothing for them.
    if (kind_ != Kind::TrueType || size == fontSize_) return;
    fontSize_ = size;
    // The order matters: loadFont reads fontSize_, and relayout measures with the font just
    // loaded.
    loadFont();
    relayout();
}

float Label::Lines::offsetOf(size_t line) const {
    switch (align) {
        case TextHAlignment::CENTER: return (boxWidth - widths[line]) / 2;
        case TextHAlignment::RIGHT: return boxWidth - widths[line];
        case TextHAlignment::LEFT: break;
    }
    return 0;
}

// Breaks the text at the box width and works out the box and the first line's top, for both kinds
// of font. `lastLineHeight` is the full height of a line, which may exceed the spacing between
// lines; bitmap fonts pass 0 and count only the spacing.
Label::Lines Label::measureLines(float fontLineHeight, float lastLineHeight,
                                 const std::function<float(const std::u32string&)>& measure) const {
    Lines lines;
    lines.align = hAlignment_;
    if (!text_.empty()) lines.text = TextLayout::splitLines(TextLayout::decodeUtf8(text_), box_.width, measure);
    lines.lineHeight = lineHeight_ > 0 ? lineHeight_ : fontLineHeight;
    float textWidth = 0;
    for (const auto& line : lines.text) {
        lines.widths.push_back(measure(line));
        textWidth = std::max(textWidth, lines.widths.back());
    }
    const size_t count = lines.text.size();
    const float textHeight =
        count == 0 ? 0.0f : std::max(lines.lineHeight * static_cast<float>(count),
                                     lines.lineHeight * static_cast<float>(count - 1) + lastLineHeight);
    lines.boxWidth = box_.width > 0 ? box_.width : textWidth;
    lines.boxHeight = box_.height > 0 ? box_.height : textHeight;
    // Negative when the text is taller than its box: text 66 high in a box of 50 gives -16, so
    // centred text starts 8 above the box and runs out equally below.
    const float spare = lines.boxHeight - textHeight;
    if (vAlignment_ == TextVAlignment::CENTER) lines.top = spare / 2;
    if (vAlignment_ == TextVAlignment::BOTTOM) lines.top = spare;
    return lines;
}

// Clears all results first, since both layouts may return early and would otherwise leave the old
// text's glyphs, bounds or pictures behind. The tinted pictures are copies of rendered_ and must
// go with it.
void Label::relayout() {
    glyphs_.clear();
    rendered_.reset();
    tinted_.reset();
    outlineTinted_.reset();
    lineCount_ = 0;
    glyphBounds_ = Rect();
    if (kind_ == Kind::BitmapFont) {
        layoutBitmap();
    } else {
        layoutTrueType();
    }
}

void Label::addToGlyphBounds(const Rect& quad) {
    // The first quad replaces the empty bounds; merging with them would stretch the bounds to the
    // origin.
    if (glyphBounds_.size.width <= 0 && glyphBounds_.size.height <= 0) {
        glyphBounds_ = quad;
        return;
    }
    const float minX = std::min(glyphBounds_.minX(), quad.minX()), minY = std::min(glyphBounds_.minY(), quad.minY());
    const float maxX = std::max(glyphBounds_.maxX(), quad.maxX()), maxY = std::max(glyphBounds_.maxY(), quad.maxY());
    glyphBounds_ = Rect(minX, minY, maxX - minX, maxY - minY);
}

void Label::layoutBitmap() {
    if (!bitmapFont_) {
        setContentSize(box_);
        return;
    }
    const BitmapFont& font = *bitmapFont_;
    const Lines lines = measureLines(font.getLineHeight(), 0, [&](const std::u32string& s) { return font.measure(s); });
    lineCount_ = lines.text.size();
    setContentSize(Size(lines.boxWidth, lines.boxHeight));
    for (size_t i = 0; i < lines.text.size(); ++i) {
        // The pen moves along the line in the box, y measured down from its top. With the pen at
        // 10, kerning -1, xOffset 2 and xAdvance 12, the glyph's quad starts at 11 and the pen
        // ends at 21.
        float pen = lines.offsetOf(i);
        const float lineTop = lines.top + lines.lineHeight * static_cast<float>(i);
        char32_t previous = 0;
        for (char32_t c : lines.text[i]) {
            const BitmapFont::Glyph* g = font.findGlyph(c);
            if (g == nullptr) {
                font.reportMissing(c);
                // A missing glyph takes no room and does not become `previous`, so its neighbours
                // are kerned as if they stood side by side.
                continue;
            }
            pen += font.kerning(previous, c);
            previous = c;
            // Glyphs without pixels, such as a space, only move the pen.
            if (g->width > 0 && g->height > 0) {
                const float top = lineTop + g->yOffset;
                // The quad is y up, so the top is turned round: in a box 40 high, a glyph 20 high
                // with its top at 6 has its lower edge at 14. imageOffset_ moves only the
                // pictures, not the pen, so widths and line breaks stay the same.
                glyphs_.push_back(Glyph{Rect(g->x, g->y, g->width, g->height),
                                        Rect(pen + g->xOffset + imageOffset_.x,
                                             lines.boxHeight - top - g->height + imageOffset_.y, g->width, g->height),
                                        g->page});
                addToGlyphBounds(glyphs_.back().quad);
            }
            pen += g->xAdvance;
        }
    }
}

void Label::layoutTrueType() {
    if (!trueTypeFont_) {
        setContentSize(box_);
        return;
    }
    const TrueTypeFont& font = *trueTypeFont_;
    const Lines lines = measureLines(font.getLineSkip(), font.getHeight(),
                                     [&](const std::u32string& s) { return font.measure(TextLayout::encodeUtf8(s)); });
    lineCount_ = lines.text.size();
    setContentSize(Size(lines.boxWidth, lines.boxHeight));
    // Rounded up so that a fraction of a pixel at the right or lower edge is not cut off.
    const int width = static_cast<int>(std::ceil(lines.boxWidth));
    const int height = static_cast<int>(std::ceil(lines.boxHeight));
    if (width <= 0 || height <= 0) return;

    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (canvas == nullptr) {
        logError("Label: cannot make a %dx%d text surface: %s", width, height, SDL_GetError());
        return;
    }
    // White under zero alpha: blending white glyphs over it keeps their edges white, not grey.
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    for (size_t i = 0; i < lines.text.size(); ++i) {
        SDL_Surface* line = font.renderLine(TextLayout::encodeUtf8(lines.text[i]));
        if (line == nullptr) continue;
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_BLEND);
        SDL_Rect at{static_cast<int>(std::lround(lines.offsetOf(i))),
                    static_cast<int>(std::lround(lines.top + lines.lineHeight * static_cast<float>(i))), line->w, line->h};
        SDL_BlitSurface(line, nullptr, canvas, &at);
        // The blit has cut `at` down to the part inside the canvas, so the bounds leave out
        // whatever stuck out.
        addToGlyphBounds(Rect(static_cast<float>(at.x), lines.boxHeight - static_cast<float>(at.y + at.h),
                              static_cast<float>(at.w), static_cast<float>(at.h)));
        SDL_FreeSurface(line);
    }
    rendered_ = Texture::createWithSurface(canvas);
    if (rendered_) {
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // Lines up the canvas's top with the box's top; the rounding sticks out below. A box 40.4
        // high gives a canvas of 41 and a quad that starts at y = -0.6.
        renderedQuad_ = Rect(0, lines.boxHeight - h, w, h);
    }
}

// Joins the glyphs of a bitmap text into one white picture and sets `quad` to its place in the
// label. The edges are moved out to whole points: glyphs from 1.3 to 20.6 give a picture from 1 to
// 21. Without glyphs it returns null and leaves `quad` alone.
TexturePtr Label::composeGlyphs(Rect& quad) const {
    if (glyphs_.empty()) return nullptr;
    float minX = glyphs_.front().quad.minX(), minY = glyphs_.front().quad.minY();
    float maxX = glyphs_.front().quad.maxX(), maxY = glyphs_.front().quad.maxY();
    for (const Glyph& g : glyphs_) {
        minX = std::min(minX, g.quad.minX());
        minY = std::min(minY, g.quad.minY());
        maxX = std::max(maxX, g.quad.maxX());
        maxY = std::max(maxY, g.quad.maxY());
    }
    quad = Rect(std::floor(minX), std::floor(minY), std::ceil(maxX) - std::floor(minX), std::ceil(maxY) - std::floor(minY));
    const int width = static_cast<int>(quad.size.width);
    const int height = static_cast<int>(quad.size.height);
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (canvas == nullptr) {
        logError("Label: cannot make a %dx%d text surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    for (const Glyph& g : glyphs_) {
        SDL_Surface* page = bitmapFont_->getPage(g.page)->getSurface();
        // Glyphs may overlap (kerning): each is blended over the ones before, as when drawn one by one.
        SDL_SetSurfaceBlendMode(page, SDL_BLENDMODE_BLEND);
        SDL_Rect from{static_cast<int>(g.source.minX()), static_cast<int>(g.source.minY()), static_cast<int>(g.source.size.width),
                      static_cast<int>(g.source.size.height)};
        // Surface rows run down, so y is measured from the top of the quad: a top at 30 and a
        // glyph top at 28.4 give row 2.
        SDL_Rect to{static_cast<int>(std::lround(g.quad.minX() - quad.minX())),
                    static_cast<int>(std::lround(quad.maxY() - g.quad.maxY())), from.w, from.h};
        SDL_BlitSurface(page, &from, canvas, &to);
        // The page belongs to the font, not to this label. PreparedCopies::make expects to copy
        // from a picture's surface without blending, so the mode is set back.
        SDL_SetSurfaceBlendMode(page, SDL_BLENDMODE_NONE);
    }
    return Texture::createWithSurface(canvas);
}

// Composes a bitmap text on first use after a relayout; a TrueType text already has its picture.
const TexturePtr& Label::picture() {
    if (!rendered_ && bitmapFont_) rendered_ = composeGlyphs(renderedQuad_);
    return rendered_;
}

// Returns the white picture for a white tint, the cached one if its colour still fits, and
// otherwise a newly tinted copy. Only the last colour is kept for each cache.
const TexturePtr& Label::tintedPicture(const Color3B& color, TexturePtr& cached, Color3B& cachedColor) {
    const TexturePtr& white = picture();
    if (!white || color == Color3B::white()) return white;
    if (cached && cachedColor == color) return cached;
    // Dropped before the copy is tried, so that a failure shows nothing rather than the old
    // colour, and the next draw tries again.
    cached.reset();
    SDL_Surface* copy = SDL_DuplicateSurface(white->getSurface());
    if (copy == nullptr) return cached;
    const uint8_t tint[3] = {color.r, color.g, color.b};
    for (int y = 0; y < copy->h; ++y) {
        auto* p = static_cast<uint8_t*>(copy->pixels) + y * copy->pitch;
        for (int x = 0; x < copy->w; ++x, p += 4) {
            // The canvases are RGBA32, with bytes in the order r, g, b, a, so the fourth byte,
            // alpha, stays as it is. A channel of 200 under a tint of 128 becomes 100.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] * tint[c] / 255);
        }
    }
    cached = Texture::createWithSurface(copy);
    cachedColor = color;
    return cached;
}

void Label::drawPicture(Renderer& renderer, const DrawState& drawn, TexturePtr& cached, Color3B& cachedColor) {
    const TexturePtr& shown = tintedPicture(drawn.color, cached, cachedColor);
    if (!shown) return;
    DrawState plain = drawn;
    // The tint is already in the pixels; passing it on would apply it twice. Opacity is still left
    // to the renderer.
    plain.color = Color3B::white();
    renderer.drawTexture(*shown, Rect(0, 0, renderedQuad_.size.width, renderedQuad_.size.height), renderedQuad_, plain);
}

// A renderer that wants pictures gets one picture, tinted beforehand; another gets the white
// picture or the single glyphs and tints them itself. The caller names the cache, so outline and
// text, which alternate in each frame, do not push out each other's tinted copy.
void Label::drawText(Renderer& renderer, const DrawState& drawn, TexturePtr& cached, Color3B& cachedColor) {
    if (renderer.wantsPictures()) {
        drawPicture(renderer, drawn, cached, cachedColor);
        return;
    }
    if (kind_ == Kind::TrueType) {
        if (rendered_) {
            renderer.drawTexture(*rendered_, Rect(0, 0, renderedQuad_.size.width, renderedQuad_.size.height), renderedQuad_,
                                 drawn);
        }
        return;
    }
    if (!bitmapFont_) return;
    for (const Glyph& glyph : glyphs_) renderer.drawTexture(*bitmapFont_->getPage(glyph.page), glyph.source, glyph.quad, drawn);
}

// Needs no relayout: the outline is drawn from the text's own glyphs or picture and does not
// change the content size. A width of 0 or less turns it off.
void Label::enableOutline(const Color3B& color, float width) {
    outlineColor_ = color;
    outlineWidth_ = std::max(width, 0.0f);
}

void Label::draw(Renderer& renderer, const DrawState& state) {
    DrawState drawn = state;
    drawn.color = Color3B{static_cast<uint8_t>(state.color.r * textColor_.r / 255), static_cast<uint8_t>(state.color.g * textColor_.g / 255),
                          static_cast<uint8_t>(state.color.b * textColor_.b / 255)};
    drawn.opacity = state.opacity * (textColor_.a / 255.0f);
    if (drawn.opacity <= 0) return;
    if (outlineWidth_ > 0) {
        // The text drawn in the outline's colour at eight points round its place, then itself on top.
        // The edge keeps its own colour: the label's colour (setColor) tints only the text.
        DrawState edge = drawn;
        edge.color = outlineColor_;
        const float w = outlineWidth_;
        // Each offset draws the whole text again: ten bitmap glyphs take 90 draws with the
        // outline, or 9 when the renderer takes pictures.
        for (const Vec2 offset : {Vec2(-w, 0), Vec2(w, 0), Vec2(0, -w), Vec2(0, w), Vec2(-w, -w), Vec2(w, -w), Vec2(-w, w), Vec2(w, w)}) {
            DrawState shifted = edge;
            shifted.transform = drawn.transform.after(AffineTransform{1, 0, 0, 1, offset.x, offset.y});
            drawText(renderer, shifted, outlineTinted_, outlineTintedColor_);
        }
    }
    drawText(renderer, drawn, tinted_, tintedColor_);
}

}  // namespace engine
