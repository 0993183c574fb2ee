/*
 * Turns the text of a font file into glyph, kerning and page tables, then answers glyph lookups
 * and line widths from them. load resolves the name, looks in a cache keyed by full path and
 * otherwise hands the text to parse, which reads it line by line and then fetches the page
 * pictures. preloadPages, called earlier, queues those same pictures with the texture cache, so
 * that parse can take them from there.
 */
#include "platform/render/BitmapFont.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/files.h"
#include "platform/log.h"

namespace engine {
namespace {
std::map<std::string, std::shared_ptr<BitmapFont>>& cache() {
    static std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
    return fonts;
}

// The first character fills the upper 32 bits and the second the lower, so order counts: A then V
// gives 0x0000004100000056, V then A another key.
uint64_t pairKey(char32_t first, char32_t second) { return (static_cast<uint64_t>(first) << 32) | second; }

// One line of the format: a tag, then key=value pairs, values optionally in double quotes.
struct Line {
    std::string tag;
    std::map<std::string, std::string> values;
    // A missing key or a value that is not a number reads as 0, so a line may leave attributes
    // out.
    float number(const char* key) const {
        auto it = values.find(key);
        return it == values.end() ? 0.0f : std::strtof(it->second.c_str(), nullptr);
    }
};

// For example, page id=0 file="a b.png" gives the tag page and the values id and file; the quotes
// are dropped and the space inside them is kept. A repeated key keeps its last value.
Line parseLine(const std::string& text) {
    Line line;
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
    };
    skipSpaces();
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') line.tag.push_back(text[i++]);
    while (true) {
        skipSpaces();
        if (i >= text.size()) break;
        std::string key;
        while (i < text.size() && text[i] != '=' && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') key.push_back(text[i++]);
        std::string value;
        if (i < text.size() && text[i] == '=') {
            ++i;
            if (i < text.size() && text[i] == '"') {
                ++i;
                while (i < text.size() && text[i] != '"') value.push_back(text[i++]);
                // Steps over the closing quote; when there is none, the value has run to the end
                // of the line.
                if (i < text.size()) ++i;
            } else {
                while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') value.push_back(text[i++]);
            }
        }
        // A stray "=" gives an empty key and is dropped, but the position has moved on, so the
        // loop still ends.
        if (!key.empty()) line.values[key] = value;
    }
    return line;
}
}  // namespace

std::shared_ptr<BitmapFont> BitmapFont::load(const std::string& fntFile) {
    const std::string full = FileUtils::fullPathForFilename(fntFile);
    if (full.empty() || !FileUtils::isFileExist(full)) {
        logError("BitmapFont: no font %s", fntFile.c_str());
        return nullptr;
    }
    if (auto it = cache().find(full); it != cache().end()) return it->second;
    const std::string text = FileUtils::getStringFromFile(full);
    if (text.empty()) return nullptr;  // FileUtils has logged why
    const size_t slash = full.rfind('/');
    // The folder keeps its trailing slash because parse joins it to the page name as it is:
    // /a/f.fnt gives /a/.
    auto font = parse(text, slash == std::string::npos ? std::string() : full.substr(0, slash + 1), fntFile);
    // Failures are not stored, so a later load tries the file again.
    if (font) cache()[full] = font;
    return font;
}

std::shared_ptr<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& folder, const std::string& name) {
    auto font = std::make_shared<BitmapFont>();
    font->name_ = name;
    std::map<size_t, std::string> pageFiles;
    std::istringstream lines(text);
    std::string raw;
    bool sawCommon = false;
    while (std::getline(lines, raw)) {
        const Line line = parseLine(raw);
        if (line.tag == "common") {
            sawCommon = true;
            font->lineHeight_ = line.number("lineHeight");
            font->base_ = line.number("base");
        } else if (line.tag == "page") {
            auto file = line.values.find("file");
            if (file != line.values.end()) pageFiles[static_cast<size_t>(line.number("id"))] = file->second;
        } else if (line.tag == "char") {
            Glyph g;
            g.x = line.number("x");
            g.y = line.number("y");
            g.width = line.number("width");
            g.height = line.number("height");
            g.xOffset = line.number("xoffset");
            g.yOffset = line.number("yoffset");
            g.xAdvance = line.number("xadvance");
            g.page = static_cast<size_t>(line.number("page"));
            // The id passes through a float, which holds whole numbers exactly up to 16777216,
            // above the highest code point, 0x10FFFF.
            font->glyphs_[static_cast<char32_t>(line.number("id"))] = g;
        } else if (line.tag == "kerning") {
            font->kernings_[pairKey(static_cast<char32_t>(line.number("first")), static_cast<char32_t>(line.number("second")))] =
                line.number("amount");
        }
    }
    if (!sawCommon || pageFiles.empty() || font->glyphs_.empty()) {
        logError("BitmapFont: %s is not a text-format bitmap font", name.c_str());
        return nullptr;
    }
    // Pages are numbered from 0 without gaps; each must load.
    for (size_t id = 0; id < pageFiles.size(); ++id) {
        // With pages 0 and 2 the count is 2, so id 1 is looked for, not found, and the font is
        // refused.
        auto file = pageFiles.find(id);
        if (file == pageFiles.end()) {
            logError("BitmapFont: %s lacks page %zu", name.c_str(), id);
            return nullptr;
        }
        TexturePtr page;
        // Pages stay out of the texture cache: a font rewritten on disk is read again.
        if (!TextureCache::getInstance()->takeDecoding(folder + file->second, page)) page = Texture::createWithFile(folder + file->second);
        if (!page) return nullptr;  // Texture has logged the file
        font->pages_.push_back(std::move(page));
    }
    // Drops glyphs that name a page the font does not have, since getPage indexes without a check.
    // This must wait until the pages are loaded; a dropped character then counts as missing.
    for (auto it = font->glyphs_.begin(); it != font->glyphs_.end();) {
        if (it->second.page >= font->pages_.size()) {
            it = font->glyphs_.erase(it);
        } else {
            ++it;
        }
    }
    return font;
}

