/*
 * Opens fonts through SDL_ttf and keeps one per full path and point size, so callers asking for
 * the same pair share it. load starts SDL_ttf when first needed, after the file, the size and the
 * cache have been checked; measure and renderLine then work on the open font. A font stays open
 * until the cache is purged and its last holder lets it go.
 */
#include "platform/render/TrueTypeFont.h"

#include <SDL_ttf.h>

#include <map>
#include <utility>

#include "platform/files.h"
#include "platform/log.h"

namespace engine {
namespace {
std::map<std::pair<std::string, int>, std::shared_ptr<TrueTypeFont>>& cache() {
    static std::map<std::pair<std::string, int>, std::shared_ptr<TrueTypeFont>> fonts;
    return fonts;
}

// TTF_Init counts its calls, so starting only at a count of zero keeps repeated loads from raising
// it.
bool ensureTtf() {
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        logError("TrueTypeFont: SDL_ttf does not start: %s", TTF_GetError());
        return false;
    }
    return true;
}
}  // namespace

std::shared_ptr<TrueTypeFont> TrueTypeFont::load(const std::string& fontFile, int pointSize) {
    const std::string full = FileUtils::fullPathForFilename(fontFile);
    if (full.empty() || !FileUtils::isFileExist(full)) {
        logError("TrueTypeFont: no font %s", fontFile.c_str());
        return nullptr;
    }
    if (pointSize < 1) {
        logError("TrueTypeFont: bad size %d for %s", pointSize, fontFile.c_str());
        return nullptr;
    }
    const auto key = std::make_pair(full, pointSize);
    if (auto it = cache().find(key); it != cache().end()) return it->second;
    if (!ensureTtf()) return nullptr;
    TTF_Font* opened = TTF_OpenFont(full.c_str(), pointSize);
    if (opened == nullptr) {
        logError("TrueTypeFont: cannot open %s: %s", fontFile.c_str(), TTF_GetError());
        return nullptr;
    }
    auto font = std::make_shared<TrueTypeFont>(opened);
    cache()[key] = font;
    return font;
}

void TrueTypeFont::purgeCache() { cache().clear(); }

TrueTypeFont::~TrueTypeFont() {
    // A font may outlive SDL_ttf, for instance in the static cache at exit; closing it after
    // TTF_Quit would use a library already gone.
    if (TTF_WasInit() > 0) TTF_CloseFont(font_);
}

// Zero stands for a failed measurement as well as an empty line.
float TrueTypeFont::measure(const std::string& utf8Line) const {
    if (utf8Line.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font_, utf8Line.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

float TrueTypeFont::getLineSkip() const { return static_cast<float>(TTF_FontLineSkip(font_)); }
float TrueTypeFont::getHeight() const { return static_cast<float>(TTF_FontHeight(font_)); }

// The caller owns the surface and must free it; null can also mean that SDL_ttf failed.
SDL_Surface* TrueTypeFont::renderLine(const std::string& utf8Line) const {
    if (utf8Line.empty()) return nullptr;
    return TTF_RenderUTF8_Blended(font_, utf8Line.c_str(), SDL_Color{255, 255, 255, 255});
}

}  // namespace engine
