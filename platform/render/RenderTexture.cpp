#include "platform/render_texture.h"

#include <SDL.h>
#include <SDL_image.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/background_writes.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/sdl_renderer.h"

namespace engine {

std::unique_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    if (width < 1 || height < 1) {
        logError("RenderTexture: bad size %dx%d", width, height);
        return nullptr;
    }
    // The software renderer's own layout: its blitters are fastest from and into it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SdlRenderer::kTextureFormat);
    if (surface == nullptr) {
        logError("RenderTexture: cannot make a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    // The software renderer needs no video subsystem, so no display either.
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    if (software == nullptr) {
        logError("RenderTexture: cannot make a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto renderer = std::make_unique<SdlRenderer>(software, true);
    renderer->setMapping(PixelMapping::identity(static_cast<float>(height)));
    return std::unique_ptr<RenderTexture>(new RenderTexture(width, height, surface, std::move(renderer)));
}

RenderTexture::RenderTexture(int width, int height, SDL_Surface* surface, std::unique_ptr<SdlRenderer> renderer)
    : width_(width), height_(height), surface_(surface), renderer_(std::move(renderer)) {}

RenderTexture::~RenderTexture() {
    renderer_.reset();  // the renderer draws into the surface: it goes first
    SDL_FreeSurface(surface_);
}

void RenderTexture::begin() { clear(Color4B{0, 0, 0, 0}); }

void RenderTexture::beginWithClear(const Color4B& color) { clear(color); }

void RenderTexture::clear(const Color4B& color) { renderer_->clear(color); }

void RenderTexture::visit(Node& node) {
    if (!node.isVisible()) return;
    DrawState state;
    state.transform = node.getNodeToParentTransform();
    state.color = node.getColor();
    state.opacity = node.getOpacity() / 255.0f;
    node.visit(*renderer_, state);
}

void RenderTexture::end() { renderer_->flush(); }

void RenderTexture::renderNode(Node& node, const Color4B& background) {
    clear(background);
    visit(node);
    end();
}

void RenderTexture::renderRunningScene(const Color4B& background) {
    clear(background);
    Director::getInstance()->drawScene(*renderer_);
    end();
}

Renderer& RenderTexture::getRenderer() { return *renderer_; }

namespace {

std::string fullPathOf(const std::string& path) {
    return path.front() == '/' ? path : FileUtils::getWritablePath() + path;
}

// Written beside the target and renamed over it, so a reader or a crash never meets half a picture.
// Returns why it failed, empty when it did not; logs nothing, as it may run on a worker.
std::string savePng(SDL_Surface* surface, const std::string& full) {
    const std::string partial = full + ".partial";
    if (IMG_SavePNG(surface, partial.c_str()) != 0) {
        std::string error = "RenderTexture: cannot save " + full + ": " + IMG_GetError();
        std::remove(partial.c_str());
        return error;
    }
    if (std::rename(partial.c_str(), full.c_str()) != 0) {
        std::string error = "RenderTexture: cannot put " + full + " in place: " + std::strerror(errno);
        std::remove(partial.c_str());
        return error;
    }
    return {};
}

}  // namespace

bool RenderTexture::saveToFile(const std::string& path) const {
    if (path.empty()) {
        logError("RenderTexture: empty file name");
        return false;
    }
    const std::string error = savePng(surface_, fullPathOf(path));
    if (!error.empty()) logError("%s", error.c_str());
    return error.empty();
}

TexturePtr RenderTexture::newTexture() const {
    SDL_Surface* copy = SDL_DuplicateSurface(surface_);
    if (copy == nullptr) {
        logError("RenderTexture: cannot copy the picture: %s", SDL_GetError());
        return nullptr;
    }
    return Texture::createWithSurface(copy);
}

Color4B RenderTexture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B{0, 0, 0, 0};
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + x * 4, sizeof pixel);
    Color4B c;
    SDL_GetRGBA(pixel, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool RenderTexture::captureRunningScene(const std::string& path) {
    const Size win = Director::getInstance()->getWinSize();
    bool saved = false;
    if (auto target = create(static_cast<int>(win.width), static_cast<int>(win.height))) {
        target->renderRunningScene(Color4B{0, 0, 0, 0});
        saved = target->saveToFile(path);
    }
    giveBackSoftwareCopies();
    return saved;
}

bool RenderTexture::captureRunningSceneInBackground(const std::string& path, std::function<void(bool)> done) {
    if (path.empty()) {
        logError("RenderTexture: empty file name");
        return false;
    }
    const Size win = Director::getInstance()->getWinSize();
    auto target = create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!target) return false;
    target->renderRunningScene(Color4B{0, 0, 0, 0});
    // The picture's pixels go to the worker; the renderer that drew them stays here.
    target->renderer_.reset();
    SDL_Surface* pixels = std::exchange(target->surface_, nullptr);
    target.reset();
    giveBackSoftwareCopies();
    const std::string full = fullPathOf(path);
    BackgroundWrites::start(
        full,
        [pixels, full] {
            std::string error = savePng(pixels, full);
            SDL_FreeSurface(pixels);
            SDL_TLSCleanup();  // SDL's error text of this thread, which SDL did not start
            return error;
        },
        std::move(done));
    return true;
}

void RenderTexture::giveBackSoftwareCopies() {
#ifdef __GLIBC__
    // For a moment the software renderer held its own copy of every sheet drawn; the allocator
    // keeps freed pages below live ones, so a headless run would stay that much larger.
    malloc_trim(0);
#endif
}

}  // namespace engine
