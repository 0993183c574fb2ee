#pragma once
// The SDL2 drawing backend: draws the node tree into an SDL_Renderer (a window's, or a software
// one over an off-screen surface). Design points (y up, origin bottom-left) become pixels through
// a mapping: by default the Director's view (scale and show-all bars), or one set by hand.
// Textures are uploaded on first use and kept until the texture dies or the renderer ends.
// Only the desktop program, off-screen pictures and tests include this header.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "platform/renderer.h"
#include "platform/texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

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
    void present();

    void drawTexture(const Texture& texture, const Rect& source, const Rect& quad, const DrawState& state) override;
    void fillRect(const Rect& quad, const Color4B& color, const DrawState& state) override;
    void pushClip(const Rect& quad, const DrawState& state) override;
    void popClip() override;

    // Drawing calls since the last clear (benchmarks and tests).
    uint64_t getDrawCalls() const { return drawCalls_; }
    size_t getUploadedTextureCount() const { return uploaded_.size(); }

private:
    struct Uploaded {
        std::weak_ptr<const Texture> texture;
        SDL_Texture* sdlTexture;
    };
    struct ClipRect {
        int x, y, w, h;
    };

    SDL_Texture* uploadedFor(const Texture& texture);
    void dropDeadTextures();
    void refreshMapping();
    Vec2 toPixels(const Vec2& designPoint) const;
    void applyClip();

    SDL_Renderer* renderer_;
    bool owned_;
    bool followDirectorView_ = true;
    PixelMapping mapping_;
    std::unordered_map<uint64_t, Uploaded> uploaded_;
    std::vector<ClipRect> clips_;
    uint64_t drawCalls_ = 0;
};

}  // namespace engine
