#pragma once
// Draws one placeholder picture: its shape with fill and border, a face on walkers, level
// stars and a caption.

#include "tools/common/RgbaImage.h"
#include "tools/make_art/ArtModel.h"
#include "tools/make_art/CaptionRenderer.h"
#include "tools/make_art/ShapeOutline.h"

namespace tools {

class PicturePainter final {
public:
    explicit PicturePainter(CaptionRenderer& captions) : captions_(captions) {}

    RgbaImage paint(const PictureSpec& picture);

private:
    static ShapeOutline outlineOf(const PictureSpec& picture);
    // Antialiased fill with an inner border; the fill runs from `top` to `bottom` colour.
    static void fillOutline(RgbaImage& image, const ShapeOutline& outline, Rgba top, Rgba bottom, Rgba border,
                            double borderWidth);
    static void paintFace(RgbaImage& image, const PictureSpec& picture);
    static void paintMarks(RgbaImage& image, const PictureSpec& picture);
    void paintCaption(RgbaImage& image, const PictureSpec& picture);

    CaptionRenderer& captions_;
};

}  // namespace tools
