#pragma once
// Off-screen drawing into a picture of its own, with no display: screenshots, tests, the game
// driver. One point is one pixel; the origin is the picture's bottom-left, y up.

#include <functional>
#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/texture.h"

namespace engine {

class Node;
class Renderer;
class SdlRenderer;

class RenderTexture final {
public:
    // Null (logged) for a size below 1 pixel or when the surface cannot be made.
    static std::unique_ptr<RenderTexture> create(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

    // Clears to transparent black; visit() then draws nodes; end() finishes the picture.
    void begin();
    void beginWithClear(const Color4B& color);
    void clear(const Color4B& color);
    // Draws the node and its subtree placed by its own position, anchor, scale and rotation
    // (its parent is taken to be the picture).
    void visit(Node& node);
    void end();
    // Clears, draws the node, ends.
    void renderNode(Node& node, const Color4B& background = Color4B{0, 0, 0, 0});
    // Draws the running scene through the Director, one design point to one pixel.
    void renderRunningScene(const Color4B& background = Color4B{0, 0, 0, 255});

    // The drawing backend of this picture, for code that draws by hand.
    Renderer& getRenderer();
    // PNG with alpha, written atomically (a partial file renamed over the target). A relative path
    // is put into the writable folder. False (logged) on failure, the previous file left as it was.
    bool saveToFile(const std::string& path) const;
    // A copy of the pixels as a texture (to show or compare).
    TexturePtr newTexture() const;
    // Pixel at (x, y) from the top-left.
    Color4B getPixel(int x, int y) const;

    // The running scene drawn into a picture of the design size (whole points) and saved as PNG.
    static bool captureRunningScene(const std::string& path);
    // The same, drawn now and encoded and saved on a worker (BackgroundWrites); done(saved) comes
    // on the engine thread. False (logged) when nothing could be drawn, and then done never comes.
    static bool captureRunningSceneInBackground(const std::string& path, std::function<void(bool)> done);

private:
    RenderTexture(int width, int height, struct SDL_Surface* surface, std::unique_ptr<SdlRenderer> renderer);
    static void giveBackSoftwareCopies();

    int width_;
    int height_;
    struct SDL_Surface* surface_;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace engine
