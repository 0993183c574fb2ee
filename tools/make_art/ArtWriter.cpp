/*
 * Turns picture and sheet descriptions into files below one output folder. An output path has to
 * pass claimOutput before its picture is painted. The claimed paths and the frame owners last as
 * long as the writer, so an entry handled earlier wins over a later one with the same path.
 */
#include "tools/make_art/ArtWriter.h"

#include "platform/log.h"
#include "tools/common/FileData.h"
#include "tools/make_art/SheetWriter.h"

namespace tools {

ArtWriter::ArtWriter(std::filesystem::path output, CaptionRenderer& captions)
    : output_(std::move(output)), painter_(captions) {}

bool ArtWriter::claimOutput(const std::string& path) {
    if (!FileData::staysInside(path)) {
        engine::logError("%s is not a path inside the output folder; skipped", path.c_str());
        return false;
    }
    // The normal form makes "a/../b.png" and "b.png" the same claim.
    if (!outputs_.insert(std::filesystem::path(path).lexically_normal().string()).second) {
        engine::logError("%s is written twice; the second is skipped", path.c_str());
        return false;
    }
    return true;
}

void ArtWriter::writePicture(const PictureSpec& picture) {
    if (claimOutput(picture.name)) painter_.paint(picture).savePng((output_ / picture.name).string());
}

void ArtWriter::writeSheet(const SheetSpec& sheet) {
    // The texture name is relative to the manifest's folder, so the claim needs the joined path:
    // manifest "ui/a.json" with texture "a.png" claims "ui/a.png".
    const std::string texture = (std::filesystem::path(sheet.manifest).parent_path() / sheet.texture).string();
    if (!claimOutput(sheet.manifest) || !claimOutput(texture)) return;
    std::vector<SheetFrame> frames;
    std::set<std::string> names;
    for (const auto& picture : sheet.frames) {
        if (!names.insert(picture.name).second) {
            engine::logError("%s: frame %s appears twice; the first one is kept", sheet.manifest.c_str(),
                             picture.name.c_str());
            continue;
        }
        // The game's frame cache is keyed by frame name alone: a name in two sheets shows one picture.
        const auto [owner, fresh] = frameOwners_.emplace(picture.name, sheet.manifest);
        // emplace leaves an existing owner in place, so later warnings still name the first sheet;
        // the frame is added to this sheet as well.
        if (!fresh)
            engine::logWarning("frame %s is in both %s and %s", picture.name.c_str(), owner->second.c_str(),
                               sheet.manifest.c_str());
        frames.push_back({picture.name, painter_.paint(picture)});
    }
    SheetWriter::write((output_ / sheet.manifest).string(), sheet.texture, frames);
}

}  // namespace tools
