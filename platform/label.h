#pragma once
// Text labels in two kinds: bitmap font (AngelCode .fnt text format with its page pictures) and
// TrueType (SDL_ttf, a font file and a size). UTF-8 text, lines split at '\n', optional wrapping
// at a maximum line width (Japanese text may break between any two characters but no line starts
// with a closing mark, other text at spaces), horizontal alignment of the lines within the label.
// The content size is the laid-out text's size in the label's own points. A missing font is one
// log line and the label shows nothing; a character the bitmap font lacks is skipped.
//
// A width or box given to a label is its size where the label is shown, in its parent's points:
// a bitmap-font label scaled to its point size (50-point glyphs at 25/50) given 455 wraps at 455
// on the screen, not at 455 × 0.5. The label's scale at the moment the width is given converts it
// to the label's own points; a scale that changes later (a pulse, a pop-in) enlarges or shrinks
// the laid-out text without wrapping it again.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/texture.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class BitmapFont;
class TrueTypeFont;

class Label final : public Node {
public:
    enum class Kind { BitmapFont, TrueType };

    // maxLineWidth 0: no wrapping. imageOffset moves every glyph (the label's points, y up).
    static std::shared_ptr<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                                   TextHAlignment hAlignment = TextHAlignment::LEFT,
                                                   int maxLineWidth = 0, const Vec2& imageOffset = Vec2());
    // dimensions (0, 0): as large as the text; a width wraps; a height fixes the box the text is
    // aligned in vertically.
    static std::shared_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                                const Size& dimensions = Size(),
                                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                                TextVAlignment vAlignment = TextVAlignment::TOP);
    Label(Kind kind, const std::string& fontFile, float fontSize);
    ~Label() override;
    // Forgets the loaded fonts, so a font file rewritten on disk is read again by the next label.
    static void purgeCachedFonts();
    // Starts decoding the pictures of a bitmap font on worker threads, so the first label in it
    // waits for them less or not at all.
    static void preloadBMFont(const std::string& fntFile);

    Kind getKind() const { return kind_; }
    // False when the font could not be loaded (the label then shows nothing).
    bool hasFont() const;
    const std::string& getFontFile() const { return fontFile_; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Characters (code points) of the text, line breaks included.
    size_t getStringLength() const;

    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    // Wrapping width as shown (see above); 0 turns wrapping off. setWidth is the same. The getters
    // give back the size as it was given.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return dimensions_.width; }
    void setWidth(float width) { setMaxLineWidth(width); }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }

    // Distance between the tops of two lines, in the label's own points; by default the font's own.
    void setLineHeight(float height);
    float getLineHeight() const;

    // TrueType size in points (re-renders); ignored by bitmap fonts, which draw at their own size.
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }

    // The text's own colour, multiplied with the node colour (setColor) when drawn.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    // Number of laid-out lines.
    size_t getLineCount() const { return lineCount_; }
    // The box of the glyphs drawn, in the label's own points (y up): glyph cells of a bitmap font,
    // the rendered lines of a TrueType text. Zero-sized without text.
    Rect getGlyphBounds() const { return glyphBounds_; }

    // An edge of `width` own points in `color` (not tinted by the label's colour) drawn round every
    // glyph, so that a text stays readable over a picture of its own colour; width 0 turns it off.
    void enableOutline(const Color3B& color, float width);
    float getOutlineWidth() const { return outlineWidth_; }
    const Color3B& getOutlineColor() const { return outlineColor_; }

    void draw(Renderer& renderer, const DrawState& state) override;

private:
    struct Glyph {
        Rect source;  // texture pixels
        Rect quad;    // label points, y up
        size_t page;
    };

    struct Lines {
        std::vector<std::u32string> text;
        std::vector<float> widths;
        float lineHeight = 0;
        float boxWidth = 0;
        float boxHeight = 0;
        float top = 0;  // distance from the box's top to the first line (vertical alignment)
        float offsetOf(size_t line) const;
        TextHAlignment align = TextHAlignment::LEFT;
    };

    void giveBox(const Size& shown);
    void loadFont();
    void relayout();
    // The laid-out text as one picture, white on transparent, made at its first draw.
    const TexturePtr& picture();
    TexturePtr composeGlyphs(Rect& quad) const;
    // The picture in `color`, made again only when the colour changes.
    const TexturePtr& tintedPicture(const Color3B& color, TexturePtr& cached, Color3B& cachedColor);
    void drawPicture(Renderer& renderer, const DrawState& drawn, TexturePtr& cached, Color3B& cachedColor);
    void drawText(Renderer& renderer, const DrawState& drawn, TexturePtr& cached, Color3B& cachedColor);
    Lines measureLines(float fontLineHeight, float minLastLineHeight,
                       const std::function<float(const std::u32string&)>& measure) const;
    void layoutBitmap();
    void addToGlyphBounds(const Rect& quad);
    void layoutTrueType();

    Kind kind_;
    std::string fontFile_;
    float fontSize_;
    std::string text_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Size dimensions_;  // as given, in the parent's points
    Size box_;         // the same in the label's own points
    float lineHeight_ = 0;  // 0: the font's own
    Vec2 imageOffset_;
    Color4B textColor_;
    size_t lineCount_ = 0;
    Rect glyphBounds_;

    std::shared_ptr<BitmapFont> bitmapFont_;
    std::vector<Glyph> glyphs_;
    std::shared_ptr<TrueTypeFont> trueTypeFont_;
    TexturePtr rendered_;  // the whole text, white on transparent: TrueType at layout, bitmap glyphs when first drawn
    Rect renderedQuad_;
    TexturePtr tinted_;  // rendered_ in tintedColor_ (rendered_ itself for white)
    Color3B tintedColor_;
    Color3B outlineColor_;
    float outlineWidth_ = 0;
    TexturePtr outlineTinted_;  // rendered_ in outlineTintedColor_
    Color3B outlineTintedColor_;
};
using LabelPtr = std::shared_ptr<Label>;

}  // namespace engine
