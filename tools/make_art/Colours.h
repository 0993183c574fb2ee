#pragma once
// Colour texts of art.json and the little colour arithmetic the painter needs.

#include <optional>
#include <string_view>

#include "tools/common/RgbaImage.h"

namespace tools {

class Colours final {
public:
    // "#rgb", "#rrggbb", "#rrggbbaa" or "none"; empty for anything else.
    static std::optional<Rgba> parse(std::string_view text);
    // Scales brightness, keeping alpha; factors above 1 lighten.
    static Rgba shade(Rgba colour, double factor);
    // Straight-alpha interpolation: t 0 gives `from`, 1 gives `to`.
    static Rgba mix(Rgba from, Rgba to, double t);
    // Black or white, whichever reads better on the background.
    static Rgba textOn(Rgba background);
};

}  // namespace tools
