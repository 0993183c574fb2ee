#pragma once
// The SDL2 drawing backend: draws the node tree into an SDL_Renderer (a window's, or a software
// one over an off-screen surface). Design points (y up, origin bottom-left) become pixels through
// a mapping: by default the Director's view (scale and show-all bars), or one set by hand.
// Textures are uploaded on first use and kept until the texture dies or the renderer ends.
// Only the desktop program, off-screen pictures and tests include this header (it brings SDL's).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "platform/render/DrawList.h"
#include "platform/renderer.h"
#include "platform/texture.h"

namespace engine {

class PreparedCopies;
class View;

// pixel.x = origin.x + point.x * scaleX ; pixel.y = origin.y + (designHeight - point.y) * scaleY
struct PixelMapping {
    float scaleX = 1;
    float scaleY = 1;
    Vec2 origin;               // pixels, y down: where the design area's top-left lies
    float designHeight = 0;    // design points visible vertically
    static PixelMapping fromView(const View& view);
    static PixelMapping identity(float heightInPixels) { return {1, 1, {}, heightInPixels}; }
};

class SdlRenderer final : public Renderer {
public:
    // Pixel layout of uploaded textures and off-screen pictures: the one SDL's software blitters
    // have fast paths for, and the layout of a desktop window.
    static constexpr uint32_t kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

    // The SDL renderer is borrowed unless owned is true.
    explicit SdlRenderer(SDL_Renderer* renderer, bool owned = false);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    // Follow the Director's view at every frame (the default).
    void useDirectorView();
    void setMapping(const PixelMapping& mapping);
    const PixelMapping& getMapping() const { return mapping_; }

    // Clears the whole output (bars included), draws the running scene, presents it.
    void renderFrame(const Color4B& background = Color4B{0, 0, 0, 255});
    void clear(const Color4B& color);
    // Draws what this frame holds so far (later draws hide what they cover wholly), then presents it.
    void present();
    // Draws what this frame holds so far, without presenting (off-screen pictures).
    void flush();

    void drawTexture(const Texture& texture, const Rect& source, const Rect& quad, const DrawState& state) override;
    void fillRect(const Rect& quad, const Color4B& color, const DrawState& state) override;
    void pushClip(const Rect& quad, const DrawState& state) override;
    void popClip() override;
    bool wantsPictures() const override { return true; }
    void setDrawOwner(uint64_t nodeId) override { owner_ = nodeId; }
    // Keeps, for each draw of the frames flushed from now on, its node and whether it showed.
    void keepDrawOutcomes(bool on) { drawList_.setKeepOutcomes(on); }
    const std::vector<DrawList::Outcome>& lastDrawOutcomes() const { return drawList_.lastOutcomes(); }

    // Drawing calls handed to SDL since the last clear (benchmarks and tests).
    uint64_t getDrawCalls() const { return drawCalls_; }
    size_t getUploadedTextureCount() const { return uploaded_.size(); }
    size_t getPreparedCopyCount() const;

private:
    struct Uploaded {
        std::weak_ptr<const Texture> texture;
        SDL_Texture* sdlTexture;
        // Source rectangles (x, y, w, h) known to be opaque or not.
        std::map<std::array<int, 4>, bool> opaqueRegions;
    };
    struct ClipRect {
        int x, y, w, h;
    };

    Uploaded* uploadedFor(const Texture& texture);
    SDL_Texture* uploadConverted(const Texture& texture);
    static bool isOpaque(Uploaded& uploaded, const Texture& texture, const SDL_Rect& source);
    // Pixels of the output inside the clip.
    DrawList::Box viewBox() const;
    // The pixels that bounds may touch, inside the output and the clip; empty when nothing shows.
    DrawList::Box shownBox(float minX, float minY, float maxX, float maxY) const;
    DrawList::Box shownBox(const Vec2 (&corners)[4]) const;
    // The pixels a straight opaque draw over `target` surely paints.
    DrawList::Box coveredBox(const SDL_FRect& target) const;
    void drawStraight(const Texture& texture, const Rect& source, const Vec2& p00, const Vec2& p11, const SDL_Color& color);
    // Turns a scaled, mirrored or tinted copy into a plain one of a prepared copy; false when there is none.
    bool prepare(DrawList::Draw& draw, const Texture& texture);
    void dropDeadTextures();
    void refreshMapping();
    Vec2 toPixels(const Vec2& designPoint) const;

    SDL_Renderer* renderer_;
    bool owned_;
    // Set for SDL's software renderer, which scales, mirrors and tints slowly: those draws use copies.
    std::unique_ptr<PreparedCopies> prepared_;
    bool followDirectorView_ = true;
    PixelMapping mapping_;
    std::unordered_map<uint64_t, Uploaded> uploaded_;
    std::vector<ClipRect> clips_;
    std::vector<int> clipIndices_;  // the draw list's clip for each of clips_
    DrawList drawList_;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    uint64_t drawCalls_ = 0;
    uint64_t owner_ = 0;
};

}  // namespace engine
