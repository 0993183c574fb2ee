// make_art: paints the placeholder pictures and sprite sheets that art.json describes.
//   make_art <art.json> <font.ttf> <output folder>

#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <string>

#include "platform/log.h"
#include "tools/common/ErrorCount.h"
#include "tools/make_art/ArtReader.h"
#include "tools/make_art/ArtWriter.h"
#include "tools/make_art/CaptionRenderer.h"

namespace {

int run(const std::string& artPath, const std::string& fontPath, const std::string& output) {
    const auto art = tools::ArtReader::read(artPath);
    if (!art) return 1;
    tools::CaptionRenderer captions(fontPath);
    if (!captions.isOpen()) return 1;
    tools::ArtWriter writer(output, captions);
    // Everything that can be written is; any error logged on the way fails the run at the end.
    size_t frames = 0;
    for (const auto& picture : art->pictures) writer.writePicture(picture);
    for (const auto& sheet : art->sheets) {
        writer.writeSheet(sheet);
        frames += sheet.frames.size();
    }
    engine::logInfo("%s: %zu pictures, %zu sheets with %zu frames", artPath.c_str(), art->pictures.size(),
                    art->sheets.size(), frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_art <art.json> <font.ttf> <output folder>\n");
        return 2;
    }
    if (TTF_Init() != 0) {
        engine::logError("cannot start SDL_ttf: %s", TTF_GetError());
        return 1;
    }
    const tools::ErrorCount errors;
    const int status = run(argv[1], argv[2], argv[3]);
    TTF_Quit();
    return status != 0 ? status : errors.exitStatus();
}
