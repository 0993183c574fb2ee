#pragma once
// Caption pictures for placeholders, drawn with a TrueType font and shrunk until they fit.

#include <map>
#include <memory>
#include <string>

#include "tools/common/RgbaImage.h"

typedef struct _TTF_Font TTF_Font;

namespace tools {

class CaptionRenderer final {
public:
    // TTF_Init must have succeeded.
    explicit CaptionRenderer(std::string fontPath);

    bool isOpen();
    // The caption's ink, lines centred, at `size` pixels or the largest smaller size that fits
    // maxWidth x maxHeight; empty when even the smallest size does not fit.
    RgbaImage render(const std::string& text, Rgba colour, int size, int maxWidth, int maxHeight);

private:
    struct FontCloser {
        void operator()(TTF_Font* font) const;
    };
    TTF_Font* fontOfSize(int size);
    RgbaImage renderAt(const std::string& text, Rgba colour, int size);

    std::string fontPath_;
    std::map<int, std::unique_ptr<TTF_Font, FontCloser>> fonts_;
};

}  // namespace tools
