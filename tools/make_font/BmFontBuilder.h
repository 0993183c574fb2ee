#pragma once
// Packs rendered glyphs into page pictures and writes them with a BMFont text descriptor.

#include <string>
#include <vector>

#include "tools/make_font/GlyphRenderer.h"

namespace tools {

struct FontInfo {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int padding = 0;
    int spacing = 0;
};

class BmFontBuilder final {
public:
    BmFontBuilder(FontInfo info, int maxPageSize);

    void add(Glyph glyph);
    // Writes <stem>.fnt and the pages <stem>_0.png, <stem>_1.png ... beside it.
    bool write(const std::string& fntPath);
    int pageCount() const { return pageCount_; }

private:
    struct Placement {
        int page = 0;
        int x = 0;
        int y = 0;
    };
    bool fitsOnOnePage(int pageSize) const;
    int choosePageSize() const;
    std::vector<Placement> pack(int pageSize);
    std::string describe(const std::vector<std::string>& pageFiles, const std::vector<Placement>& placements) const;

    FontInfo info_;
    int maxPageSize_;
    int pageSize_ = 0;
    int pageCount_ = 0;
    std::vector<Glyph> glyphs_;
};

}  // namespace tools
