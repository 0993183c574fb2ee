/*
 * Paints a picture in layers: the outline with its gradient and border, the face of a walker, the
 * row of stars, then the caption, with later layers covering earlier ones. Shapes are signed
 * distances from ShapeOutline, and fillOutline turns them into pixels for the body, the eyes and
 * the stars alike. Walker features are placed by fractions of the height and by walkerScale, so
 * they have to change together with the walker outline. Text comes from the shared
 * CaptionRenderer, which must outlive the painter.
 */
#include "tools/make_art/PicturePainter.h"

#include <algorithm>
#include <cmath>

#include "tools/make_art/Colours.h"

namespace tools {
namespace {

constexpr Rgba outlineColour{32, 32, 32, 255};

// Distances are negative inside the outline. The edge is one pixel wide: -0.5 gives 1, 0 gives
// 0.5, and 0.5 gives 0.
double coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

// Where walker features sit, as fractions of the picture: the body's centre.
constexpr double walkerBodyY = 0.53;

// The thickness scale ShapeOutline::walker uses.
double walkerScale(const PictureSpec& picture) { return std::min(picture.width * 1.0, picture.height * 0.8); }

// How much of the box, across and down, a caption may use and stay inside the shape.
double insideFraction(ShapeKind shape) {
    switch (shape) {
        case ShapeKind::Circle: return 0.72;
        case ShapeKind::Star: return 0.45;
        default: return 1.0;
    }
}

}  // namespace

ShapeOutline PicturePainter::outlineOf(const PictureSpec& picture) {
    const double w = picture.width, h = picture.height;
    switch (picture.shape) {
        case ShapeKind::Rect: return ShapeOutline::rect(w, h);
        case ShapeKind::Rounded:
            // A negative radius asks for a derived one, a fifth of the shorter side: 100x60 gives
            // 12. Zero is kept as a real radius.
            return ShapeOutline::rounded(w, h, picture.radius >= 0.0 ? picture.radius : std::min(w, h) / 5.0);
        case ShapeKind::Circle: return ShapeOutline::ellipse(w, h);
        case ShapeKind::Star: return ShapeOutline::star(w, h, picture.points);
        case ShapeKind::Walker: return ShapeOutline::walker(w, h, picture.pose);
    }
    return ShapeOutline::rect(w, h);
}

void PicturePainter::fillOutline(RgbaImage& image, const ShapeOutline& outline, Rgba top, Rgba bottom, Rgba border,
                                 double borderWidth) {
    const Bounds box = outline.bounds();
    // One extra pixel on each side leaves room for the soft edge; the limits keep the loops within
    // the image.
    const int left = std::max(0, static_cast<int>(std::floor(box.left)) - 1);
    const int right = std::min(image.width() - 1, static_cast<int>(std::ceil(box.right)) + 1);
    const int first = std::max(0, static_cast<int>(std::floor(box.top)) - 1);
    const int last = std::min(image.height() - 1, static_cast<int>(std::ceil(box.bottom)) + 1);
    // At least 1, so a very flat shape does not divide by zero in the gradient.
    const double span = std::max(1.0, box.bottom - box.top);
    for (int y = first; y <= last; ++y) {
        const Rgba fill = Colours::mix(top, bottom, (y + 0.5 - box.top) / span);
        for (int x = left; x <= right; ++x) {
            const double d = outline.distance({x + 0.5, y + 0.5});
            const double outer = coverage(d);
            if (outer <= 0.0) continue;
            // Adding the border width tests against an outline shrunk by that much. With a width
            // of 3, a pixel at distance -1 has inner 0 and is all border, one at -3 is half and
            // half, and one at -4 is all fill. Width 0 makes inner 1, so the border colour has no
            // effect.
            const double inner = borderWidth > 0.0 ? coverage(d + borderWidth) : 1.0;
            image.blendPixel(x, y, Colours::mix(border, fill, inner), static_cast<float>(outer));
        }
    }
}

void PicturePainter::paintFace(RgbaImage& image, const PictureSpec& picture) {
    const double s = walkerScale(picture);
    // The minimum keeps eyes visible on small figures and applies up to a scale of 50. A 100x100
    // walker has scale 80, so its eyes have radius 2.08 and sit 4.8 to either side of the centre,
    // at y 25.
    const double eyeRadius = std::max(1.3, 0.026 * s);
    // Dark eyes on a light figure, light eyes on a dark one.
    const Rgba eyes = Colours::textOn(Colours::shade(picture.fill, picture.shade));
    for (const double side : {-1.0, 1.0}) {
        const auto eye = ShapeOutline::circle({picture.width / 2.0 + side * 0.06 * s, 0.25 * picture.height}, eyeRadius);
        fillOutline(image, eye, eyes, eyes, eyes, 0.0);
    }
}

void PicturePainter::paintMarks(RgbaImage& image, const PictureSpec& picture) {
    if (picture.marks <= 0) return;
    const bool walker = picture.shape == ShapeKind::Walker;
    // On a walker the stars go across the chest, within the body; elsewhere along the bottom edge.
    const double rowLimit = walker ? 0.4 * walkerScale(picture) : picture.width - 2 * picture.borderWidth - 4.0;
    if (rowLimit <= 0.0) return;
    // The pitch is the distance between star centres, slightly more than a star's width, and
    // shrinks when the row would be too long. For a 100x100 rectangle with border 2 and 3 marks,
    // the limit is 92, the pitch min(14.7, 30.7) = 14.7 and the radius 7, so the centres are at x
    // 35.3, 50 and 64.7. With 20 marks the pitch drops to 4.6.
    const double pitch =
        std::min(std::clamp(std::min(picture.width, picture.height) * 0.07, 3.0, 14.0) * 2.1, rowLimit / picture.marks);
    const double radius = pitch / 2.1;
    const double rowWidth = pitch * (picture.marks - 1);
    const double y = walker ? picture.height * (walkerBodyY + 0.1) : picture.height - picture.borderWidth - radius * 1.3;
    for (int k = 0; k < picture.marks; ++k) {
        const auto star = ShapeOutline::starAt({picture.width / 2.0 - rowWidth / 2 + k * pitch, y}, radius, 5);
        fillOutline(image, star, picture.markColour, picture.markColour, outlineColour, 1.0);
    }
}

void PicturePainter::paintCaption(RgbaImage& image, const PictureSpec& picture) {
    if (picture.caption.empty()) return;
    const bool walker = picture.shape == ShapeKind::Walker;
    const Rgba background = Colours::shade(picture.fill, picture.shade);
    const Rgba colour = picture.captionColour.value_or(Colours::textOn(background));
    // A walker's caption sits on its body; other captions may use the whole inside.
    const int margin = static_cast<int>(std::ceil(picture.borderWidth)) + 3;
    const double inside = insideFraction(picture.shape);
    const int maxWidth =
        walker ? static_cast<int>(walkerScale(picture) * 0.34) : static_cast<int>((picture.width - 2 * margin) * inside);
    // Stars on a walker take the lower chest, so the caption gets less height and, further down, a
    // higher default centre. At 100x100 it may span y 41 to 55, while the stars are centred at y
    // 63.
    const int maxHeight = walker ? static_cast<int>(picture.height * (picture.marks > 0 ? 0.14 : 0.26))
                                 : static_cast<int>((picture.height - 2 * margin) * inside);
    // Without a size of its own the caption starts at two fifths of the height, so a height of 50
    // gives 20. The renderer may still shrink it.
    const int size = picture.captionSize > 0 ? picture.captionSize : std::clamp(picture.height * 2 / 5, 8, 64);
    const RgbaImage text = captions_.render(picture.caption, colour, size, std::max(maxWidth, 1), std::max(maxHeight, 1));
    if (text.empty()) return;
    const double defaultY = walker ? (picture.marks > 0 ? walkerBodyY - 0.05 : walkerBodyY) : 0.5;
    // captionX and captionY are fractions of the picture and place the centre of the caption, not
    // its corner.
    const double cx = picture.captionX.value_or(0.5) * picture.width;
    const double cy = picture.captionY.value_or(defaultY) * picture.height;
    image.drawOver(text, static_cast<int>(std::lround(cx - text.width() / 2.0)),
                   static_cast<int>(std::lround(cy - text.height() / 2.0)));
}

// The shade factor applies to both fills and the border, but not to the mark colour or to a
// caption colour given in the entry. Without fillBottom both ends of the gradient are equal and
// the fill is flat.
RgbaImage PicturePainter::paint(const PictureSpec& picture) {
    RgbaImage image(picture.width, picture.height);
    const Rgba top = Colours::shade(picture.fill, picture.shade);
    const Rgba bottom = Colours::shade(picture.fillBottom.value_or(picture.fill), picture.shade);
    const Rgba border = Colours::shade(picture.border, picture.shade);
    fillOutline(image, outlineOf(picture), top, bottom, border, picture.borderWidth);
    if (picture.shape == ShapeKind::Walker) paintFace(image, picture);
    paintMarks(image, picture);
    paintCaption(image, picture);
    return image;
}

}  // namespace tools
