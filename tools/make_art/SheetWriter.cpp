/*
 * Packs frames into an atlas picture and describes their positions in a property list. write()
 * sorts and places the frames, drops those that found no room, pastes the rest and saves the
 * picture before the manifest. manifestXml() only formats, and takes frames and placements as
 * parallel lists.
 */
#include "tools/make_art/SheetWriter.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <optional>
#include <sstream>

#include "platform/log.h"
#include "tools/common/FileData.h"
#include "tools/common/ShelfPacker.h"
#include "tools/common/XmlText.h"

namespace tools {
namespace {

constexpr int largestTextureSide = 2048;  // what phones' GPUs reliably accept

void writeInteger(std::ostringstream& out, const char* key, int value) {
    out << "\t\t\t<key>" << key << "</key>\n\t\t\t<integer>" << value << "</integer>\n";
}

}  // namespace

// Entry i of placements belongs to frame i, so placements must be at least as long as frames.
std::string SheetWriter::manifestXml(const std::string& texture, const std::vector<SheetFrame>& frames,
                                     const std::vector<Placement>& placements) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    // Names come from outside, and a bare & or < would break the XML.
    out << "\t<key>texture</key>\n\t<string>" << XmlText::escape(texture) << "</string>\n";
    out << "\t<key>frames</key>\n\t<dict>\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        out << "\t\t<key>" << XmlText::escape(frames[i].name) << "</key>\n\t\t<dict>\n";
        writeInteger(out, "x", placements[i].x);
        writeInteger(out, "y", placements[i].y);
        writeInteger(out, "w", frames[i].image.width());
        writeInteger(out, "h", frames[i].image.height());
        out << "\t\t</dict>\n";
    }
    out << "\t</dict>\n</dict>\n</plist>\n";
    return out.str();
}

bool SheetWriter::write(const std::string& manifestPath, const std::string& texture,
                        const std::vector<SheetFrame>& frames) {
    // Tallest first, then by name: tight shelves and the same atlas on every run.
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices rather than frames, so boxes can be filled by input position. Heights 30, 50,
    // 50 with names c, b, a are placed in the order a, b, c.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (frames[a].image.height() != frames[b].image.height())
            return frames[a].image.height() > frames[b].image.height();
        return frames[a].name < frames[b].name;
    });
    ShelfPacker packer(maxWidth, 0, spacing);
    // An entry left empty marks a frame that was not placed.
    std::vector<std::optional<Placement>> boxes(frames.size());
    for (const size_t i : order) {
        if (const auto box = packer.place(frames[i].image.width(), frames[i].image.height()))
            boxes[i] = Placement{box->x, box->y};
        else
            engine::logError("%s: frame %s is wider than %d pixels; left out", manifestPath.c_str(),
                             frames[i].name.c_str(), maxWidth);
    }
    // The manifest keeps the description's order.
    std::vector<SheetFrame> packed;
    std::vector<Placement> placements;
    // Both lists grow together, so a dropped frame is missing from picture and manifest alike and
    // the indices still match.
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!boxes[i]) continue;
        packed.push_back(frames[i]);
        placements.push_back(*boxes[i]);
    }
    // At least one pixel each way, so a sheet with no placed frames still gets a picture.
    const int width = std::max(packer.usedWidth(0), 1);
    const int height = std::max(packer.usedHeight(0), 1);
    // This only warns; the atlas is written at its full size all the same.
    if (height > largestTextureSide)
        engine::logWarning("%s: the atlas is %dx%d, taller than %d; split the sheet", manifestPath.c_str(), width,
                           height, largestTextureSide);
    RgbaImage atlas(width, height);
    for (size_t i = 0; i < packed.size(); ++i) atlas.paste(packed[i].image, placements[i].x, placements[i].y);

    const std::filesystem::path folder = std::filesystem::path(manifestPath).parent_path();
    // The texture name is resolved against the manifest's folder but stored as given. If the
    // picture cannot be saved, the manifest is not written.
    if (!atlas.savePng((folder / texture).string())) return false;
    return FileData::write(manifestPath, manifestXml(texture, packed, placements));
}

}  // namespace tools
