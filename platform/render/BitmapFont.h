#pragma once
// An AngelCode bitmap font in the text format: glyph rectangles on one or more page pictures,
// offsets, advances and kerning pairs. Loaded once per file and shared by labels.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/texture.h"

namespace engine {

class BitmapFont final {
public:
    struct Glyph {
        float x = 0, y = 0, width = 0, height = 0;  // on the page, pixels from its top-left
        float xOffset = 0, yOffset = 0, xAdvance = 0;
        size_t page = 0;
    };

    // Asset name or absolute path; null and one log line when the file or a page is missing or bad.
    static std::shared_ptr<BitmapFont> load(const std::string& fntFile);
    // Parses .fnt text; page pictures are looked up in `folder`. Null with a log line on failure.
    static std::shared_ptr<BitmapFont> parse(const std::string& text, const std::string& folder, const std::string& name);
    // Forgets the loaded fonts (labels keep theirs).
    static void purgeCache();
    // Starts decoding the page pictures of a font not loaded yet on worker threads; load takes them.
    static void preloadPages(const std::string& fntFile);

    const Glyph* findGlyph(char32_t c) const;
    // Logs a character the font lacks, once per font and character.
    void reportMissing(char32_t c) const;
    float kerning(char32_t first, char32_t second) const;
    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    const TexturePtr& getPage(size_t index) const { return pages_[index]; }
    size_t getPageCount() const { return pages_.size(); }
    // Sum of advances and kerning: the pen's travel over a line.
    float measure(const std::u32string& line) const;

private:
    float lineHeight_ = 0;
    float base_ = 0;
    std::vector<TexturePtr> pages_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> kernings_;
    std::string name_;
    mutable std::unordered_set<char32_t> reported_;
};

}  // namespace engine
