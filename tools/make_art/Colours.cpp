/*
 * Parses colour texts and does arithmetic on 8-bit colours with straight alpha. shade and mix
 * compute in double and come back through toByte, which rounds and then clamps, so a channel that
 * gets too bright stops at 255 and does not wrap.
 */
#include "tools/make_art/Colours.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tools {
namespace {

uint8_t toByte(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

std::optional<Rgba> Colours::parse(std::string_view text) {
    if (text == "none" || text == "transparent") return Rgba{0, 0, 0, 0};
    if (text.size() < 2 || text[0] != '#') return std::nullopt;
    std::string digits(text.substr(1));
    // Short forms are widened in steps to eight digits: "#f80" becomes "ff8800", then "ff8800ff",
    // which is opaque.
    if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    if (digits.size() == 6) digits += "ff";
    if (digits.size() != 8) return std::nullopt;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // from_chars stops at the first character that is not a hex digit, so the end check is what
    // refuses "#12345g".
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return Rgba{static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                static_cast<uint8_t>(value)};
}

Rgba Colours::shade(Rgba colour, double factor) {
    return {toByte(colour.r * factor), toByte(colour.g * factor), toByte(colour.b * factor), colour.a};
}

Rgba Colours::mix(Rgba from, Rgba to, double t) {
    t = std::clamp(t, 0.0, 1.0);
    const double alpha = from.a + (to.a - from.a) * t;
    // Returning here also keeps the division below away from zero.
    if (alpha <= 0.0) return {0, 0, 0, 0};
    // Weighted by alpha, so a transparent end adds no colour of its own.
    auto channel = [&](uint8_t a, uint8_t b) { return toByte((a * from.a * (1.0 - t) + b * to.a * t) / alpha); };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), toByte(alpha)};
}

Rgba Colours::textOn(Rgba background) {
    const double luminance = 0.2126 * background.r + 0.7152 * background.g + 0.0722 * background.b;
    if (background.a < 96) return {32, 32, 32, 255};
    // Green weighs most: {0, 200, 0} has luminance 143 and gets white text.
    return luminance > 150.0 ? Rgba{32, 32, 32, 255} : Rgba{255, 255, 255, 255};
}

}  // namespace tools
