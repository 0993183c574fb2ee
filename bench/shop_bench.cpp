// Opening the shop from the main screen, as the shop tab does: the scene replace, the shop's
// construction (screen base, panels, three class-item lines, labels) and its first frame, then the
// same with that frame drawn by the software renderer. Both are reported against the 16.7 ms of
// one 60 Hz frame ("frame_pct"); the shop opens without a transition, so a player sees a hitch
// when the work passes one frame.
//
// The player owns every class with its item at mixed levels and holds boosts and charges, so
// every class-item button gets its own look and every label is written.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/director.h"
#include "platform/log.h"
#include "platform/render_texture.h"
#include "platform/store.h"
#include "play/MainScene.h"
#include "services/GameManager.h"
#include "shop/ShopScene.h"
#include "BenchGames.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;
using namespace bench_games;

constexpr double kFrameMs = 1000.0 / 60.0;

template <class T> T* runningScreen(const GameDriver& game) { return game.runningScreenOf<T>(); }

std::unique_ptr<GameDriver> gameOnTheMainScreen() {
    auto game = std::make_unique<GameDriver>();
    auto& store = game->store();
    store.setBoolForKey("show_prologue", true);
    store.setBoolForKey("tutorial_end", true);
    for (int c = 1; c <= 11; ++c) {
        char key[32];
        std::snprintf(key, sizeof key, "class%02d_count", c);
        store.setIntegerForKey(key, 3);
        std::snprintf(key, sizeof key, "class%02d_level", c);
        store.setIntegerForKey(key, c % 4 + 1);
        std::snprintf(key, sizeof key, "class%02d_item", c);
        store.setBoolForKey(key, c % 3 == 0);
    }
    store.setIntegerForKey("point", 120);
    store.setIntegerForKey("boost01_count", 2);
    store.setIntegerForKey("charges03_count", 4);
    store.setIntegerForKey("defense_max", 10);
    store.flush();
    game->restart(true);
    for (int step = 0; step < 100 && runningScreen<MainScene>(*game) == nullptr; ++step) game->advance(0.1);
    return game;
}


// Replaces the running screen by a new shop and runs the frame it enters in; false when the
// shop did not come up.
bool openShop(GameDriver& game) {
    engine::ScenePtr scene = ShopScene::createScene(ScreenContext::forPage(3));
    if (!scene) return false;
    engine::Director::getInstance()->replaceScene(scene);
    game.frames(1);
    return runningScreen<ShopScene>(game) != nullptr;
}

// Back to a main screen between runs, untimed, so each run replaces the same kind of screen.
bool backToMain(GameDriver& game) {
    engine::Director::getInstance()->replaceScene(MainScene::createScene(ScreenContext::forPage(1)));
    game.frames(1);
    return runningScreen<MainScene>(game) != nullptr;
}

void report(benchmark::State& state, double totalMs) {
    const double meanMs = state.iterations() > 0 ? totalMs / static_cast<double>(state.iterations()) : 0.0;
    state.counters["ms"] = meanMs;
    state.counters["frame_pct"] = meanMs / kFrameMs * 100.0;
}

void BM_OpenShop(benchmark::State& state) {
    QuietLog quiet;
    auto game = gameOnTheMainScreen();
    if (runningScreen<MainScene>(*game) == nullptr) {
        state.SkipWithError("the main screen never came up");
        return;
    }
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool opened = openShop(*game);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        const bool back = backToMain(*game);
        state.ResumeTiming();
        if (!opened || !back) {
            state.SkipWithError("the shop or the main screen did not come up");
            break;
        }
    }
    report(state, totalMs);
    game.reset();
}
BENCHMARK(BM_OpenShop)->Unit(benchmark::kMillisecond);

void BM_OpenShopAndDrawItsFirstFrame(benchmark::State& state) {
    QuietLog quiet;
    auto game = gameOnTheMainScreen();
    if (runningScreen<MainScene>(*game) == nullptr) {
        state.SkipWithError("the main screen never came up");
        return;
    }
    auto target = engine::RenderTexture::create(640, 1136);
    target->renderRunningScene();  // textures uploaded once, as in a running game
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool opened = openShop(*game);
        target->renderRunningScene();
        benchmark::DoNotOptimize(target->getPixel(320, 568));
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        const bool back = backToMain(*game);
        state.ResumeTiming();
        if (!opened || !back) {
            state.SkipWithError("the shop or the main screen did not come up");
            break;
        }
    }
    report(state, totalMs);
    target.reset();
    game.reset();
}
BENCHMARK(BM_OpenShopAndDrawItsFirstFrame)->Unit(benchmark::kMillisecond);

// A later frame of the open shop drawn, for comparison: what the first frame costs beyond it.
void BM_ShopFrameSoftware(benchmark::State& state) {
    QuietLog quiet;
    auto game = gameOnTheMainScreen();
    if (runningScreen<MainScene>(*game) == nullptr || !openShop(*game)) {
        state.SkipWithError("the shop never came up");
        return;
    }
    auto target = engine::RenderTexture::create(640, 1136);
    target->renderRunningScene();
    double totalMs = 0;
    for (auto _ : state) {
        game->frames(1);
        const auto start = std::chrono::steady_clock::now();
        target->renderRunningScene();
        benchmark::DoNotOptimize(target->getPixel(320, 568));
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, totalMs);
    target.reset();
    game.reset();
}
BENCHMARK(BM_ShopFrameSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
