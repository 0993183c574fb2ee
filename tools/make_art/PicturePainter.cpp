#include "tools/make_art/PicturePainter.h"

#include <algorithm>
#include <cmath>

#include "tools/make_art/Colours.h"

namespace tools {
namespace {

constexpr Rgba outlineColour{32, 32, 32, 255};

double coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

// Where walker features sit, as fractions of the picture: the body's centre.
constexpr double walkerBodyY = 0.53;

// The thickness scale ShapeOutline::walker uses.
double walkerScale(const PictureSpec& spec) { return std::min(spec.width * 1.0, spec.height * 0.8); }

// How much of the box, across and down, a caption may use and stay inside the shape.
double insideFraction(ShapeKind shape) {
    switch (shape) {
        case ShapeKind::Circle: return 0.72;
        case ShapeKind::Star: return 0.45;
        default: return 1.0;
    }
}

}  // namespace

ShapeOutline PicturePainter::outlineOf(const PictureSpec& spec) {
    const double w = spec.width, h = spec.height;
    switch (spec.shape) {
        case ShapeKind::Rect: return ShapeOutline::rect(w, h);
        case ShapeKind::Rounded:
            return ShapeOutline::rounded(w, h, spec.radius >= 0.0 ? spec.radius : std::min(w, h) / 5.0);
        case ShapeKind::Circle: return ShapeOutline::ellipse(w, h);
        case ShapeKind::Star: return ShapeOutline::star(w, h, spec.points);
        case ShapeKind::Walker: return ShapeOutline::walker(w, h, spec.pose);
    }
    return ShapeOutline::rect(w, h);
}

void PicturePainter::fillOutline(RgbaImage& image, const ShapeOutline& outline, Rgba top, Rgba bottom, Rgba border,
                                 double borderWidth) {
    const Bounds box = outline.bounds();
    const int left = std::max(0, static_cast<int>(std::floor(box.left)) - 1);
    const int right = std::min(image.width() - 1, static_cast<int>(std::ceil(box.right)) + 1);
    const int first = std::max(0, static_cast<int>(std::floor(box.top)) - 1);
    const int last = std::min(image.height() - 1, static_cast<int>(std::ceil(box.bottom)) + 1);
    const double span = std::max(1.0, box.bottom - box.top);
    for (int y = first; y <= last; ++y) {
        const Rgba fill = Colours::mix(top, bottom, (y + 0.5 - box.top) / span);
        for (int x = left; x <= right; ++x) {
            const double d = outline.distance({x + 0.5, y + 0.5});
            const double outer = coverage(d);
            if (outer <= 0.0) continue;
            const double inner = borderWidth > 0.0 ? coverage(d + borderWidth) : 1.0;
            image.blendPixel(x, y, Colours::mix(border, fill, inner), static_cast<float>(outer));
        }
    }
}

void PicturePainter::paintFace(RgbaImage& image, const PictureSpec& spec) {
    const double s = walkerScale(spec);
    const double eyeRadius = std::max(1.3, 0.026 * s);
    // Dark eyes on a light figure, light eyes on a dark one.
    const Rgba eyes = Colours::textOn(Colours::shade(spec.fill, spec.shade));
    for (const double side : {-1.0, 1.0}) {
        const auto eye = ShapeOutline::circle({spec.width / 2.0 + side * 0.06 * s, 0.25 * spec.height}, eyeRadius);
        fillOutline(image, eye, eyes, eyes, eyes, 0.0);
    }
}

void PicturePainter::paintMarks(RgbaImage& image, const PictureSpec& spec) {
    if (spec.marks <= 0) return;
    const bool walker = spec.shape == ShapeKind::Walker;
    // On a walker the stars go across the chest, within the body; elsewhere along the bottom edge.
    const double rowLimit = walker ? 0.4 * walkerScale(spec) : spec.width - 2 * spec.borderWidth - 4.0;
    if (rowLimit <= 0.0) return;
    const double pitch =
        std::min(std::clamp(std::min(spec.width, spec.height) * 0.07, 3.0, 14.0) * 2.1, rowLimit / spec.marks);
    const double radius = pitch / 2.1;
    const double rowWidth = pitch * (spec.marks - 1);
    const double y = walker ? spec.height * (walkerBodyY + 0.1) : spec.height - spec.borderWidth - radius * 1.3;
    for (int k = 0; k < spec.marks; ++k) {
        const auto star = ShapeOutline::starAt({spec.width / 2.0 - rowWidth / 2 + k * pitch, y}, radius, 5);
        fillOutline(image, star, spec.markColour, spec.markColour, outlineColour, 1.0);
    }
}

void PicturePainter::paintCaption(RgbaImage& image, const PictureSpec& spec) {
    if (spec.caption.empty()) return;
    const bool walker = spec.shape == ShapeKind::Walker;
    const Rgba background = Colours::shade(spec.fill, spec.shade);
    const Rgba colour = spec.captionColour.value_or(Colours::textOn(background));
    // A walker's caption sits on its body; other captions may use the whole inside.
    const int margin = static_cast<int>(std::ceil(spec.borderWidth)) + 3;
    const double inside = insideFraction(spec.shape);
    const int maxWidth =
        walker ? static_cast<int>(walkerScale(spec) * 0.34) : static_cast<int>((spec.width - 2 * margin) * inside);
    const int maxHeight = walker ? static_cast<int>(spec.height * (spec.marks > 0 ? 0.14 : 0.26))
                                 : static_cast<int>((spec.height - 2 * margin) * inside);
    const int size = spec.captionSize > 0 ? spec.captionSize : std::clamp(spec.height * 2 / 5, 8, 64);
    const RgbaImage text = captions_.render(spec.caption, colour, size, std::max(maxWidth, 1), std::max(maxHeight, 1));
    if (text.empty()) return;
    const double defaultY = walker ? (spec.marks > 0 ? walkerBodyY - 0.05 : walkerBodyY) : 0.5;
    const double cx = spec.captionX.value_or(0.5) * spec.width;
    const double cy = spec.captionY.value_or(defaultY) * spec.height;
    image.drawOver(text, static_cast<int>(std::lround(cx - text.width() / 2.0)),
                   static_cast<int>(std::lround(cy - text.height() / 2.0)));
}

RgbaImage PicturePainter::paint(const PictureSpec& spec) {
    RgbaImage image(spec.width, spec.height);
    const Rgba top = Colours::shade(spec.fill, spec.shade);
    const Rgba bottom = Colours::shade(spec.fillBottom.value_or(spec.fill), spec.shade);
    const Rgba border = Colours::shade(spec.border, spec.shade);
    fillOutline(image, outlineOf(spec), top, bottom, border, spec.borderWidth);
    if (spec.shape == ShapeKind::Walker) paintFace(image, spec);
    paintMarks(image, spec);
    paintCaption(image, spec);
    return image;
}

}  // namespace tools
