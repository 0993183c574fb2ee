// One full 640x1136 frame of 300 sprites and 40 labels drawn by the software renderer, and the cost
// of rewriting a label's text (the header rewrites two labels 20 times a second).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/director.h"
#include "platform/files.h"
#include "platform/label.h"
#include "platform/render_texture.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/sprite_frame.h"

using namespace engine;

namespace {
// The parent of the resources folder is the root here: a value of /a/resources gives
// /a/tests/data/render/.
const std::string kFixtures = (std::filesystem::path(GAME_SOURCE_RESOURCES).parent_path() / "tests/data/render/").string();
const std::string kGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// The search path is set first because the sheet, and later tiny.fnt, are asked for by bare file
// name. The seed is fixed, so each run of a build draws the same scene and its times can be
// compared.
ScenePtr buildScene() {
    FileUtils::setAssetSearchPaths({kFixtures});
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{60, 90, 60, 255}));
    const char* frames[] = {"arrow.png", "red.png", "walk_a.png", "walk_b.png", "gauge.png", "stripes.png"};
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps at 32 bits, which this generator relies on. The low eight bits are
    // dropped because they repeat soonest. Each call moves the shared seed on, so a call added or
    // removed in the loop below changes all later sprites.
    auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    // The differing strides mix the costs: of 300 sprites 60 are rotated, 100 scaled (1.0 to
    // 2.98), 75 tinted and 43 translucent. Sprite 0 gets all four, sprite 1 none.
    for (int i = 0; i < 300; ++i) {
        auto sprite = Sprite::createWithSpriteFrameName(frames[i % 6]);
        sprite->setPosition(static_cast<float>(next(640)), static_cast<float>(next(1136)));
        if (i % 5 == 0) sprite->setRotation(static_cast<float>(next(360)));
        if (i % 3 == 0) sprite->setScale(1.0f + static_cast<float>(next(100)) / 50.0f);
        if (i % 4 == 0) sprite->setColor(Color3B{255, 200, 120});
        if (i % 7 == 0) sprite->setOpacity(160);
        scene->addChild(sprite, static_cast<int>(next(10)));
    }
    for (int i = 0; i < 40; ++i) {
        const std::string text = "体力 " + std::to_string(i * 1234) + "/秒\n攻撃";
        LabelPtr label = i % 2 == 0 ? Label::createWithBMFont("tiny.fnt", text, TextHAlignment::CENTER)
                                    : Label::createWithTTF(text, kGothic, 24, Size(), TextHAlignment::CENTER);
        // Four columns at x 80, 240, 400 and 560, ten rows from y 60 to 1050. Label 5 stands at
        // 240, 170. Even labels use the bitmap font, so the fonts alternate by column.
        label->setPosition(static_cast<float>(80 + (i % 4) * 160), static_cast<float>(60 + (i / 4) * 110));
        label->setColor(Color3B{0, 0, 0});
        // Sprites take z-orders 0 to 9, so 20 puts the labels over them.
        scene->addChild(label, 20);
    }
    return scene;
}

// The director is not stepped inside the loop, so each pass redraws the same scene and only
// drawing is timed.
void BM_FullFrameSoftware(benchmark::State& state) {
    auto scene = buildScene();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoopStep();
    auto target = RenderTexture::create(640, 1136);
    target->renderRunningScene();  // textures uploaded once, as in a running game
    for (auto _ : state) {
        target->renderRunningScene();
        // Reading the centre pixel makes the drawn result count as used.
        benchmark::DoNotOptimize(target->getPixel(320, 568));
    }
    Director::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
}
BENCHMARK(BM_FullFrameSoftware)->Unit(benchmark::kMillisecond);

void BM_LabelSetString(benchmark::State& state) {
    FileUtils::setAssetSearchPaths({kFixtures});
    LabelPtr label = state.range(0) == 0 ? Label::createWithBMFont("tiny.fnt", "0") : Label::createWithTTF("0", kGothic, 28);
    int64_t count = 0;
    for (auto _ : state) {
        // The number grows on each pass (1234567個, then 2469134個), so the label never gets the
        // text it already has. The timing includes building the string.
        label->setString(std::to_string(count += 1234567) + "個");
        benchmark::DoNotOptimize(label->getContentSize());
    }
    state.SetLabel(state.range(0) == 0 ? "bitmap font" : "TrueType");
    // The label is let go before the director is destroyed; as a local it would otherwise outlive
    // it.
    label.reset();
    Director::destroyInstance();
}
BENCHMARK(BM_LabelSetString)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
