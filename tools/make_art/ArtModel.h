#pragma once
// What art.json describes, after its series are expanded and its fields checked.

#include <optional>
#include <string>
#include <vector>

#include "tools/common/RgbaImage.h"

namespace tools {

enum class ShapeKind { Rect, Rounded, Circle, Star, Walker };

struct PictureSpec {
    std::string name;  // frame name in a sheet, or the file of a standalone picture
    int width = 0;
    int height = 0;
    ShapeKind shape = ShapeKind::Rect;
    Rgba fill{192, 192, 192, 255};
    std::optional<Rgba> fillBottom;  // vertical gradient from fill at the top
    Rgba border{0, 0, 0, 0};
    double borderWidth = 0.0;
    double radius = -1.0;               // rounded corners; negative picks a fifth of the shorter side
    int points = 5;                     // star
    int pose = 0;                       // walker: 0 stride, 1 feet together
    double shade = 1.0;                 // multiplies fill and border brightness
    std::string caption;                // "\n" breaks lines
    std::optional<Rgba> captionColour;  // default: black or white, whichever reads on the fill
    int captionSize = 0;                // pixels; 0 fits the caption to the picture
    std::optional<double> captionX;     // centre, as a fraction of the width
    std::optional<double> captionY;     // centre, as a fraction of the height from the top
    int marks = 0;                      // small stars in a row (levels, ranks)
    Rgba markColour{255, 210, 40, 255};
};

struct SheetSpec {
    std::string manifest;  // relative to the output folder
    std::string texture;   // relative to the manifest's folder
    std::vector<PictureSpec> frames;
};

struct ArtSpec {
    std::vector<PictureSpec> pictures;
    std::vector<SheetSpec> sheets;
};

}  // namespace tools
