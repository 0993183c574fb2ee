#pragma once
// A TrueType font file opened at one size through SDL_ttf, shared by the labels that use it.

#include <memory>
#include <string>

struct _TTF_Font;
struct SDL_Surface;

namespace engine {

class TrueTypeFont final {
public:
    // Asset name or absolute path; null and one log line when it cannot be opened.
    static std::shared_ptr<TrueTypeFont> load(const std::string& fontFile, int pointSize);
    static void purgeCache();
    explicit TrueTypeFont(_TTF_Font* font) : font_(font) {}
    ~TrueTypeFont();
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    float measure(const std::string& utf8Line) const;
    // Distance between the tops of two lines, as the font advises.
    float getLineSkip() const;
    float getHeight() const;
    // White text on transparent; null for an empty line.
    SDL_Surface* renderLine(const std::string& utf8Line) const;

private:
    _TTF_Font* font_;
};

}  // namespace engine
