/*
 * Checks the SDL renderer by its pixels, and by its counters where pixels can't tell. Window tests
 * install a View, run a red scene and render it into a plain memory surface, read top-down with
 * at(); other tests draw off screen, usually between begin() and end(), and read the result with
 * pixelAt(), y up. The second fixture keeps one target and its renderer for a whole test, because
 * prepared copies live across passes. Draw counts are read after a finished pass and cover the
 * latest one.
 */
#include "platform/sdl_renderer.h"

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "RenderTest.h"
#include "platform/director.h"
#include "platform/render_texture.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/view.h"

using namespace engine;

namespace {
// A software renderer over a surface of a window's size, following the Director's view.
class WindowLike {
public:
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which at() relies
    // on.
    WindowLike(int w, int h) : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {
        renderer = std::make_unique<SdlRenderer>(SDL_CreateSoftwareRenderer(surface), true);
    }
    // Members are destroyed only after this body has run, so the renderer needs an explicit reset
    // to go before the surface.
    ~WindowLike() {
        renderer.reset();  // it draws into the surface
        SDL_FreeSurface(surface);
    }
    Color4B at(int x, int y) const {
        // Row 0 is the top, the reverse of pixelAt(). Rows are stepped by pitch, which counts
        // bytes and may exceed 4 * w; x and y are not checked.
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return Color4B{p[0], p[1], p[2], p[3]};
    }
    SDL_Surface* surface;
    std::unique_ptr<SdlRenderer> renderer;
};

class SdlRendererTest : public RenderTest {
protected:
    // Callers that need their own view install it first, since the layer is given no size here and
    // the tests expect it to fill the design area. Children added to the returned scene afterwards
    // draw over the red.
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
    // The marker's 20 points shrink to 10 pixels, so column 5 is inside and column 12 outside.
    EXPECT_EQ(window.at(5, 683 - 5), (Color4B{0, 255, 0, 255}));  // design origin at the bottom-left
    EXPECT_EQ(window.at(12, 683 - 5), (Color4B{255, 0, 0, 255}));
}

TEST_F(SdlRendererTest, FixedWidthViewFillsTheWindow) {
    auto view = std::make_unique<View>("test", Size(320, 480));
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
    Director::getInstance()->setOpenGLView(std::move(view));
    auto scene = runRedScene();
    auto top = LayerColor::create(Color4B{0, 255, 0, 255}, 640, 10);
    // The strip spans points 950 to 960, at scale 0.5 pixel rows 0 to 4, so row 6 is red again.
    // Placed by the design height of 1136 it would be out of sight.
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
    // This meets the outer clip, 10 to 70, nowhere. The empty result must still count as a clip;
    // taken for no clip at all, it would let the red fill reach (85, 85).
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
    // The corners lie 10 * 1.414 = 14.1 from the centre, so the bounds run from 35.9 to 64.1: 63
    // is inside, 66 outside. The first pass left (50, 66) white, so the last check also needs
    // begin() to start from an empty picture.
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
    // Both probes tell a turned square from a plain one, which would end at y 40 and would cover
    // (55, 39).
    EXPECT_EQ(pixelAt(*target, 48, 32 + 10), (Color4B{0, 255, 0, 255}));  // diamond reaches 11.3 up
    EXPECT_EQ(pixelAt(*target, 48 + 7, 32 + 7), (Color4B{0, 0, 0, 255}));  // a square's corner is cut away
}

TEST_F(SdlRendererTest, UploadsAreDroppedAfterTheirTextureDies) {
    auto target = RenderTexture::create(32, 32);
    auto& renderer = static_cast<SdlRenderer&>(target->getRenderer());
    {
        // Nothing here keeps the texture apart from the sprite, so leaving the block lets both go.
        auto sprite = Sprite::createWithTexture(Texture::createWithPixels(1, 1, {255, 255, 255, 255}));
        sprite->setPosition(16, 16);
        target->renderNode(*sprite);
        EXPECT_EQ(renderer.getUploadedTextureCount(), 1u);
        target->renderNode(*sprite);
        EXPECT_EQ(renderer.getUploadedTextureCount(), 1u);
        // The count is that of the latest pass: two renders were made and it is still 1.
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
    // Texture rows count down from the top. The 24x40 picture is centred on x 100 and row 136, so
    // its top-left pixel is at (88, 116).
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

namespace {

// A picture of one colour, `width` by `height` pixels.
TexturePtr plain(int width, int height, Color4B colour) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    return Texture::createWithPixels(width, height, rgba);
}

class SdlRendererDrawsTest : public RenderTest {
protected:
    void SetUp() override {
        // The base set-up goes first, so the target is made after the caches and the Director are
        // reset, not before.
        RenderTest::SetUp();
        target = RenderTexture::create(100, 100);
        // The cast holds only while an off-screen picture draws through an SdlRenderer;
        // static_cast does not check it. The pointer is borrowed from target.
        renderer = &static_cast<SdlRenderer&>(target->getRenderer());
    }
    // Draws a whole picture at (x, y) with its size, in design points, y up.
    void draw(const TexturePtr& picture, float x, float y, float opacity = 1.0f) {
        DrawState state;
        state.opacity = opacity;
        state.transform.tx = x;
        state.transform.ty = y;
        const Rect whole(0, 0, static_cast<float>(picture->getPixelsWide()), static_cast<float>(picture->getPixelsHigh()));
        renderer->drawTexture(*picture, whole, whole, state);
    }

    std::unique_ptr<RenderTexture> target;
    SdlRenderer* renderer = nullptr;
};

TEST_F(SdlRendererDrawsTest, NothingOutsideTheViewOrItsClipOrFullyTransparentIsDrawn) {
    const TexturePtr red = plain(20, 20, Color4B{255, 0, 0, 255});
    // A picture 20 wide at -10 still shows its right half, at -25 it ends at -5. "next to its
    // clip" lies inside the view but beyond the clip's 30, so it tests the clip alone.
    const struct {
        const char* what;
        float x, y, opacity;
        bool clipped;
        uint64_t draws;
    } cases[] = {
        {"inside", 40, 40, 1, false, 1},
        {"half out on the left", -10, 40, 1, false, 1},
        {"out on the left", -25, 40, 1, false, 0},
        {"out on the right", 105, 40, 1, false, 0},
        {"out above", 40, 101, 1, false, 0},
        {"out below", 40, -30, 1, false, 0},
        {"transparent", 40, 40, 0, false, 0},
        {"next to its clip", 60, 60, 1, true, 0},
        {"in its clip", 5, 5, 1, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        target->begin();
        if (c.clipped) renderer->pushClip(Rect(0, 0, 30, 30), DrawState{});
        draw(red, c.x, c.y, c.opacity);
        if (c.clipped) renderer->popClip();
        target->end();
        EXPECT_EQ(renderer->getDrawCalls(), c.draws);
    }
    // Reads what the last case drew, so a case that covers (10, 10) has to stay at the end of the
    // table.
    EXPECT_EQ(pixelAt(*target, 10, 10), (Color4B{255, 0, 0, 255}));
}

TEST_F(SdlRendererDrawsTest, WhatLaterOpaqueDrawsCoverWhollyIsNotDrawn) {
    const TexturePtr red = plain(40, 40, Color4B{255, 0, 0, 255});
    const TexturePtr blueHalf = plain(100, 50, Color4B{0, 0, 255, 255});
    const TexturePtr glass = plain(100, 50, Color4B{0, 255, 0, 128});
    const Color4B ground{250, 240, 220, 255};
    // The halves hide the red square, 30 to 70, only together, so covers have to be added up. The
    // ground goes with it, leaving 2 draws. Glass has alpha 128 and hides nothing: all 4 draws
    // run, and red under it gives 255 * 127 / 255 = 127 red and 128 green.
    const struct {
        const char* what;
        std::vector<std::pair<TexturePtr, Vec2>> over;  // drawn after the red square at (30, 30)
        uint64_t draws;
        Color4B atRed;  // at (50, 40), inside the red square
    } cases[] = {
        {"nothing over it", {}, 2, {255, 0, 0, 255}},
        {"two opaque halves over it", {{blueHalf, {0, 0}}, {blueHalf, {0, 50}}}, 2, {0, 0, 255, 255}},
        {"one opaque half over it", {{blueHalf, {0, 50}}}, 3, {255, 0, 0, 255}},
        {"glass over it", {{glass, {0, 0}}, {glass, {0, 50}}}, 4, {127, 128, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        target->begin();
        renderer->fillRect(Rect(0, 0, 100, 100), ground, DrawState{});
        draw(red, 30, 30);
        for (const auto& [picture, at] : c.over) draw(picture, at.x, at.y);
        target->end();
        // Read after end(), since a draw can be left out only once the later ones are known.
        EXPECT_EQ(renderer->getDrawCalls(), c.draws);
        const Color4B seen = pixelAt(*target, 50, 40);
        EXPECT_NEAR(seen.r, c.atRed.r, 1);
        EXPECT_NEAR(seen.g, c.atRed.g, 1);
        EXPECT_NEAR(seen.b, c.atRed.b, 1);
    }
    // A background under a screen that covers all but a strip still shows in the strip.
    target->begin();
    renderer->fillRect(Rect(0, 0, 100, 100), ground, DrawState{});
    draw(blueHalf, 0, 0);
    // Starting at 52 leaves rows 50 and 51 uncovered, so the ground must still be drawn.
    draw(blueHalf, 0, 52);
    target->end();
    EXPECT_EQ(pixelAt(*target, 50, 51), ground);
    EXPECT_EQ(pixelAt(*target, 50, 20), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(*target, 50, 80), (Color4B{0, 0, 255, 255}));
    // A cover inside a clip hides nothing outside the clip.
    target->begin();
    draw(red, 30, 30);
    renderer->pushClip(Rect(0, 0, 50, 100), DrawState{});
    // Unclipped, the two halves would cover the red square; the clip cuts them at x 50, so the
    // square's part from 50 to 70 still has to show.
    draw(blueHalf, 0, 0);
    draw(blueHalf, 0, 50);
    renderer->popClip();
    target->end();
    EXPECT_EQ(pixelAt(*target, 60, 50), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*target, 40, 50), (Color4B{0, 0, 255, 255}));
}

// A picture red on its left half, green on its right, over a black ground.
TexturePtr halves() {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) rgba.insert(rgba.end(), {uint8_t(x < 10 ? 255 : 0), uint8_t(x < 10 ? 0 : 255), 0, 255});
    return Texture::createWithPixels(20, 10, rgba);
}

TEST_F(SdlRendererDrawsTest, MirroredScaledAndTintedPicturesDrawAsBefore) {
    const TexturePtr picture = halves();
    // The tint multiplies each channel. In the last row the mirror brings green to the left, where
    // 255 * 128 / 255 gives 128, and red times a tint of 0 leaves black on the right.
    const struct {
        const char* what;
        float scaleX, scaleY;
        Color3B tint;
        Color4B left, right;  // at a quarter and three quarters of the width drawn
    } cases[] = {
        {"plain", 1, 1, {255, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}},
        {"mirrored", -1, 1, {255, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}},
        {"scaled", 3, 2, {255, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}},
        {"mirrored and scaled", -2.5f, 2, {255, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}},
        {"tinted", 1, 1, {128, 255, 64}, {128, 0, 0, 255}, {0, 255, 0, 255}},
        {"all three", -2, 3, {0, 128, 255}, {0, 128, 0, 255}, {0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int frame = 0; frame < 3; ++frame) {  // the first draw makes a copy, later ones use it
            target->beginWithClear(Color4B{0, 0, 0, 255});
            DrawState state;
            state.color = c.tint;
            state.transform.a = c.scaleX;
            state.transform.d = c.scaleY;
            // A negative scale draws leftwards from tx: at -2.5 the picture is 50 wide and runs
            // from 40 to 90, so the left probe is at 52.5.
            state.transform.tx = c.scaleX < 0 ? 90 : 10;
            state.transform.ty = 10;
            renderer->drawTexture(*picture, Rect(0, 0, 20, 10), Rect(0, 0, 20, 10), state);
            target->end();
            const float width = std::fabs(c.scaleX) * 20;
            const float left = c.scaleX < 0 ? 90 - width : 10;
            EXPECT_EQ(pixelAt(*target, left + width / 4, 12), c.left) << "frame " << frame;
            EXPECT_EQ(pixelAt(*target, left + width * 3 / 4, 12), c.right) << "frame " << frame;
        }
    }
    EXPECT_GT(renderer->getPreparedCopyCount(), 0u);
    // Unused for two seconds, the copies go.
    for (int frame = 0; frame < 130; ++frame) target->begin();
    EXPECT_EQ(renderer->getPreparedCopyCount(), 0u);
}

TEST_F(SdlRendererDrawsTest, ATintThatChangesEveryFrameDrawsEachColour) {
    const TexturePtr white = plain(10, 10, Color4B{255, 255, 255, 255});
    for (int frame = 0; frame < 40; ++frame) {
        // At most 39 * 6 = 234, so the level never wraps and each frame has its own colour.
        const uint8_t level = static_cast<uint8_t>(frame * 6);
        target->begin();
        DrawState state;
        state.color = Color3B{level, 255, 0};
        state.transform.a = 2;  // scaled, so a copy would be made
        renderer->drawTexture(*white, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), state);
        target->end();
        EXPECT_EQ(pixelAt(*target, 10, 5), (Color4B{level, 255, 0, 255})) << "frame " << frame;
    }
    EXPECT_LT(renderer->getPreparedCopyCount(), 20u) << "a moving tint is drawn tinted, not copied in every colour";
}

}  // namespace
