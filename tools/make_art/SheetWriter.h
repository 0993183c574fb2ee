#pragma once
// Writes a sprite sheet: the frames packed into one PNG, and the manifest that says where each
// frame lies (format in docs/assets.md).

#include <string>
#include <vector>

#include "tools/common/RgbaImage.h"

namespace tools {

struct SheetFrame {
    std::string name;
    RgbaImage image;
};

class SheetWriter final {
public:
    static constexpr int maxWidth = 2048;
    static constexpr int spacing = 2;

    // Writes the texture beside the manifest; frame names must be unique within the sheet.
    static bool write(const std::string& manifestPath, const std::string& texture,
                      const std::vector<SheetFrame>& frames);

    struct Placement {
        int x = 0;
        int y = 0;
    };
    static std::string manifestXml(const std::string& texture, const std::vector<SheetFrame>& frames,
                                   const std::vector<Placement>& placements);
};

}  // namespace tools