void BitmapFont::purgeCache() { cache().clear(); }

void BitmapFont::preloadPages(const std::string& fntFile) {
    const std::string full = FileUtils::fullPathForFilename(fntFile);
    if (full.empty() || cache().count(full) != 0 || !FileUtils::isFileExist(full)) return;
    const std::string folder = full.substr(0, full.rfind('/') + 1);
    std::istringstream lines(FileUtils::getStringFromFile(full));
    std::string raw;
    while (std::getline(lines, raw)) {
        const Line line = parseLine(raw);
        auto file = line.values.find("file");
        // The path is joined as in parse, so that takeDecoding is later asked for the same name.
        if (line.tag == "page" && file != line.values.end()) TextureCache::getInstance()->addImageAsync(folder + file->second);
    }
}

// The pointer leads into the font's own table: it holds only as long as the font lives.
const BitmapFont::Glyph* BitmapFont::findGlyph(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

void BitmapFont::reportMissing(char32_t c) const {
    if (reported_.insert(c).second) logWarning("BitmapFont: %s has no glyph U+%04X", name_.c_str(), static_cast<unsigned>(c));
}

float BitmapFont::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty()) return 0;
    auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0.0f : it->second;
}

// Characters without a glyph add nothing and do not become the previous one, so the glyphs on
// either side are kerned as neighbours. Advances of 10 and 12 with a kerning of -2 give 20.
float BitmapFont::measure(const std::u32string& line) const {
    float width = 0;
    char32_t previous = 0;
    for (char32_t c : line) {
        const Glyph* g = findGlyph(c);
        if (g == nullptr) continue;
        width += kerning(previous, c) + g->xAdvance;
        previous = c;
    }
    return width;
}

}  // namespace engine
