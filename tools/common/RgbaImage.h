#pragma once
// A straight-alpha RGBA picture in memory: what the generators draw into and save as PNG.

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace tools {

struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    bool operator==(const Rgba&) const = default;
};

class RgbaImage final {
public:
    RgbaImage() = default;
    RgbaImage(int width, int height, Rgba fill = {});
    // Copies any SDL surface into RGBA; a null surface gives an empty picture.
    static RgbaImage fromSurface(SDL_Surface* surface);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Reads outside the picture give transparent black; writes outside are ignored.
    Rgba pixel(int x, int y) const;
    void setPixel(int x, int y, Rgba colour);
    // Source-over compositing of one pixel; `coverage` (0..1) scales the source alpha.
    void blendPixel(int x, int y, Rgba colour, float coverage = 1.0f);
    void drawOver(const RgbaImage& source, int left, int top);
    void paste(const RgbaImage& source, int left, int top);
    RgbaImage crop(int left, int top, int width, int height) const;

    // Writes a PNG, making the parent folders; false (and one log line) on failure.
    bool savePng(const std::string& path) const;

private:
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    size_t indexOf(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

}  // namespace tools
