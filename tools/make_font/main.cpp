// make_font: renders the game's bitmap font from a TrueType font, holding every character of
// the game's text files plus the characters the game composes at run time.
//   make_font <resources folder> <font.ttf> <output.fnt> [pixel size]

#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/log.h"
#include "tools/common/ErrorCount.h"
#include "tools/make_font/BmFontBuilder.h"
#include "tools/make_font/CharacterSet.h"
#include "tools/make_font/GlyphRenderer.h"

namespace {

constexpr int defaultPixelSize = 50;  // labels scale the font by size / 50
constexpr int padding = 2;
constexpr int spacing = 2;
constexpr int maxPageSize = 2048;

// Names at most eight code points, so a font that lacks a whole script does not flood the log.
void reportMissing(const std::vector<char32_t>& missing) {
    if (missing.empty()) return;
    std::string sample;
    for (size_t i = 0; i < missing.size() && i < 8; ++i) {
        // The longest entry, " U+10FFFF", takes nine characters and a terminator.
        char code[16];
        std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(missing[i]));
        sample += code;
    }
    engine::logWarning("the font has no glyph for %zu characters:%s%s", missing.size(), sample.c_str(),
                       missing.size() > 8 ? " ..." : "");
}

// Collects the characters, renders them and hands the glyphs to the builder. The renderer is
// local, so its font is closed when this returns, before main shuts SDL_ttf down.
int run(const std::string& resources, const std::string& fontPath, const std::string& output, int pixelSize) {
    tools::CharacterSet characters;
    characters.addGameCharacters();
    const int files = characters.addFolder(resources);

    const tools::GlyphRenderer renderer(fontPath, pixelSize, padding);
    if (!renderer.isOpen()) return 1;
    // The values follow the field order of FontInfo; the compiler would not notice two swapped
    // integers.
    tools::BmFontBuilder builder(
        {renderer.faceName(), pixelSize, renderer.lineHeight(), renderer.base(), padding, spacing}, maxPageSize);
    std::vector<char32_t> missing;
    // The set yields each code point once, in ascending order.
    for (const char32_t c : characters.codePoints()) {
        auto glyph = renderer.render(c);
        if (glyph)
            builder.add(std::move(*glyph));
        else
            missing.push_back(c);
    }
    // Missing glyphs are only a warning here; the font is written without them.
    reportMissing(missing);
    if (!builder.write(output)) return 1;
    // The set less the missing ones is the number of glyphs given to the builder, blanks included.
    engine::logInfo("%s: %zu characters from %d text files, %d page(s)", output.c_str(),
                    characters.codePoints().size() - missing.size(), files, builder.pageCount());
    return 0;
}

}  // namespace

// Exits with 2 for wrong arguments and 1 when SDL_ttf or run() fails.
int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: make_font <resources folder> <font.ttf> <output.fnt> [pixel size]\n");
        return 2;
    }
    // atoi returns 0 for text that is not a number, which the range check then refuses; "50px"
    // passes as 50.
    const int pixelSize = argc == 5 ? std::atoi(argv[4]) : defaultPixelSize;
    if (pixelSize < 8 || pixelSize > 256) {
        std::fprintf(stderr, "make_font: pixel size must be 8 to 256\n");
        return 2;
    }
    if (TTF_Init() != 0) {
        engine::logError("cannot start SDL_ttf: %s", TTF_GetError());
        return 1;
    }
    const tools::ErrorCount errors;
    const int status = run(argv[1], argv[2], argv[3], pixelSize);
    TTF_Quit();
    // Even when run() succeeds, the error count decides the final status.
    return status != 0 ? status : errors.exitStatus();
}
