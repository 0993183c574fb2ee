#include "platform/sdl_renderer.h"

#include <SDL.h>

#include <filesystem>

#include "RenderTest.h"
#include "platform/director.h"
#include "platform/render_texture.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/view.h"

using namespace engine;

namespace {
// A software renderer over a surface of a window's size, following the Director's view.
class WindowLike {
public:
    WindowLike(int w, int h) : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {
        renderer = std::make_unique<SdlRenderer>(SDL_CreateSoftwareRenderer(surface), true);
    }
    ~WindowLike() {
        renderer.reset();  // it draws into the surface
        SDL_FreeSurface(surface);
    }
    Color4B at(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return Color4B{p[0], p[1], p[2], p[3]};
    }
    SDL_Surface* surface;
    std::unique_ptr<SdlRenderer> renderer;
};

class SdlRendererTest : public RenderTest {
protected:
    static ScenePtr runRedScene() {
        auto scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B{255, 0, 0, 255}));
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoopStep();
        return scene;
    }
};

TEST_F(SdlRendererTest, ShowAllViewLeavesBarsAndScalesTheDesign) {
    auto view = std::make_unique<View>("test", Size(320, 800));
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    Director::getInstance()->setOpenGLView(std::move(view));
    auto scene = runRedScene();
    auto marker = LayerColor::create(Color4B{0, 255, 0, 255}, 20, 20);  // design (0,0)-(20,20)
    scene->addChild(marker);

    WindowLike window(320, 800);
    window.renderer->renderFrame(Color4B{0, 0, 255, 255});
    // Scale 0.5: the design area is 320x568 with bars of 116 pixels above and below.
    EXPECT_EQ(window.at(160, 115), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(window.at(160, 116), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(window.at(160, 683), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(window.at(160, 684), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(window.at(5, 683 - 5), (Color4B{0, 255, 0, 255}));  // design origin at the bottom-left
    EXPECT_EQ(window.at(12, 683 - 5), (Color4B{255, 0, 0, 255}));
}

TEST_F(SdlRendererTest, FixedWidthViewFillsTheWindow) {
    auto view = std::make_unique<View>("test", Size(320, 480));
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
    Director::getInstance()->setOpenGLView(std::move(view));
    auto scene = runRedScene();
    auto top = LayerColor::create(Color4B{0, 255, 0, 255}, 640, 10);
    top->setPosition(0, Director::getInstance()->getWinSize().height - 10);  // 960 points visible
    scene->addChild(top);
    WindowLike window(320, 480);
    window.renderer->renderFrame();
    EXPECT_EQ(window.at(160, 0), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(window.at(160, 6), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(window.at(160, 479), (Color4B{255, 0, 0, 255}));
}

TEST_F(SdlRendererTest, ClipsNestAndAnEmptyClipHidesEverything) {
    auto target = RenderTexture::create(100, 100);
    target->begin();
    Renderer& r = target->getRenderer();
    DrawState state;
    const Color4B white{255, 255, 255, 255};
    r.pushClip(Rect(10, 10, 60, 60), state);
    r.pushClip(Rect(40, 40, 60, 60), state);  // intersection: 40..70
    r.fillRect(Rect(0, 0, 100, 100), white, state);
    r.popClip();
    r.pushClip(Rect(80, 80, 10, 10), state);  // outside the outer clip: nothing
    r.fillRect(Rect(0, 0, 100, 100), Color4B{255, 0, 0, 255}, state);
    r.popClip();
    r.popClip();
    r.popClip();  // one too many: a warning, no harm
    target->end();
    EXPECT_EQ(pixelAt(*target, 39, 50).a, 0);
    EXPECT_EQ(pixelAt(*target, 41, 50), white);
    EXPECT_EQ(pixelAt(*target, 69, 69), white);
    EXPECT_EQ(pixelAt(*target, 71, 50).a, 0);
    EXPECT_EQ(pixelAt(*target, 85, 85).a, 0);
    EXPECT_EQ(pixelAt(*target, 20, 20).a, 0);
    EXPECT_EQ(logCount("popClip"), 1u);

    // A rotated clip uses the bounds of its corners.
    target->begin();
    DrawState turned;
    turned.transform = AffineTransform{0.70710678f, -0.70710678f, 0.70710678f, 0.70710678f, 50, 50};
    r.pushClip(Rect(-10, -10, 20, 20), turned);
    r.fillRect(Rect(0, 0, 100, 100), white, state);
    r.popClip();
    target->end();
    EXPECT_EQ(pixelAt(*target, 50, 50 + 13), white);  // corner of the diamond's bounds
    EXPECT_EQ(pixelAt(*target, 50, 50 + 16).a, 0);
}

TEST_F(SdlRendererTest, FillsBlendWithOpacityAndRotate) {
    auto target = RenderTexture::create(64, 64);
    target->beginWithClear(Color4B{0, 0, 0, 255});
    Renderer& r = target->getRenderer();
    DrawState half;
    half.opacity = 0.5f;
    r.fillRect(Rect(0, 0, 32, 64), Color4B{255, 255, 255, 255}, half);
    DrawState turned;
    turned.transform = AffineTransform{0.70710678f, -0.70710678f, 0.70710678f, 0.70710678f, 48, 32};
    r.fillRect(Rect(-8, -8, 16, 16), Color4B{0, 255, 0, 255}, turned);
    target->end();
    EXPECT_NEAR(pixelAt(*target, 10, 10).r, 128, 1);
    EXPECT_EQ(pixelAt(*target, 48, 32 + 10), (Color4B{0, 255, 0, 255}));  // diamond reaches 11.3 up
    EXPECT_EQ(pixelAt(*target, 48 + 7, 32 + 7), (Color4B{0, 0, 0, 255}));  // a square's corner is cut away
}

TEST_F(SdlRendererTest, UploadsAreDroppedAfterTheirTextureDies) {
    auto target = RenderTexture::create(32, 32);
    auto& renderer = static_cast<SdlRenderer&>(target->getRenderer());
    {
        auto sprite = Sprite::createWithTexture(Texture::createWithPixels(1, 1, {255, 255, 255, 255}));
        sprite->setPosition(16, 16);
        target->renderNode(*sprite);
        EXPECT_EQ(renderer.getUploadedTextureCount(), 1u);
        target->renderNode(*sprite);
        EXPECT_EQ(renderer.getUploadedTextureCount(), 1u);
        EXPECT_EQ(renderer.getDrawCalls(), 1u);
    }
    target->begin();
    EXPECT_EQ(renderer.getUploadedTextureCount(), 0u);
}

TEST_F(SdlRendererTest, RenderTextureSavesTheRunningSceneAtTheDesignSize) {
    auto scene = runRedScene();
    auto sprite = Sprite::create("picture.png");
    sprite->setPosition(100, 1000);
    scene->addChild(sprite);
    ASSERT_TRUE(RenderTexture::captureRunningScene(tempFolder + "shot.png"));
    TexturePtr shot = Texture::createWithFile(tempFolder + "shot.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getPixelsWide(), 640);
    EXPECT_EQ(shot->getPixelsHigh(), 1136);
    EXPECT_EQ(shot->getPixel(600, 1100), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(shot->getPixel(100 - 12, 1136 - 1000 - 20), (Color4B{255, 255, 255, 255}));  // the picture's mark

    // A relative name goes to the writable folder.
    auto target = RenderTexture::create(8, 8);
    target->renderRunningScene();
    EXPECT_TRUE(target->saveToFile("relative.png"));
    EXPECT_TRUE(std::filesystem::exists(tempFolder + "relative.png"));
    TexturePtr copy = target->newTexture();
    EXPECT_EQ(copy->getPixel(3, 3), (Color4B{255, 0, 0, 255}));
    EXPECT_FALSE(target->saveToFile(tempFolder + "no/such/folder/x.png"));
    EXPECT_FALSE(target->saveToFile(""));
    EXPECT_EQ(RenderTexture::create(0, 8), nullptr);
    EXPECT_EQ(logCount("bad size"), 1u);
}

}  // namespace
