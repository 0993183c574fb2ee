#pragma once
// Writes the pictures and sheets of an art description below one output folder, refusing paths
// that leave it or are written twice, and warning about frame names shared between sheets.

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tools/make_art/ArtModel.h"
#include "tools/make_art/CaptionRenderer.h"
#include "tools/make_art/PicturePainter.h"

namespace tools {

class ArtWriter final {
public:
    ArtWriter(std::filesystem::path output, CaptionRenderer& captions);

    // A refused entry or a file that cannot be written is one error line.
    void writePicture(const PictureSpec& picture);
    void writeSheet(const SheetSpec& sheet);

private:
    bool claimOutput(const std::string& path);

    std::filesystem::path output_;
    PicturePainter painter_;
    std::set<std::string> outputs_;
    std::map<std::string, std::string> frameOwners_;
};

}  // namespace tools
