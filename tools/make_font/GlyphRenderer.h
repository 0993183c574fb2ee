#pragma once
// Renders single characters of a TrueType font as white-on-transparent pictures with the
// placement a bitmap-font reader needs.

#include <memory>
#include <optional>
#include <string>

#include "tools/common/RgbaImage.h"

typedef struct _TTF_Font TTF_Font;

namespace tools {

struct Glyph {
    char32_t id = 0;
    RgbaImage image;  // ink plus padding on every side; empty for blank characters
    int xoffset = 0;  // from the pen to the picture's left edge
    int yoffset = 0;  // from the top of the line to the picture's top edge
    int xadvance = 0;
};

class GlyphRenderer final {
public:
    // TTF_Init must have succeeded; isOpen() tells whether the font could be read.
    GlyphRenderer(const std::string& fontPath, int pixelSize, int padding);

    bool isOpen() const { return font_ != nullptr; }
    // Empty when the font has no glyph for the character.
    std::optional<Glyph> render(char32_t codePoint) const;

    int lineHeight() const;
    int base() const;
    std::string faceName() const;

private:
    struct FontCloser {
        void operator()(TTF_Font* font) const;
    };
    std::unique_ptr<TTF_Font, FontCloser> font_;
    int padding_;
};

}  // namespace tools
